/*
 * Describes the particle value types to the reflection system and supplies the defaults and
 * blending they need. The registrations cover the enums first, then ranges, properties built on
 * ranges, the particle definition and the emitter shapes. The strings given there are the names by
 * which reflection finds the members, so they are separate from the C++ names and changing one
 * changes what data must say. Below them come the template instantiations for float and Vector3,
 * the two ParticleLerp overloads and the ParticleDef constructor.
 */
#include "Core/Particles/Core_ParticleDef.h"

#include "Core/Core_Registration.h"
#include "Core/Particles/Core_ParticleEmitterTypeData.h"

using Vireo::ParticleDef;
using Vireo::ParticleEmitterAABB;
using Vireo::ParticleEmitterLine;
using Vireo::ParticleEmitterSphere;
using Vireo::ParticleEmitterTypeData;
using ZRV_Math::Vector3;
using FloatRange = Vireo::ParticleRange<float>;
using VectorRange = Vireo::ParticleRange<ZRV_Math::Vector3>;
using FloatProperty = Vireo::ParticleProperty<float>;
using VectorProperty = Vireo::ParticleProperty<ZRV_Math::Vector3>;

// Shared opening of the enum registrations below: each enum is treated as an int. The last
// statement brings its own semicolon, so uses of the macro have none.
#define VIREO_PARTICLE_ENUM_BODY(TYPE)                                                                                 \
    AddValueLifetime();                                                                                                \
    SetIntegralType<int>();

VIREO_REGISTER_TYPE(Vireo::ParticleRangeType, "ParticleRangeType")
{
    VIREO_PARTICLE_ENUM_BODY(Vireo::ParticleRangeType)
    AddEnumConstant("prt_Single", Vireo::prt_Single);
    AddEnumConstant("prt_Range", Vireo::prt_Range);
}

VIREO_REGISTER_TYPE(Vireo::ParticleBlendType, "ParticleBlendType")
{
    VIREO_PARTICLE_ENUM_BODY(Vireo::ParticleBlendType)
    AddEnumConstant("pbt_Alpha", Vireo::pbt_Alpha);
    AddEnumConstant("pbt_Additive", Vireo::pbt_Additive);
    AddEnumConstant("pbt_None", Vireo::pbt_None);
}

// These constants share the prt_ prefix with ParticleRangeType, and both sets are named directly
// in Vireo, so a new constant in one enum must not repeat a name from the other.
VIREO_REGISTER_TYPE(Vireo::ParticleRenderType, "ParticleRenderType")
{
    VIREO_PARTICLE_ENUM_BODY(Vireo::ParticleRenderType)
    AddEnumConstant("prt_Color", Vireo::prt_Color);
    AddEnumConstant("prt_Lighting", Vireo::prt_Lighting);
    AddEnumConstant("prt_Emissive", Vireo::prt_Emissive);
}

VIREO_REGISTER_TYPE(Vireo::ParticleMeshType, "ParticleMeshType")
{
    VIREO_PARTICLE_ENUM_BODY(Vireo::ParticleMeshType)
    AddEnumConstant("pmt_Texture", Vireo::pmt_Texture);
    AddEnumConstant("pmt_TextureBillboard", Vireo::pmt_TextureBillboard);
    AddEnumConstant("pmt_TextureGUI", Vireo::pmt_TextureGUI);
    AddEnumConstant("pmt_Mesh", Vireo::pmt_Mesh);
}

VIREO_REGISTER_TYPE(Vireo::ParticleEmitterType, "ParticleEmitterType")
{
    VIREO_PARTICLE_ENUM_BODY(Vireo::ParticleEmitterType)
    AddEnumConstant("pet_Sphere", Vireo::pet_Sphere);
    AddEnumConstant("pet_AABB", Vireo::pet_AABB);
    AddEnumConstant("pet_Line", Vireo::pet_Line);
}
#undef VIREO_PARTICLE_ENUM_BODY

VIREO_REGISTER_TYPE(FloatRange, "ParticleRange< float >")
{
    AddValueLifetime();
    AddProperty("Start", &FloatRange::Start);
    AddProperty("End", &FloatRange::End);
    AddProperty("Type", &FloatRange::Type);
}

// The registered name spells the vector type Vec3, while ParticleProperty below spells it Vector3;
// both stand for ZRV_Math::Vector3.
VIREO_REGISTER_TYPE(VectorRange, "ParticleRange< Vec3 >")
{
    AddValueLifetime();
    AddProperty("Start", &VectorRange::Start);
    AddProperty("End", &VectorRange::End);
    AddProperty("Type", &VectorRange::Type);
}

VIREO_REGISTER_TYPE(FloatProperty, "ParticleProperty< float >")
{
    AddValueLifetime();
    AddProperty("Initial", &FloatProperty::Initial);
    AddProperty("End", &FloatProperty::End);
    AddProperty("Static", &FloatProperty::Static);
    // Lifetime has a setter and no getter, so a value can be given under this name but not read
    // back.
    AddWriteOnlyProperty<float>("Lifetime", &FloatProperty::i_SetLifetime);
}

VIREO_REGISTER_TYPE(VectorProperty, "ParticleProperty< Vector3 >")
{
    AddValueLifetime();
    AddProperty("Initial", &VectorProperty::Initial);
    AddProperty("End", &VectorProperty::End);
    AddProperty("Static", &VectorProperty::Static);
    AddWriteOnlyProperty<Vector3>("Lifetime", &VectorProperty::i_SetLifetime);
}

// The members are of two kinds: Life, Offset, Rotation and the two velocities are plain ranges,
// while the others are properties with an Initial and an End of their own.
VIREO_REGISTER_TYPE(Vireo::ParticleDef, "ParticleDef")
{
    AddValueLifetime();
    AddProperty("Life", &ParticleDef::Life);
    AddProperty("Color", &ParticleDef::Color);
    AddProperty("Opacity", &ParticleDef::Opacity);
    AddProperty("Offset", &ParticleDef::Offset);
    AddProperty("Rotation", &ParticleDef::Rotation);
    AddProperty("Scale", &ParticleDef::Scale);
    AddProperty("LinearVelocity", &ParticleDef::LinearVelocity);
    AddProperty("AngularVelocity", &ParticleDef::AngularVelocity);
    AddProperty("Acceleration", &ParticleDef::Acceleration);
    AddProperty("Torque", &ParticleDef::Torque);
}

VIREO_REGISTER_TYPE(Vireo::ParticleEmitterSphere, "ParticleEmitterSphere")
{
    AddValueLifetime();
    AddProperty("Radius", &ParticleEmitterSphere::Radius);
}

// Each coordinate and half size is a member of its own rather than part of a Vector3, so one can
// be named without the others.
VIREO_REGISTER_TYPE(Vireo::ParticleEmitterAABB, "ParticleEmitterAABB")
{
    AddValueLifetime();
    AddProperty("CenterX", &ParticleEmitterAABB::CenterX);
    AddProperty("CenterY", &ParticleEmitterAABB::CenterY);
    AddProperty("CenterZ", &ParticleEmitterAABB::CenterZ);
    AddProperty("HalfWidth", &ParticleEmitterAABB::HalfWidth);
    AddProperty("HalfHeight", &ParticleEmitterAABB::HalfHeight);
    AddProperty("HalfDepth", &ParticleEmitterAABB::HalfDepth);
}

VIREO_REGISTER_TYPE(Vireo::ParticleEmitterLine, "ParticleEmitterLine")
{
    AddValueLifetime();
    AddProperty("StartX", &ParticleEmitterLine::StartX);
    AddProperty("StartY", &ParticleEmitterLine::StartY);
    AddProperty("StartZ", &ParticleEmitterLine::StartZ);
    AddProperty("EndX", &ParticleEmitterLine::EndX);
    AddProperty("EndY", &ParticleEmitterLine::EndY);
    AddProperty("EndZ", &ParticleEmitterLine::EndZ);
}

// All three shapes are registered side by side; nothing here selects one by ParticleEmitterType.
VIREO_REGISTER_TYPE(Vireo::ParticleEmitterTypeData, "ParticleEmitterTypeData")
{
    AddValueLifetime();
    AddProperty("SphereData", &ParticleEmitterTypeData::SphereData);
    AddProperty("AABBData", &ParticleEmitterTypeData::AABBData);
    AddProperty("LineData", &ParticleEmitterTypeData::LineData);
}

namespace Vireo
{
// Defined here and not in a header, so other files can link against it just for the types
// instantiated below. A further T needs its own instantiation line and its own registration, as
// KindOf looks up the registered type.
template <class T>
Handle<Class> ParticleProperty<T>::GetType() const
{
    return KindOf<ParticleProperty<T>>();
}

template struct ParticleRange<float>;
template struct ParticleRange<ZRV_Math::Vector3>;
// Must come after the definition of GetType: an explicit instantiation covers only the members
// defined before it.
template struct ParticleProperty<float>;
template struct ParticleProperty<ZRV_Math::Vector3>;

// Weights both ends instead of adding t * (b - a), so t = 1 gives exactly b for finite values.
// From 2 to 10 at t = 0.25 this is 1.5 + 2.5 = 4. t is not clamped: 1.5 gives -1 + 15 = 14.
float ParticleLerp(const float& a, const float& b, float t)
{
    return (1.0f - t) * a + t * b;
}

// Same weighting as the float overload, applied to whole vectors, and t is not clamped here
// either.
Vector3 ParticleLerp(const Vector3& a, const Vector3& b, float t)
{
    const Vector3 late = t * b;
    const Vector3 early = (1.0f - t) * a;
    return early + late;
}

// Sets the starting values of a new definition. Offset, the velocities, Acceleration and Torque
// are not mentioned, so they keep what their own constructors give.
ParticleDef::ParticleDef()
{
    const Vector3 zero;
    const Vector3 one(1.0f, 1.0f, 1.0f);
    // Two pi, a full circle in radians; Rotation below spans from zero to this on each axis.
    const float turn = 6.2831855f;
    Life = ParticleRange<float>(1.0f, 2.0f, prt_Range);
    Color.Initial = ParticleRange<Vector3>(one, zero, prt_Single);
    // The first End is the property's late value, the second the upper bound inside it. Copying
    // the bounds of Initial makes both the same, and this must follow the line that sets Initial.
    // Opacity and Scale repeat the pattern.
    Color.End.Start = Color.Initial.Start;
    Color.End.End = Color.Initial.End;
    Color.Static = true;
    Opacity.Initial = ParticleRange<float>(1.0f, 0.0f, prt_Single);
    Opacity.End.Start = Opacity.Initial.Start;
    Opacity.End.End = Opacity.Initial.End;
    Opacity.Static = true;
    Rotation = ParticleRange<Vector3>(zero, Vector3(turn, turn, turn), prt_Range);
    // Unlike Color and Opacity, the initial scale is a true range, from 0.1 to 1 on each axis, and
    // End receives those same two bounds.
    Scale.Initial = ParticleRange<Vector3>(Vector3(0.1f, 0.1f, 0.1f), one, prt_Range);
    Scale.End.Start = Scale.Initial.Start;
    Scale.End.End = Scale.Initial.End;
    Scale.Static = true;
}
}
