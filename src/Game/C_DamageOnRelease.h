#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// The health an entity with an orb slot loses each time its slot lets an orb go.
class CDamageOnRelease : public Component
{
public:
    CDamageOnRelease() = default;
    CDamageOnRelease(const CDamageOnRelease& other) = default;
    ~CDamageOnRelease() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CDamageOnRelease>(); }

    // Taken from the entity's CHealth per release; a negative amount heals.
    float Damage = 10.0f;
};
}
