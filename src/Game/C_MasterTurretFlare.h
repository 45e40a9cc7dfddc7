#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks the light smear that a master turret's state system hangs above each turret.
class CMasterTurretFlare : public Component
{
public:
    CMasterTurretFlare() = default;
    CMasterTurretFlare(const CMasterTurretFlare& other) = default;
    CMasterTurretFlare& operator=(const CMasterTurretFlare& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CMasterTurretFlare>(); }
};
}
