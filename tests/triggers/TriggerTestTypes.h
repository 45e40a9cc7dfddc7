#pragma once

#include <string>
#include <vector>

#include "Core/Core_Component.h"
#include "Core/Core_Handle.h"
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
class CTriggers;
class Trigger;
}

namespace Vireo::Test
{
// A component whose members triggers call; it counts what it is asked.
class CTriggerProbe : public Component
{
public:
    Handle<Class> GetType() const override;

    void AddToTotal(float amount)
    {
        Total += amount;
        ++Calls;
    }
    int GetCalls() const { return Calls; }

    float Total = 0.0f;
    int Calls = 0;
};

// Static trigger functions with observable effects.
struct TriggerTestFunctions
{
    static bool Truth(bool value) { return value; }
    // Returns value and counts the call.
    static int Counted(int value)
    {
        ++CountedCalls;
        return value;
    }
    static void Record(int value) { Recorded.push_back(value); }
    static void RecordText(const std::string& text) { RecordedTexts.push_back(text); }
    static int Twice(int value) { return value * 2; }
    // Carries no TriggerAttr: triggers may not call it.
    static int Hidden(int value) { return value; }
    // Runs Inner without conditions and records the running owner after it.
    static void RunInner();
    // Lowers the int variable "i" of the running trigger's owner by one.
    static void LowerI();

    // The probe handle, counting how often it is asked for.
    static Handle<CTriggerProbe> TheProbe()
    {
        ++ProbeCalls;
        return Probe;
    }

    // Records who, then removes the trigger component of the other of the two holders.
    static void RemoveOther(int who);
    // Erases the last trigger of the running trigger's owner.
    static void EraseLastTrigger();

    // Removes the Doomed type (as unloading its module would) and gives 5.
    static int DoomTheType()
    {
        Doomed.i_Destroy();
        return 5;
    }

    static void Reset();

    static inline int CountedCalls = 0;
    static inline std::vector<int> Recorded;
    static inline std::vector<std::string> RecordedTexts;
    static inline Trigger* Inner = nullptr;
    static inline const void* OwnerAfterInner = nullptr;
    static inline Handle<CTriggerProbe> Probe;
    static inline int ProbeCalls = 0;
    static inline Handle<CTriggers> Holders[2];
    static inline Handle<Type> Doomed;
};

// An action kind that cannot be made from nothing.
class TriggerNoDefaultAction : public TriggerAction
{
public:
    explicit TriggerNoDefaultAction(int) {}
    Handle<Class> GetType() const override;
};

// Game-style events: two constants carry a TriggerEventAttr, one does not.
enum TestEvents : unsigned int
{
    te_Opened = 40,
    te_Closed = 41,
    te_Unmarked = 42,
};
} // namespace Vireo::Test
