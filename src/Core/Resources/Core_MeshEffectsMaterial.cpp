/*
 * Registers the mesh effects material for reflection, exposing its single value through getter and
 * setter, and writes it to a file through that same registration.
 */
#include "Core/Resources/Core_MeshEffectsMaterial.h"

#include "Core/Core_Registration.h"
#include "Reflection/JSONSerializer.h"

using Vireo::MeshEffectsMaterial;

VIREO_REGISTER_TYPE(Vireo::MeshEffectsMaterial, "MeshEffectsMaterial")
{
    SetSize();
    AddBase<Vireo::Material>();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddConstructor<float>();
    AddDestructor();
    AddProperty("FaceDisplacement", &MeshEffectsMaterial::GetFaceDisplacement,
                &MeshEffectsMaterial::SetFaceDisplacement);
}

namespace Vireo
{
bool MeshEffectsMaterial::Save(const char* path) const
{
    // The cast drops const only to build the RefVariant that the serializer takes.
    return JSONSerializer::SerializeVariant(RefVariant(const_cast<MeshEffectsMaterial&>(*this)), path, false);
}

Handle<Class> MeshEffectsMaterial::GetType() const
{
    return KindOf<MeshEffectsMaterial>();
}
}
