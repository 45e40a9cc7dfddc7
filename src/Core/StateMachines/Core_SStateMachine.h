#pragma once

#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"

namespace Vireo
{
// Advances every state machine once a frame, first among the update groups,
// so later systems see this frame's began and ended states. Stops while paused.
class SStateMachine : public ISystem<0, EntityComponentTuple<CStateMachineManager>>
{
public:
    using Tuple = EntityComponentTuple<CStateMachineManager>;

    void UpdateSpace(Handle<Space> space, Tuple::Range managers) override;
    Handle<Class> GetType() const override;
};
}
