#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_OrbSlot.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using BeaconLightTuple = EntityComponentTuple<TupleTags<tag_Beacon>, CPointLight, COrbSlot, CTransform>;
using MonolithTuple = EntityComponentTuple<TupleTags<tag_Monolith>, CSprite, CTransform>;
using BeaconSpriteTuple = EntityComponentTuple<TupleTags<tag_BeaconSprite>, CSprite, CTransform>;

// Pulses the width of every beacon sprite between 9 and 11 at a height of
// 200 on one clock of the module, which each beacon sprite advances by the
// frame time. Once the beacons are activated the sprites narrow away and the
// monoliths rise instead, and the clock stands still.
class SBeacon : public ISystem<100, BeaconLightTuple, MonolithTuple, BeaconSpriteTuple>
{
public:
    void UpdateSpace(Handle<Space> space, BeaconLightTuple::Range lights, MonolithTuple::Range monoliths,
                     BeaconSpriteTuple::Range sprites) override;
    Handle<Class> GetType() const override { return GetStaticType<SBeacon>(); }

    // Nothing in the game sets it yet: the level has no activation of its beacons.
    bool BeaconsActivated = false;
};
}
