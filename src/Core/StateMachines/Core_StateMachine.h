#pragma once

#include <cstdint>

#include "Core/Core_Handle.h"
#include "Reflection/Class.h"

namespace Vireo
{
// A small numbered state machine. Requests made with SetState take effect at
// the state machine system's next pass, which records for the rest of that
// frame which state began and which ended.
class StateMachine
{
public:
    // No current state, nothing began, ended or pending (callers write -1).
    static constexpr uint32_t k_NoState = 0xFFFFFFFFu;

    // The first state is requested for the next pass.
    explicit StateMachine(uint32_t initial = k_NoState) : i_Pending(initial) {}
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = default;
    StateMachine& operator=(const StateMachine&) = default;

    // Requests state for the next pass; the last request wins. A request for
    // the current state with nothing pending is ignored; k_NoState withdraws.
    void SetState(uint32_t state);
    // Switches at once (began and ended are set until the next pass); a
    // different pending request still applies at the next pass.
    void SetStateImmediate(uint32_t state);

    uint32_t GetState() const { return i_Current; }
    uint32_t GetStateBegin() const { return i_Began; }
    uint32_t GetStateEnd() const { return i_Ended; }
    uint32_t GetNextState() const { return i_Pending; }
    bool IsCurrentState(uint32_t state) const { return i_Current == state; }

    virtual Handle<Class> GetType() const;

    // The pass: clears began and ended, then applies the pending request.
    void i_Advance()
    {
        i_Began = k_NoState;
        i_Ended = k_NoState;
        if (i_Pending == k_NoState)
            return;
        i_Ended = i_Current;
        i_Began = i_Pending;
        i_Current = i_Pending;
        i_Pending = k_NoState;
    }
    // Back to no state with initial pending, as if new.
    void i_Reset(uint32_t initial)
    {
        i_Current = k_NoState;
        i_Ended = k_NoState;
        i_Began = k_NoState;
        i_Pending = initial;
    }

private:
    uint32_t i_Current = k_NoState;
    uint32_t i_Ended = k_NoState;
    uint32_t i_Began = k_NoState;
    uint32_t i_Pending = k_NoState;
};
}
