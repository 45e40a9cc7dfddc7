/*
 * Holds an entity's state machines by number; CreateStateMachine makes or restarts one, and both
 * GetStateMachine overloads look one up without creating it.
 */
#include "Core/StateMachines/Core_CStateMachineManager.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CStateMachineManager, "CStateMachineManager")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CStateMachineManager.cpp", true);
}

namespace Vireo
{
StateMachine& CStateMachineManager::CreateStateMachine(uint32_t id, uint32_t initial)
{
    // The index operator adds a default machine when the id is new. An existing one is reset in
    // place, so pointers to it stay valid but see its old states gone.
    StateMachine& machine = i_Machines[id];
    machine.i_Reset(initial);
    return machine;
}

StateMachine* CStateMachineManager::GetStateMachine(uint32_t id)
{
    const auto found = i_Machines.find(id);
    return found != i_Machines.end() ? &found->second : nullptr;
}

const StateMachine* CStateMachineManager::GetStateMachine(uint32_t id) const
{
    const auto found = i_Machines.find(id);
    return found != i_Machines.end() ? &found->second : nullptr;
}

Handle<Class> CStateMachineManager::GetType() const
{
    return GetStaticType<CStateMachineManager>();
}
}
