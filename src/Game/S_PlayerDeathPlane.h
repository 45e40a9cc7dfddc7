#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_PlayerState.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Removes a player who falls below a death plane (a tag-12 entity whose
// height is the plane); the ascend event (22) lowers every plane by 300.
class SPlayerDeathPlane : public ISystem<100, EntityComponentTuple<CPlayerState, CTransform>,
                                         EntityComponentTuple<TupleTags<tag_PlayerDeathPlane>, CTransform>>
{
public:
    using Players = EntityComponentTuple<CPlayerState, CTransform>;
    using Planes = EntityComponentTuple<TupleTags<tag_PlayerDeathPlane>, CTransform>;

    void UpdateSpace(Handle<Space> space, Players::Range players, Planes::Range planes) override;
    Handle<Class> GetType() const override;
};
}
