#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Machine 0 of a master turret and its states.
constexpr unsigned k_MasterTurretMachine = 0;
enum MasterTurretState : unsigned
{
    mts_Dormant = 0,
    mts_Active = 1,
};

// The level's last enemy, which glows, bobs and ends the level with its
// music. Nothing of it is stored in files.
class CMasterTurret : public Component
{
public:
    CMasterTurret() = default;
    CMasterTurret(const CMasterTurret& other) = default;
    CMasterTurret& operator=(const CMasterTurret& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CMasterTurret>(); }

    // Where the turret stood when it joined its state system; the bob is measured from it.
    ZRV_Math::Vector3 HomePosition{0.0f, 0.0f, 0.0f};
    // Rise of the bob (position units) at automation value 1.
    float BobHeight = 200.0f;
};
}
