/*
 * Decides which state requests are kept, while i_Advance applies them.
 */
#include "Core/StateMachines/Core_StateMachine.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::StateMachine, "StateMachine")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
}

namespace Vireo
{
void StateMachine::SetState(uint32_t state)
{
    // With current 2 and pending 5, SetState(2) replaces the 5, and the next pass ends and begins
    // 2.
    if (state != i_Current || i_Pending != k_NoState)
        i_Pending = state;
}

void StateMachine::SetStateImmediate(uint32_t state)
{
    if (state == i_Current)
        return;
    // Otherwise the next pass would begin this state a second time.
    if (i_Pending == state)
        i_Pending = k_NoState;
    i_Ended = i_Current;
    i_Began = state;
    i_Current = state;
}

Handle<Class> StateMachine::GetType() const
{
    return GetStaticType<StateMachine>();
}
}
