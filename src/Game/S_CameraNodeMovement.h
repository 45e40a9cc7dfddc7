#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using CamTrackTuple = EntityComponentTuple<TupleTags<tag_CamTrackNode>, CTransform>;

// Camera track nodes ride along with the player on a plane of constant x:
// each keeps its own x and takes the player's local y and z every frame.
class SCombatCamTrack : public ISystem<100, CamTrackTuple>
{
public:
    void UpdateSpace(Handle<Space> space, CamTrackTuple::Range nodes) override;
    Handle<Class> GetType() const override;
};
}
