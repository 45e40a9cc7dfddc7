#pragma once

#include <cstdint>
#include <vector>

#include "Core/Core_Component.h"
#include "Core/PhysicsIntegration/Core_Collision.h"
#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace Vireo
{
// Base of the collider components: layers, offset, surface values, the sensor
// flag, the last step's contacts and the dirty word SPhysics reads and clears.
class CCollider : public Component
{
public:
    enum DirtyFlag : std::uint32_t
    {
        cd_Offset = 0x01,
        cd_Friction = 0x02,
        cd_Restitution = 0x04,
        cd_Density = 0x08,
        cd_Sensor = 0x10,
        cd_Shape = 0x20,
    };

    CCollider() = default;
    // The dirty word is not copied: a copy starts all dirty.
    CCollider(const CCollider& other);
    CCollider& operator=(const CCollider& other) = delete;
    ~CCollider() override = default;

    const ZRV_Math::Vector3& GetOffset() const { return i_Offset; }
    void SetOffset(float x, float y, float z);
    void SetOffset(const ZRV_Math::Vector3& offset);
    float GetFriction() const { return i_Friction; }
    void SetFriction(float friction);
    float GetRestitution() const { return i_Restitution; }
    void SetRestitution(float restitution);
    float GetDensity() const { return i_Density; }
    void SetDensity(float density);
    bool GetSensor() const { return i_Sensor; }
    void SetSensor(bool sensor);

    const std::vector<Collision>& GetCollisions() const { return i_Collisions; }
    void SetCollisions(std::vector<Collision>&& collisions);
    // The physics system's hand-over: the new list in, the old one (records and storage) out.
    void i_SwapCollisions(std::vector<Collision>& collisions) { i_Collisions.swap(collisions); }

    std::uint32_t GetDirtyFlags() const { return i_DirtyFlags; }
    void Clean() { i_DirtyFlags = 0; }

    // World box of the shape placed at the entity's world pose and scale.
    virtual ZRV_Math::AABB GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                   const ZRV_Math::Vector3& scale) const = 0;
    // Debug outline of the shape so placed.
    virtual void Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                        const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const = 0;

    // Read live by the contact filter and the queries; no dirty bit.
    std::uint16_t LayersIn = 1;
    std::uint16_t LayersToCheck = 1;
    std::uint32_t RayCastLayers = 1;

protected:
    void i_MarkDirty(std::uint32_t bits) { i_DirtyFlags |= bits; }
    // Translate(position) x rotation x Translate(Offset): the shape's frame, offset rotated but not scaled.
    ZRV_Math::Matrix4 i_Frame(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation) const;

private:
    ZRV_Math::Vector3 i_Offset{0.0f, 0.0f, 0.0f};
    float i_Friction = 0.2f;
    float i_Restitution = 0.2f;
    float i_Density = 1.0f;
    bool i_Sensor = false;
    std::vector<Collision> i_Collisions;
    std::uint32_t i_DirtyFlags = 0xFFFFFFFFu;
};
}
