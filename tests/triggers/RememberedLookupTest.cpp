// Runs remember where they found variables, the owner's transform and a
// context's handle type, and reuse their argument lists. These cases change
// what was remembered between two runs of the same trigger.
#include "Core/Triggers/Core_TriggerCondition.h"
#include "TriggerFixture.h"

#include <functional>
#include <vector>

namespace Vireo::Test
{
namespace
{
class RememberedLookupTest : public TriggerFixture
{
protected:
    // A trigger on holder whose one action is Record(entry), entry reading variable name.
    Trigger& RecordingTrigger(CTriggers& holder, const std::string& function, const std::string& name)
    {
        Trigger* trigger = holder.CreateTrigger();
        TriggerAction* record = Bound("TriggerTestFunctions", function);
        SetVariable(record->Entries.Values[0], name);
        Append(*trigger, record);
        return *trigger;
    }

    // Values pile up here in the order they were recorded, so an expected list covers all runs of
    // a case. A run that records nothing shows up as a shorter list.
    static std::vector<int>& Recorded() { return TriggerTestFunctions::Recorded; }

    // Makes a variable that belongs to no holder yet, for tests that put it at a chosen place in
    // the list themselves.
    static TriggerVariable IntVariable(const std::string& name, int value)
    {
        TriggerVariable variable;
        variable.Name = name;
        variable.Type = TypeOf<int>();
        variable.Data = ValVariant(value);
        return variable;
    }
};

struct ListChange
{
    const char* Name;
    // heldA points into the holder's list, so a change that inserts or adds must not use it
    // afterwards: the elements may have moved.
    std::function<void(CTriggers& holder, TriggerVariable* heldA)> Apply;
    // What the second run records, after the first recorded 1.
    std::vector<int> Expected;
};

TEST_F(RememberedLookupTest, AVariableIsFoundAgainAfterTheListChanges)
{
    // Each list starts with x = 0 followed by a = 1, and the action reads "a". After a rename or
    // an erase no "a" is left, so the second run adds nothing and {1} remains. When two variables
    // share the name the earlier one wins: a new a = 2 at the front gives {1, 2}, and x renamed to
    // "a" gives {1, 0}. Changing only the value gives {1, 5}, so the value itself must not be
    // remembered.
    const ListChange changes[] = {
        {"new value in place", [](CTriggers&, TriggerVariable* a) { a->Data = ValVariant(5); }, {1, 5}},
        {"renamed through a pointer taken before the first run",
         [](CTriggers&, TriggerVariable* a) { a->Name = "b"; }, {1}},
        {"renamed to a name of the same length", [](CTriggers&, TriggerVariable* a) { a->Name = "z"; }, {1}},
        {"an earlier variable of the same name",
         [](CTriggers& h, TriggerVariable*) { h.GetVariables().insert(h.GetVariables().begin(), IntVariable("a", 2)); },
         {1, 2}},
        {"erased", [](CTriggers& h, TriggerVariable*) { h.GetVariables().pop_back(); }, {1}},
        {"an earlier variable renamed to the same name",
         [](CTriggers& h, TriggerVariable*) { h.GetVariable("x")->Name = "a"; }, {1, 0}},
        {"the list grown far past its storage",
         [](CTriggers& h, TriggerVariable*) {
             // Forty additions make the vector move its elements to new storage. A remembered
             // address would then point at freed memory, while the lookup still has to give 1.
             for (int i = 0; i < 40; ++i)
                 AddVariable(h, "filler" + std::to_string(i), i);
         },
         {1, 1}},
    };
    for (const ListChange& change : changes)
    {
        SCOPED_TRACE(change.Name);
        // Recorded values are shared by all the changes in this loop, so they are cleared before
        // each one, which also gets a new holder.
        TriggerTestFunctions::Reset();
        Handle<CTriggers> holder = MakeHolder("Holder");
        AddVariable(*holder, "x", 0);
        AddVariable(*holder, "a", 1);
        // Taken after both additions, since another one could move the elements and leave the
        // pointer dangling.
        TriggerVariable* heldA = holder->GetVariable("a");
        Trigger& trigger = RecordingTrigger(*holder, "Record", "a");
        // The first run is what fills the memory. Without it the second run would search from
        // scratch and the change would test nothing.
        trigger.Run(nullptr, true);
        change.Apply(*holder, heldA);
        trigger.Run(nullptr, true);
        EXPECT_EQ(Recorded(), change.Expected);
    }
}

TEST_F(RememberedLookupTest, AListChangedThroughAReferenceHeldAcrossRunsIsSearchedAgain)
{
    Handle<CTriggers> holder = MakeHolder("Holder");
    // This refers to the vector itself, not to an element, so it stays usable when the storage is
    // reallocated.
    std::vector<TriggerVariable>& list = holder->GetVariables();
    AddVariable(*holder, "a", 1);
    Trigger& trigger = RecordingTrigger(*holder, "Record", "a");
    trigger.Run(nullptr, true);
    // No call tells the holder about these: the remembered position no longer names "a".
    list.insert(list.begin(), IntVariable("a", 3));
    trigger.Run(nullptr, true);
    // The previous run found "a" at the very front. Erasing that element shifts everything back by
    // one, so the remaining a = 1 has to be searched for again.
    list.erase(list.begin());
    trigger.Run(nullptr, true);
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 3, 1}));
}

TEST_F(RememberedLookupTest, TheFirstOfTwoNamesakesStaysTheOneReadWhenTheListShifts)
{
    Handle<CTriggers> holder = MakeHolder("Holder");
    AddVariable(*holder, "filler", 0);
    AddVariable(*holder, "a", 1);
    AddVariable(*holder, "a", 9);
    Trigger& trigger = RecordingTrigger(*holder, "Record", "a");
    trigger.Run(nullptr, true);
    std::vector<TriggerVariable>& list = holder->GetVariables();
    // The third element from the end is "filler". Erasing it moves a = 1 one place forward and
    // puts a = 9 exactly where a = 1 was found before. The name at the remembered position still
    // matches, so checking the name alone would record 9; the first namesake must still be the one
    // read.
    list.erase(list.end() - 3);
    trigger.Run(nullptr, true);
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 1}));
}

TEST_F(RememberedLookupTest, ACopiedTriggerReadsTheVariablesOfItsNewHolder)
{
    Handle<CTriggers> first = MakeHolder("First");
    Handle<CTriggers> second = MakeHolder("Second");
    AddVariable(*first, "a", 1);
    // The extra variable puts "a" at a different place than in the first holder. A copy that kept
    // the remembered position would not land on a = 2.
    AddVariable(*second, "other", 7);
    AddVariable(*second, "a", 2);
    Trigger& original = RecordingTrigger(*first, "Record", "a");
    original.Run(nullptr, true);
    // Copied only after a run, so that there is something remembered that the copy could wrongly
    // carry over.
    Trigger* copy = New::Construct<Trigger>(New::EngineAllocator(), original);
    second->AddTrigger(copy);
    copy->Run(nullptr, true);
    // Running the first trigger again shows that the copy's run did not redirect it to the second
    // holder: it must record 1, not 2.
    original.Run(nullptr, true);
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 2, 1}));
}

TEST_F(RememberedLookupTest, BuiltInsAreRefreshedWhateverHappenedToTheList)
{
    Handle<CTriggers> holder = MakeHolder("Holder");
    Trigger* trigger = holder->CreateTrigger();
    trigger->Run(nullptr, true);
    // A user variable ahead of the built-ins moves each of them by one.
    holder->GetVariables().insert(holder->GetVariables().begin(), IntVariable("x", 0));
    // Both pointers are taken after the insertion, which may have moved the elements.
    TriggerVariable* self = holder->GetVariable("This");
    TriggerVariable* owner = holder->GetVariable("Owner");
    // The values are emptied so that the checks below can pass only if the second run writes them
    // again.
    self->Data = ValVariant(Handle<CTriggers>());
    owner->Data = ValVariant(Handle<Entity>());
    trigger->Run(nullptr, true);
    EXPECT_EQ(ValueOf<Handle<CTriggers>>(*holder, "This").Get(), holder.Get());
    EXPECT_EQ(ValueOf<Handle<Entity>>(*holder, "Owner").Get(), holder->GetEntity().Get());
    EXPECT_EQ(ValueOf<Handle<Space>>(*holder, "Space").Get(), space.Get());
    // A run that wrote to the positions from before the insertion would land one place too early,
    // where it could overwrite the user variable.
    EXPECT_EQ(ValueOf<int>(*holder, "x"), 0);
}

TEST_F(RememberedLookupTest, ParentFollowsTheTransformFromRunToRun)
{
    const Handle<Entity> child = space->AddEntity("Child", UniqueId::Generate());
    const Handle<CTransform> transform = child->AddComponent<CTransform>();
    const Handle<CTriggers> holder = child->AddComponent<CTriggers>();
    const Handle<Entity> first = space->AddEntity("First", UniqueId::Generate());
    const Handle<Entity> second = space->AddEntity("Second", UniqueId::Generate());
    const Handle<CTransform> firstTransform = first->AddComponent<CTransform>();
    const Handle<CTransform> secondTransform = second->AddComponent<CTransform>();
    Trigger* trigger = holder->CreateTrigger();
    // Returns a bare pointer that is only compared, never followed. The entities it may point to
    // are kept alive by the handles above.
    const auto parentAfterRun = [&] {
        trigger->Run(nullptr, true);
        return ValueOf<Handle<Entity>>(*holder, "Parent").Get();
    };

    EXPECT_EQ(parentAfterRun(), nullptr);
    // Parents are changed between runs with nothing done to the trigger, so remembering the
    // transform is fine but remembering its parent is not.
    ASSERT_TRUE(transform->SetParent(firstTransform));
    EXPECT_EQ(parentAfterRun(), first.Get());
    ASSERT_TRUE(transform->SetParent(secondTransform));
    EXPECT_EQ(parentAfterRun(), second.Get());
    // Without its transform the entity has no parent, and nothing is read from the old one.
    ASSERT_TRUE(child->i_RemoveComponent(transform.Get()));
    EXPECT_EQ(parentAfterRun(), nullptr);
    // Asked once more, because the run before may have changed what is remembered; the answer must
    // stay null.
    EXPECT_EQ(parentAfterRun(), nullptr);
}

TEST_F(RememberedLookupTest, ATransformAfterTheTriggerHolderIsFoundOnEveryRun)
{
    const Handle<Entity> child = space->AddEntity("Child", UniqueId::Generate());
    // The holder is added before the transform here, the reverse of the case above, so the search
    // must not depend on the order of the components.
    const Handle<CTriggers> holder = child->AddComponent<CTriggers>();
    const Handle<CTransform> transform = child->AddComponent<CTransform>();
    const Handle<Entity> parent = space->AddEntity("Parent", UniqueId::Generate());
    ASSERT_TRUE(transform->SetParent(parent->AddComponent<CTransform>()));
    Trigger* trigger = holder->CreateTrigger();
    // The first run has to find the transform, and the second has to get the same answer from
    // whatever the first one remembered.
    for (int run = 0; run < 2; ++run)
    {
        trigger->Run(nullptr, true);
        EXPECT_EQ(ValueOf<Handle<Entity>>(*holder, "Parent").Get(), parent.Get());
    }
}

TEST_F(RememberedLookupTest, TheContextIsDereferencedByWhatItHoldsOnEachRun)
{
    Handle<CTriggers> holder = MakeHolder("Holder");
    const Handle<Entity> probes = space->AddEntity("Probes", UniqueId::Generate());
    const Handle<CTriggerProbe> first = probes->AddComponent<CTriggerProbe>();
    const Handle<Entity> other = space->AddEntity("Other", UniqueId::Generate());
    const Handle<CTriggerProbe> second = other->AddComponent<CTriggerProbe>();
    TriggerVariable& context = AddVariable(*holder, "probe", first);
    // The variable's type is cleared because the runs below put both an int and handles into it.
    context.Type = Handle<Type>();
    Trigger* trigger = holder->CreateTrigger();
    TriggerAction* add = Bound("CTriggerProbe", "AddToTotal");
    SetConstant(add->Entries.Values[0], 1.5f);
    // The context entry names the object the function is called on, so the probe that gets the 1.5
    // is decided by what the variable holds at that moment.
    SetVariable(add->Entries.GetContext(), "probe");
    Append(*trigger, add);

    const auto runWith = [&](ValVariant value) {
        holder->GetVariable("probe")->Data = std::move(value);
        trigger->Run(nullptr, true);
    };
    // A context of a type without a handle attribute calls nothing; handles reach their probes.
    runWith(ValVariant(12));
    runWith(ValVariant(first));
    runWith(ValVariant(second));
    // An empty handle has the right type but no object behind it, so this run must call nothing.
    runWith(ValVariant(Handle<CTriggerProbe>()));
    // The int now follows handles. If the handle type were still taken from memory, the 12 would
    // be treated as a handle.
    runWith(ValVariant(12));
    runWith(ValVariant(first));
    // Of the six runs, two reach the first probe, giving 1.5 + 1.5 = 3.0, and one reaches the
    // second. The two ints and the empty handle add nothing to either.
    EXPECT_EQ(first->Calls, 2);
    EXPECT_FLOAT_EQ(first->Total, 3.0f);
    EXPECT_EQ(second->Calls, 1);
    EXPECT_FLOAT_EQ(second->Total, 1.5f);
}

struct FrameValue
{
    const char* Name;
    ValVariant Value;
    // What RecordText records for it; nothing for a value of another type.
    std::vector<std::string> Expected;
};

TEST_F(RememberedLookupTest, AReusedArgumentListTakesValuesOfAnyTypeInTurn)
{
    Handle<CTriggers> holder = MakeHolder("Holder");
    // The variable starts as text, but its type is cleared so that it can take each of the values
    // below.
    AddVariable(*holder, "v", std::string()).Type = Handle<Type>();
    Trigger& trigger = RecordingTrigger(*holder, "RecordText", "v");
    const std::string longText(200, 'q');
    // The order matters: each value that is not text comes after something else was in the
    // argument list, and text returns at the end. The 200 characters need heap storage, which the
    // list must release or replace properly when the handle follows.
    const FrameValue values[] = {
        {"short text", ValVariant(std::string("first")), {"first"}},
        {"an int where text is wanted", ValVariant(7), {}},
        {"text too long for the string's own buffer", ValVariant(longText), {longText}},
        {"a handle", ValVariant(holder), {}},
        {"an empty value", ValVariant(), {}},
        {"short text again", ValVariant(std::string("last")), {"last"}},
    };
    for (const FrameValue& value : values)
    {
        SCOPED_TRACE(value.Name);
        // Cleared for each value, so text left over from an earlier run would show up: if the int
        // were to record "first" again, the list would not be empty as expected.
        TriggerTestFunctions::RecordedTexts.clear();
        holder->GetVariable("v")->Data = value.Value;
        trigger.Run(nullptr, true);
        EXPECT_EQ(TriggerTestFunctions::RecordedTexts, value.Expected);
    }
}

TEST_F(RememberedLookupTest, ArgumentListsHoldNoHandleBetweenRuns)
{
    Handle<CTriggers> holder = MakeHolder("Holder");
    const Handle<Entity> entity = holder->GetEntity();
    const Handle<Entity> other = space->AddEntity("Other", UniqueId::Generate());
    AddVariable(*holder, "other", other);
    Trigger* trigger = holder->CreateTrigger();
    TriggerCondition* same = Bound<TriggerCondition>("TriggerMod_Entity", "Equals");
    SetVariable(same->Entries.Values[0], "Owner");
    SetVariable(same->Entries.Values[1], "other");
    // The condition is attached by hand, which takes three steps: its parent, its place among the
    // root's children and its owner trigger.
    same->Parent = &trigger->RootCondition;
    trigger->RootCondition.Children.push_back(same);
    same->i_SetOwnerTrigger(trigger);

    // Runs store the owner in "Owner" once; nothing else keeps either entity.
    const std::int32_t usesOfOther = other.GetUseCount();
    const std::int32_t usesOfOwner = entity.GetUseCount();
    for (int run = 0; run < 3; ++run)
        trigger->Run(nullptr, false);
    // An argument list that kept its handles would leave these counts higher. The owner gains
    // exactly one use, not three, because each run replaces the value in the same variable.
    EXPECT_EQ(other.GetUseCount(), usesOfOther);
    EXPECT_EQ(entity.GetUseCount(), usesOfOwner + 1);
}
} // namespace
} // namespace Vireo::Test
