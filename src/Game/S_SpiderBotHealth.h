#pragma once

#include "Core/Core_ISystem.h"
#include "Core/Core_CTransform.h"
#include "Game/C_GameCamera.h"
#include "Game/C_Health.h"
#include "Game/C_SpiderBot.h"

namespace Vireo
{
// Splits a removed spider bot that asks for it into babies of half its
// scale, made from the loaded "SpiderBot" archetype where it stood. It counts
// as writing the bots' health and the game cameras, so the systems of its
// group that read them are ordered around it.
class SSpiderBotHealth
    : public ISystem<11, EntityComponentTuple<TupleTags<>, const CTransform, const CSpiderBot, CHealth>,
                     EntityComponentTuple<TupleTags<>, CGameCamera>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, const CTransform, const CSpiderBot, CHealth>;
    using Cameras = EntityComponentTuple<TupleTags<>, CGameCamera>;
    using Cameras::TupleRemoved;

    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<const CSpiderBot>& bot,
                      Handle<CHealth>& health) override;
    Handle<Class> GetType() const override;
};
}
