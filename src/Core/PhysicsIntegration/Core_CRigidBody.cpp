/*
 * Implements the rigid body component: registration of its two enums and its properties, copying,
 * and setters for motion, force and locks. The component only stores values and records changes in
 * a dirty word, one bit per kind of change. Overloads that take separate floats forward to a
 * single version that does the work. Velocities are refused while the body is static, so the type
 * has to be set before them.
 */
#include "Core/PhysicsIntegration/Core_CRigidBody.h"

#include "Core/Core_Registration.h"

using Vireo::CRigidBody;
using Vireo::RigidBodyAxisLock;
using Vireo::RigidBodyType;

VIREO_REGISTER_TYPE(RigidBodyType, "RigidBodyType")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    // Registers the enum with int as its underlying number type; the constants below give its
    // values names.
    SetIntegralType<int>();
    AddEnumConstant("rbt_Dynamic", Vireo::rbt_Dynamic);
    AddEnumConstant("rbt_Static", Vireo::rbt_Static);
    AddEnumConstant("rbt_Kinematic", Vireo::rbt_Kinematic);
}

VIREO_REGISTER_TYPE(RigidBodyAxisLock, "RigidBodyAxisLock")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    SetIntegralType<int>();
    AddEnumConstant("rbal_None", Vireo::rbal_None);
    AddEnumConstant("rbal_XAxis", Vireo::rbal_XAxis);
    AddEnumConstant("rbal_YAxis", Vireo::rbal_YAxis);
    AddEnumConstant("rbal_ZAxis", Vireo::rbal_ZAxis);
}

VIREO_REGISTER_TYPE(CRigidBody, "CRigidBody")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CRigidBody", true);
    AddConstructor<RigidBodyType>();
    using VectorSetter = void (CRigidBody::*)(const ZRV_Math::Vector3&);
    AddProperty("GravityScale", &CRigidBody::GravityScale);
    AddProperty("RigidBodyType", &CRigidBody::GetRigidBodyType, &CRigidBody::SetRigidBodyType);
    // Read-only: scripts or tools that go through the property can see the mass but not set it.
    AddReadOnlyProperty("Mass", &CRigidBody::GetMass);
    AddProperty("LockedAxes", &CRigidBody::GetLockedAxes, &CRigidBody::SetLockedAxes);
    // Velocity, force and torque setters each have a float and a vector form, so the cast selects
    // the vector one.
    AddProperty("LinearVelocity", &CRigidBody::GetLinearVelocity,
                static_cast<VectorSetter>(&CRigidBody::SetLinearVelocity));
    AddProperty("AngularVelocity", &CRigidBody::GetAngularVelocity,
                static_cast<VectorSetter>(&CRigidBody::SetAngularVelocity));
    AddProperty("Force", &CRigidBody::GetForce, static_cast<VectorSetter>(&CRigidBody::SetForce));
    AddProperty("Torque", &CRigidBody::GetTorque, static_cast<VectorSetter>(&CRigidBody::SetTorque));
}

namespace Vireo
{
CRigidBody::CRigidBody(RigidBodyType type) : i_Type(type)
{
}

CRigidBody::CRigidBody(const CRigidBody& other) : Component(other)
{
    i_CopyValues(other);
}

// Moving is copying here: other is a named variable, so the base is copied too, and the source
// keeps its values.
CRigidBody::CRigidBody(CRigidBody&& other) : Component(other)
{
    i_CopyValues(other);
}

CRigidBody& CRigidBody::operator=(const CRigidBody& other)
{
    Component::operator=(other);
    i_CopyValues(other);
    return *this;
}

CRigidBody& CRigidBody::operator=(CRigidBody&& other)
{
    // The cast to a const reference selects the copy assignment and so avoids calling this
    // operator again.
    return *this = static_cast<const CRigidBody&>(other);
}

// Shared by both constructors and the copy assignment, which handle the Component base themselves.
// The previous position and rotation are not carried over. A new field that copies should keep
// must be added here.
void CRigidBody::i_CopyValues(const CRigidBody& other)
{
    GravityScale = other.GravityScale;
    i_Type = other.i_Type;
    i_LinearVelocity = other.i_LinearVelocity;
    i_AngularVelocity = other.i_AngularVelocity;
    i_Force = other.i_Force;
    i_Torque = other.i_Torque;
    i_Mass = other.i_Mass;
    i_LockedAxes = other.i_LockedAxes;
    // Sets every bit instead of copying the source's word, so the target counts as wholly changed
    // even if the source had been cleaned.
    i_DirtyFlags = 0xFFFFFFFFu;
}

void CRigidBody::SetRigidBodyType(RigidBodyType type)
{
    // Velocities already stored stay when the type becomes static; only later calls to their
    // setters are refused.
    i_Type = type;
    i_DirtyFlags |= rbd_Type;
}

void CRigidBody::SetLinearVelocity(float x, float y, float z)
{
    // Forwards so that the static check and the dirty bit live in one place.
    SetLinearVelocity(ZRV_Math::Vector3(x, y, z));
}

void CRigidBody::SetLinearVelocity(const ZRV_Math::Vector3& velocity)
{
    // A static body drops the new value without setting a bit. Switching to dynamic afterwards
    // does not bring it back; the caller must set it again.
    if (i_Type == rbt_Static)
        return;
    i_LinearVelocity = velocity;
    i_DirtyFlags |= rbd_LinearVelocity;
}

void CRigidBody::SetAngularVelocity(float x, float y, float z)
{
    SetAngularVelocity(ZRV_Math::Vector3(x, y, z));
}

void CRigidBody::SetAngularVelocity(const ZRV_Math::Vector3& velocity)
{
    // Same rule as for the linear velocity: no store and no dirty bit while static.
    if (i_Type == rbt_Static)
        return;
    i_AngularVelocity = velocity;
    i_DirtyFlags |= rbd_AngularVelocity;
}

void CRigidBody::SetForce(float x, float y, float z)
{
    SetForce(ZRV_Math::Vector3(x, y, z));
}

void CRigidBody::SetForce(const ZRV_Math::Vector3& force)
{
    // Replaces the whole force, including what ApplyForce has added so far. Unlike the velocities,
    // it is accepted for a static body.
    i_Force = force;
    i_DirtyFlags |= rbd_Force;
}

void CRigidBody::SetTorque(float x, float y, float z)
{
    SetTorque(ZRV_Math::Vector3(x, y, z));
}

void CRigidBody::SetTorque(const ZRV_Math::Vector3& torque)
{
    // Also discards torque built up by ApplyForce, but leaves the force untouched.
    i_Torque = torque;
    i_DirtyFlags |= rbd_Torque;
}

void CRigidBody::ApplyForce(float fx, float fy, float fz, float px, float py, float pz)
{
    // Adds to the running totals, so several calls combine.
    i_Force.x += fx;
    i_Force.y += fy;
    i_Force.z += fz;
    // Adds the cross product of point and force. The point is used directly as the lever arm, with
    // no body position subtracted. Force (0, 10, 0) at point (1, 0, 0) adds 10 to the z torque; at
    // point (0, 0, 0) it adds none.
    i_Torque.x += py * fz - pz * fy;
    i_Torque.y += pz * fx - px * fz;
    i_Torque.z += px * fy - py * fx;
    // Both bits are raised even if the torque part came out as zero.
    i_DirtyFlags |= rbd_Force | rbd_Torque;
}

void CRigidBody::ApplyForce(const ZRV_Math::Vector3& force, float px, float py, float pz)
{
    // This and the two overloads below only unpack their vectors; the summing is done in the
    // six-float version.
    ApplyForce(force.x, force.y, force.z, px, py, pz);
}

void CRigidBody::ApplyForce(float fx, float fy, float fz, const ZRV_Math::Vector3& point)
{
    ApplyForce(fx, fy, fz, point.x, point.y, point.z);
}

void CRigidBody::ApplyForce(const ZRV_Math::Vector3& force, const ZRV_Math::Vector3& point)
{
    ApplyForce(force.x, force.y, force.z, point.x, point.y, point.z);
}

void CRigidBody::SetLockedAxes(unsigned axes)
{
    // Replaces the whole lock value, so an axis missing from the argument is no longer locked. The
    // number is stored unchecked.
    i_LockedAxes = axes;
    i_DirtyFlags |= rbd_LockedAxes;
}

void CRigidBody::UpdatePreviousTransform(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation)
{
    // Raises no dirty bit: the previous pose is a record of where the body was, not a requested
    // change.
    i_PreviousPosition = position;
    i_PreviousRotation = rotation;
}

Handle<Class> CRigidBody::GetType() const
{
    return GetStaticType<CRigidBody>();
}
}
