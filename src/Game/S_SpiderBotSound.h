#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_SpiderBot.h"

namespace Vireo
{
// Sounds a spider bot once when it wakes and once when it begins to explode.
class SSpiderBotSound
    : public ISystem<11, EntityComponentTuple<TupleTags<>, CSoundEmitter, const CStateMachineManager, CSpiderBot>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, CSoundEmitter, const CStateMachineManager, CSpiderBot>;

    static constexpr std::uint32_t k_AwakenSound = 0xB23BB9A1u;
    static constexpr std::uint32_t k_ExplodeSound = 0xD2A123E9u;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};
}
