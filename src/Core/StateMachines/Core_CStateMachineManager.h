#pragma once

#include <cstdint>
#include <unordered_map>

#include "Core/Core_Component.h"
#include "Core/StateMachines/Core_StateMachine.h"

namespace Vireo
{
// The numbered state machines of an entity. Run-time state only: nothing of
// it is saved, and a loaded component starts without machines.
class CStateMachineManager : public Component
{
public:
    // Node-based: a machine never moves while the component lives.
    using StateMachineMap = std::unordered_map<uint32_t, StateMachine>;

    CStateMachineManager() = default;
    // A new id; Enabled and every machine with its four states copied.
    CStateMachineManager(const CStateMachineManager& other) = default;
    ~CStateMachineManager() override = default;

    // Creates the machine id, or resets an existing one, with initial pending.
    StateMachine& CreateStateMachine(uint32_t id, uint32_t initial);
    // The machine id; null when there is none.
    StateMachine* GetStateMachine(uint32_t id);
    const StateMachine* GetStateMachine(uint32_t id) const;
    StateMachineMap& GetStateMachineCollection() { return i_Machines; }

    Handle<Class> GetType() const override;

private:
    StateMachineMap i_Machines;
};
}
