/*
 * Walks the state machine managers of a space and advances each machine they hold, which turns
 * pending requests into current states.
 */
#include "Core/StateMachines/Core_SStateMachine.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SStateMachine, "SStateMachine")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SStateMachine.cpp");
}

namespace Vireo
{
void SStateMachine::UpdateSpace(Handle<Space>, Tuple::Range managers)
{
    // A disabled manager advances like any other.
    for (const auto entry : managers)
    {
        const Handle<CStateMachineManager>& manager = entry.Get<0>();
        if (!manager.IsValid())
            continue;
        // Taken by reference, as a copy would advance and be thrown away. The map has no fixed
        // order.
        for (auto& machine : manager->GetStateMachineCollection())
            machine.second.i_Advance();
    }
}

Handle<Class> SStateMachine::GetType() const
{
    return GetStaticType<SStateMachine>();
}
}
