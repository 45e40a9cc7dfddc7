#pragma once

#include <cstdint>

#include "Core/Core_Component.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
enum RigidBodyType : std::int32_t
{
    rbt_Dynamic = 0,
    rbt_Static = 1,
    rbt_Kinematic = 2,
};

enum RigidBodyAxisLock : std::int32_t
{
    rbal_None = 0,
    rbal_XAxis = 1,
    rbal_YAxis = 2,
    rbal_ZAxis = 4,
};

// Makes an entity a simulated body. Plain values and a dirty word; SPhysics
// pushes the marked values into the body and writes the simulation back.
class CRigidBody : public Component
{
public:
    enum DirtyFlag : std::uint32_t
    {
        rbd_Type = 0x01,
        rbd_LinearVelocity = 0x02,
        rbd_AngularVelocity = 0x04,
        rbd_Force = 0x08,
        rbd_Torque = 0x10,
        rbd_LockedAxes = 0x20,
    };

    explicit CRigidBody(RigidBodyType type = rbt_Dynamic);
    // The previous transform is not copied; all dirty bits are set.
    CRigidBody(const CRigidBody& other);
    CRigidBody(CRigidBody&& other);
    // Keeps the target's previous transform, id and owner; all dirty bits are set.
    CRigidBody& operator=(const CRigidBody& other);
    CRigidBody& operator=(CRigidBody&& other);
    ~CRigidBody() override = default;

    RigidBodyType GetRigidBodyType() const { return i_Type; }
    void SetRigidBodyType(RigidBodyType type);
    const ZRV_Math::Vector3& GetLinearVelocity() const { return i_LinearVelocity; }
    // Ignored on a static body.
    void SetLinearVelocity(float x, float y, float z);
    void SetLinearVelocity(const ZRV_Math::Vector3& velocity);
    const ZRV_Math::Vector3& GetAngularVelocity() const { return i_AngularVelocity; }
    // Ignored on a static body.
    void SetAngularVelocity(float x, float y, float z);
    void SetAngularVelocity(const ZRV_Math::Vector3& velocity);
    const ZRV_Math::Vector3& GetForce() const { return i_Force; }
    void SetForce(float x, float y, float z);
    void SetForce(const ZRV_Math::Vector3& force);
    const ZRV_Math::Vector3& GetTorque() const { return i_Torque; }
    void SetTorque(float x, float y, float z);
    void SetTorque(const ZRV_Math::Vector3& torque);
    // Adds the force and point x force (the point measured from the body's origin).
    void ApplyForce(float fx, float fy, float fz, float px, float py, float pz);
    void ApplyForce(const ZRV_Math::Vector3& force, float px, float py, float pz);
    void ApplyForce(float fx, float fy, float fz, const ZRV_Math::Vector3& point);
    void ApplyForce(const ZRV_Math::Vector3& force, const ZRV_Math::Vector3& point);
    unsigned GetLockedAxes() const { return i_LockedAxes; }
    void SetLockedAxes(unsigned axes);
    float GetMass() const { return i_Mass; }
    void UpdateMass(float mass) { i_Mass = mass; }
    const ZRV_Math::Vector3& GetPreviousPosition() const { return i_PreviousPosition; }
    const ZRV_Math::Quaternion& GetPreviousRotation() const { return i_PreviousRotation; }
    void UpdatePreviousTransform(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation);
    std::uint32_t GetDirtyFlags() const { return i_DirtyFlags; }
    void Clean() { i_DirtyFlags = 0; }
    void i_CleanFlags(std::uint32_t bits) { i_DirtyFlags &= ~bits; }

    Handle<Class> GetType() const override;

    float GravityScale = 1.0f;

private:
    void i_CopyValues(const CRigidBody& other);

    RigidBodyType i_Type;
    ZRV_Math::Vector3 i_LinearVelocity{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 i_AngularVelocity{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 i_Force{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 i_Torque{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 i_PreviousPosition{0.0f, 0.0f, 0.0f};
    ZRV_Math::Quaternion i_PreviousRotation;
    float i_Mass = 0.0f;
    unsigned i_LockedAxes = 0;
    std::uint32_t i_DirtyFlags = 0xFFFFFFFFu;
};
}
