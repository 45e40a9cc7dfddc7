#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks an orb-trail entity in scenes and archetypes; nothing acts on it yet.
class COrbTrail : public Component
{
public:
    COrbTrail() = default;
    COrbTrail(const COrbTrail& other) = default;
    ~COrbTrail() override = default;

    Handle<Class> GetType() const override { return GetStaticType<COrbTrail>(); }
};
}
