#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_PlayerState.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Follows the player and the orb-trail entities without acting on them yet:
// scenes that name the trail's types load and run unchanged.
class SOrbTrail : public ISystem<100, EntityComponentTuple<CPlayerState, CTransform>,
                                 EntityComponentTuple<TupleTags<tag_OrbTrail>, CTransform>>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SOrbTrail>(); }
};
}
