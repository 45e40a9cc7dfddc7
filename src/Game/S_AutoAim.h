#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_AutoAim.h"
#include "Game/C_UnitTag.h"

namespace Vireo
{
using AimerTuple = EntityComponentTuple<CTransform, CAutoAim>;
using AimUnitTuple = EntityComponentTuple<CTransform, CUnitTag>;

// Bends each aim, in the ground plane, onto the bearing of the unit of the
// wanted allegiance nearest to it in bearing within the assist cone.
class SAutoAim : public ISystem<11, AimerTuple, AimUnitTuple>
{
public:
    void UpdateSpace(Handle<Space> space, AimerTuple::Range aimers, AimUnitTuple::Range units) override;
    Handle<Class> GetType() const override;
};
}
