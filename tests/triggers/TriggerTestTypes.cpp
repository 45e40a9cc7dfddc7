/*
 * Registers the trigger test types with reflection and defines the functions that need the full
 * Trigger, CTriggers and Entity classes. A function is offered to triggers through a TriggerAttr
 * carrying its sentence. The functions work on static state: a test fills in fields such as Inner
 * or Holders, runs a trigger, then reads what was recorded. Those that act on the running
 * component find it through Trigger::CurrentOwner. Since the state is static it outlives a test,
 * so Reset has to run between tests.
 */
#include "TriggerTestTypes.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"

using Vireo::Test::CTriggerProbe;
using Vireo::Test::TriggerTestFunctions;

// Attributes are attached by field name, so the name must be the same in both calls. In the
// sentences {0:...} stands for the first argument and {c:...} for the component the function is
// called on. Calls is not registered itself and is reached through GetCalls.
VIREO_REGISTER_TYPE(Vireo::Test::CTriggerProbe, "CTriggerProbe")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddProperty("Total", &CTriggerProbe::Total);
    AddMemberFunction("AddToTotal", &CTriggerProbe::AddToTotal);
    AddFieldAttribute<Vireo::TriggerAttr>("AddToTotal", "Test", "Add {0:amount} to {c:probe}");
    AddMemberFunction("GetCalls", &CTriggerProbe::GetCalls);
    AddFieldAttribute<Vireo::TriggerAttr>("GetCalls", "Test", "Calls of {c:probe}");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Test::CTriggerProbe, "Handle<CTriggerProbe>")

VIREO_REGISTER_TYPE(Vireo::Test::TriggerTestFunctions, "TriggerTestFunctions")
{
    // Registers a function and its attribute under one name, so the two cannot drift apart. The
    // auto parameter lets functions of different signatures pass through.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Test", sentence);
    };
    add("Truth", &TriggerTestFunctions::Truth, "{0:bool} holds");
    add("Counted", &TriggerTestFunctions::Counted, "counted {0:int}");
    add("Record", &TriggerTestFunctions::Record, "Record {0:int}");
    add("RecordText", &TriggerTestFunctions::RecordText, "Record text {0:string}");
    add("Twice", &TriggerTestFunctions::Twice, "twice {0:int}");
    add("RunInner", &TriggerTestFunctions::RunInner, "Run the inner trigger");
    add("LowerI", &TriggerTestFunctions::LowerI, "Lower i");
    add("TheProbe", &TriggerTestFunctions::TheProbe, "the probe");
    add("RemoveOther", &TriggerTestFunctions::RemoveOther, "{0:who} removes the other");
    add("EraseLastTrigger", &TriggerTestFunctions::EraseLastTrigger, "Erase the last trigger");
    add("DoomTheType", &TriggerTestFunctions::DoomTheType, "doom the type");
    // Registered outside the lambda on purpose of its test role: reflection knows the function,
    // but it carries no TriggerAttr.
    AddStaticFunction("Hidden", &TriggerTestFunctions::Hidden);
}

// The class has no default constructor, so size, copying and destruction are registered one by one
// in place of AddValueLifetime, and no default construction is offered.
VIREO_REGISTER_TYPE(Vireo::Test::TriggerNoDefaultAction, "TriggerNoDefaultAction")
{
    SetSize();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::TriggerAction>();
}

VIREO_REGISTER_TYPE(Vireo::Test::TestEvents, "TestEvents")
{
    using namespace Vireo::Test;
    AddValueLifetime();
    // Must agree with the underlying type that TestEvents declares in the header.
    SetIntegralType<unsigned int>();
    AddEnumConstant("Door Opened", te_Opened);
    AddConstantAttribute<Vireo::TriggerEventAttr>("Door Opened", Vireo::KindOf<Vireo::Event>(), "Door",
                                                  "A door has opened.");
    AddEnumConstant("Door Closed", te_Closed);
    AddConstantAttribute<Vireo::TriggerEventAttr>("Door Closed", Vireo::KindOf<Vireo::Event>(), "Door",
                                                  "A door has closed.");
    // Has no TriggerEventAttr, unlike the two constants above, so both kinds of constant exist to
    // compare.
    AddEnumConstant("Unmarked", te_Unmarked);
}

namespace Vireo::Test
{
Handle<Class> CTriggerProbe::GetType() const { return KindOf<CTriggerProbe>(); }
Handle<Class> TriggerNoDefaultAction::GetType() const { return KindOf<TriggerNoDefaultAction>(); }

void TriggerTestFunctions::RunInner()
{
    if (Inner != nullptr)
        Inner->Run(nullptr, true);
    // Read after the nested run, so a test can see whether the outer owner was put back. It is
    // kept as a plain address for comparing, not for use.
    OwnerAfterInner = Trigger::CurrentOwner.Get();
}

void TriggerTestFunctions::LowerI()
{
    if (!Trigger::CurrentOwner.IsValid())
        return;
    // Does nothing when the owner has no i. Otherwise i must hold an int, and the whole value is
    // replaced: 3 becomes 2.
    if (TriggerVariable* variable = Trigger::CurrentOwner->GetVariable("i"))
        variable->Data = ValVariant(variable->Data.GetValue<int>() - 1);
}

// The argument must be 0 or 1, as it picks the other holder by 1 - who: 0 removes Holders[1] and 1
// removes Holders[0]. It is recorded first, so the call shows even if the other holder is already
// gone.
void TriggerTestFunctions::RemoveOther(int who)
{
    Recorded.push_back(who);
    Handle<CTriggers>& other = Holders[1 - who];
    if (other.IsValid())
        other->GetOwner()->i_RemoveComponent(other.Get());
}

void TriggerTestFunctions::EraseLastTrigger()
{
    // The empty check is needed because end() - 1 does not exist for an empty list. The trigger
    // erased may be the very one that is running.
    if (Trigger::CurrentOwner.IsValid() && !Trigger::CurrentOwner->GetTriggers().empty())
        Trigger::CurrentOwner->i_EraseTrigger(Trigger::CurrentOwner->i_GetTriggerList().end() - 1);
}

// The fixture calls this before Core::Uninitialize, so that no static handle is still held when
// Core shuts down. A new static field must be cleared here too, or its value leaks into the next
// test.
void TriggerTestFunctions::Reset()
{
    Holders[0] = Handle<CTriggers>();
    Holders[1] = Handle<CTriggers>();
    CountedCalls = 0;
    Recorded.clear();
    RecordedTexts.clear();
    Inner = nullptr;
    OwnerAfterInner = nullptr;
    Probe = Handle<CTriggerProbe>();
    ProbeCalls = 0;
    Doomed = Handle<Type>();
}
} // namespace Vireo::Test
