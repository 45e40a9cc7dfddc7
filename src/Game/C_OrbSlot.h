#pragma once

#include <cstdint>

#include "Core/Core_CTransform.h"
#include "Core/Core_Component.h"
#include "Core/Core_CoreObject.h"
#include "Core/Core_Entity.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Bits of COrbSlot::SlotFlags.
enum OrbSlotFlags : std::uint32_t
{
    // The slot holds the orb named by HeldOrbId.
    osf_Holding = 0x1,
    // An orb was captured this frame (cleared by the slot system's next pass).
    osf_Captured = 0x2,
    // The held orb left the slot this frame (cleared by the slot system's next pass).
    osf_Released = 0x4,
    // Released and no orb has left the sensor since: nothing is captured.
    osf_Blocked = 0x8,
};

// An entity that catches orbs in a sensor sphere, its child "OrbSlotSensor".
// SOrbSlot makes the sensor from SlotOffset and SlotRadius and runs capture
// and release; the one-frame flags tell other systems what happened.
class COrbSlot : public Component
{
public:
    COrbSlot() = default;
    // Every field travels, the live state included.
    COrbSlot(const COrbSlot& other) = default;
    ~COrbSlot() override = default;

    Handle<Class> GetType() const override { return GetStaticType<COrbSlot>(); }

    bool HasFlag(std::uint32_t flag) const { return (SlotFlags & flag) != 0; }

    // The sensor's local position; (0, 0, 0) before the slot has a sensor.
    ZRV_Math::Vector3 GetSlotOffset() const
    {
        const CTransform* sensor = i_SensorTransform();
        return sensor != nullptr ? sensor->GetPosition() : ZRV_Math::Vector3(0.0f, 0.0f, 0.0f);
    }
    // Seeds the next sensor made; an existing sensor does not move.
    void SetSlotOffset(const ZRV_Math::Vector3& offset) { SlotOffset = offset; }

    // The sensor sphere's radius; 0.5 before the slot has a sensor or when its sensor has no sphere.
    float GetSlotRadius() const
    {
        const CTransform* sensor = i_SensorTransform();
        if (sensor == nullptr)
            return k_DefaultRadius;
        const Handle<CSphereCollider> sphere = sensor->GetOwner()->GetComponent<CSphereCollider>();
        return sphere.IsValid() ? sphere->GetRadius() : k_DefaultRadius;
    }
    // Seeds the next sensor made; an existing sensor keeps its size.
    void SetSlotRadius(float radius) { SlotRadius = radius; }

    // Lets the held orb go: empty, released this frame, blocked until an orb leaves the sensor.
    void ReleaseOrb()
    {
        HeldOrbId = k_ObjectInvalid;
        SlotFlags = (SlotFlags & ~static_cast<std::uint32_t>(osf_Holding)) | osf_Released | osf_Blocked;
    }

    static constexpr float k_DefaultRadius = 0.5f;

    std::uint32_t SlotFlags = 0;
    // The sensor child entity.
    UniqueId SensorId = k_ObjectInvalid;
    // The orb held; no id while empty.
    UniqueId HeldOrbId = k_ObjectInvalid;
    // Local position of a new sensor under the slot's transform.
    ZRV_Math::Vector3 SlotOffset{0.0f, 0.0f, 0.0f};
    // Radius of a new sensor's sphere.
    float SlotRadius = k_DefaultRadius;

private:
    // The child transform whose entity is the sensor; null without owner or sensor.
    const CTransform* i_SensorTransform() const
    {
        const Entity* owner = GetOwner();
        if (owner == nullptr)
            return nullptr;
        const Handle<CTransform> transform = owner->GetComponent<CTransform>();
        if (!transform.IsValid())
            return nullptr;
        for (const CTransform* child : transform->GetChildren())
        {
            if (child->GetOwner() != nullptr && child->GetOwner()->GetId() == SensorId)
                return child;
        }
        return nullptr;
    }
};
}
