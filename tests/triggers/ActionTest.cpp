/*
 * Runs trigger action trees against a CTriggers component and checks order, control flow, variable
 * writes, ownership and copying. Tests build actions, hang them under the trigger's root action
 * and call Run; the bound functions report through static members of TriggerTestFunctions, such as
 * Recorded and CountedCalls, which the tests then read. Passing true as Run's second argument
 * skips the conditions. Trigger::CurrentOwner is static as well, so some tests check that it is
 * handed back or cleared once a run ends.
 */
#include <gtest/gtest.h>

#include "Core/Core_CTransform.h"
#include "Core/Triggers/Core_FuncActionCreator.h"
#include "Core/Triggers/Core_TriggerActionFactory.h"
#include "Core/Triggers/Core_TriggerCondition.h"
#include "Core/Triggers/Core_TriggerForAction.h"
#include "Core/Triggers/Core_TriggerIfAction.h"
#include "Core/Triggers/Core_TriggerSetAction.h"
#include "Core/Triggers/Core_TriggerSetOnAction.h"
#include "Core/Triggers/Core_Variable.h"
#include "Reflection/MemberProperty.h"
#include "TriggerFixture.h"

namespace Vireo::Test
{
namespace
{
// Gives each test a fresh holder component with one empty trigger. The static builders return raw
// actions that are not yet part of any tree; the test has to append them.
class ActionTest : public TriggerFixture
{
protected:
    void SetUp() override
    {
        TriggerFixture::SetUp();
        holder = MakeHolder("Holder");
        trigger = holder->CreateTrigger();
    }

    // A function action calling Record with the variable of that name.
    static TriggerAction* RecordVariable(const std::string& name)
    {
        TriggerAction* record = Bound("TriggerTestFunctions", "Record");
        SetVariable(record->Entries.Values[0], name);
        return record;
    }
    static TriggerAction* RecordConstant(int value)
    {
        TriggerAction* record = Bound("TriggerTestFunctions", "Record");
        SetConstant(record->Entries.Values[0], value);
        return record;
    }
    // Entry 0 holds a Variable, that is the name of the loop variable, because the loop has to
    // write to it; entries 1 and 2 hold the start and the exclusive end.
    static TriggerForAction* For(const std::string& variable, int start, int end)
    {
        auto* loop = New::Construct<TriggerForAction>(New::EngineAllocator());
        loop->Entries.Values[0].Value = ValVariant(Variable(variable));
        SetConstant(loop->Entries.Values[1], start);
        SetConstant(loop->Entries.Values[2], end);
        return loop;
    }
    template <class V>
    static TriggerSetAction* Set(const std::string& variable, const V& value)
    {
        auto* set = New::Construct<TriggerSetAction>(New::EngineAllocator());
        SetVariable(set->Entries.Values[0], variable);
        SetConstant(set->Entries.Values[1], value);
        return set;
    }
    // An entry calling Counted(value): evaluating it shows in CountedCalls.
    static void SetCounted(TriggerEntry& entry, int value)
    {
        entry.UseValue = EntryEval::Function;
        entry.Field = FieldOf("TriggerTestFunctions", "Counted");
        // Field must be known before Initialize, and the argument entry is filled only after it.
        entry.Initialize();
        SetConstant(entry.Entries.Values[0], value);
    }
    std::vector<int>& Recorded() { return TriggerTestFunctions::Recorded; }

    Handle<CTriggers> holder;
    Trigger* trigger = nullptr;
};

TEST_F(ActionTest, RootRunsChildrenInOrderOnce)
{
    for (int value : {1, 2, 3})
        Append(*trigger, RecordConstant(value));
    trigger->Run(nullptr, false);
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionTest, IfRunsItsBlockOnlyForTrue)
{
    struct Case
    {
        const char* Name;
        ValVariant Condition;
        bool Runs;
    };
    // Only a real bool true opens the block; a value of another type counts as false instead of
    // being converted.
    const Case cases[] = {
        {"true", ValVariant(true), true},
        {"false", ValVariant(false), false},
        {"int 1 is no bool", ValVariant(1), false},
        {"nothing", ValVariant(), false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        Recorded().clear();
        auto* branch = New::Construct<TriggerIfAction>(New::EngineAllocator());
        EXPECT_TRUE(branch->IsBlock);
        branch->Entries.Values[0].UseValue = EntryEval::Value;
        branch->Entries.Values[0].Value = test.Condition;
        // The previous case's branch would otherwise run again beside the new one and record its
        // values too.
        trigger->RootAction.i_ClearChildren();
        Append(*trigger, branch);
        AppendChild(*branch, RecordConstant(1));
        AppendChild(*branch, RecordConstant(2));
        trigger->Run(nullptr, false);
        EXPECT_EQ(Recorded(), test.Runs ? (std::vector<int>{1, 2}) : std::vector<int>());
    }
}

// One loop setup: Passes lists the values the body sees in order, Final is what the variable holds
// once the loop is over.
struct ForCase
{
    const char* Name;
    int Start, End;
    std::vector<int> Passes;
    int Final;
};

class ForTest : public ActionTest, public ::testing::WithParamInterface<ForCase>
{
};

TEST_P(ForTest, RunsFromStartUpToEndExclusive)
{
    const ForCase& test = GetParam();
    // Starts at 100, a value no case expects, so Final also proves that the start was stored when
    // the body never ran: 5 up to 2 leaves 5.
    AddVariable(*holder, "i", 100);
    TriggerForAction* loop = For("i", test.Start, test.End);
    Append(*trigger, loop);
    AppendChild(*loop, RecordVariable("i"));
    trigger->Run(nullptr, false);
    EXPECT_EQ(Recorded(), test.Passes);
    EXPECT_EQ(ValueOf<int>(*holder, "i"), test.Final);
}

// The end is exclusive, so 0 to 3 makes three passes and leaves 3, the first value that fails the
// test. Equal or reversed bounds make none, and negative bounds compare as signed numbers.
INSTANTIATE_TEST_SUITE_P(Bounds, ForTest,
                         ::testing::Values(ForCase{"ZeroToThree", 0, 3, {0, 1, 2}, 3},
                                           ForCase{"StartAtEnd", 5, 5, {}, 5},
                                           ForCase{"StartPastEnd", 5, 2, {}, 5},
                                           ForCase{"SignedBounds", -2, 1, {-2, -1, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ActionTest, ForBodySettingTheVariableToEndMinusOneEndsTheLoop)
{
    AddVariable(*holder, "i", 0);
    TriggerForAction* loop = For("i", 0, 10);
    Append(*trigger, loop);
    AppendChild(*loop, RecordVariable("i"));
    // The loop reads its variable back after the body: 9 is raised to 10, which is not below the
    // end, so just the pass with 0 is recorded.
    AppendChild(*loop, Set("i", 9));
    trigger->Run(nullptr, false);
    EXPECT_EQ(Recorded(), (std::vector<int>{0}));
    EXPECT_EQ(ValueOf<int>(*holder, "i"), 10);
}

TEST_F(ActionTest, ForStopsAfterAMillionPassesAndSaysWhichTrigger)
{
    trigger->Name = "Runaway";
    AddVariable(*holder, "i", 0);
    // Together with LowerI in the body this never gets to 5: i goes from 0 to -1 and is raised to
    // 0 again, so the pass limit is what ends the loop.
    TriggerForAction* loop = For("i", 0, 5);
    Append(*trigger, loop);
    AppendChild(*loop, Bound("TriggerTestFunctions", "LowerI"));
    testing::internal::CaptureStdout();
    trigger->Run(nullptr, false);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Runaway"), std::string::npos) << output;
    EXPECT_NE(output.find("1000000"), std::string::npos) << output;
    // Each pass lowered i and the loop raised it again.
    EXPECT_EQ(ValueOf<int>(*holder, "i"), 0);
}

TEST_F(ActionTest, ForAndSetLeaveReadOnlyAndMistypedVariablesAlone)
{
    AddVariable(*holder, "text", std::string("keep"));
    AddVariable(*holder, "n", 4);
    // With no actions yet, this run only fills the built-in variables, so that "This" holds the
    // component before the loops try to change it.
    trigger->Run(nullptr, false);
    const CTriggers* before = holder->GetVariable("This")->Data.GetValue<Handle<CTriggers>>().Get();
    ASSERT_EQ(before, holder.Get());

    // Three loops that must not start: over a built-in variable, over a string variable, and over
    // an int variable whose end is the string "3". Each body records its own number, so a failure
    // tells which loop ran.
    TriggerForAction* onThis = For("This", 0, 3);
    Append(*trigger, onThis);
    AppendChild(*onThis, RecordConstant(1));
    TriggerForAction* onText = For("text", 0, 3);
    Append(*trigger, onText);
    AppendChild(*onText, RecordConstant(2));
    TriggerForAction* badBound = For("n", 0, 3);
    SetConstant(badBound->Entries.Values[2], std::string("3"));
    Append(*trigger, badBound);
    AppendChild(*badBound, RecordConstant(3));
    Append(*trigger, Set("This", 5));
    Append(*trigger, Set("n", std::string("five")));
    trigger->Run(nullptr, false);

    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(holder->GetVariable("This")->Data.GetValue<Handle<CTriggers>>().Get(), holder.Get());
    EXPECT_EQ(ValueOf<std::string>(*holder, "text"), "keep");
    EXPECT_EQ(ValueOf<int>(*holder, "n"), 4);
}

TEST_F(ActionTest, SetStoresTheValueAndSkipsItForAMissingVariable)
{
    AddVariable(*holder, "n", 0);
    TriggerSetAction* set = Set("n", 0);
    SetCounted(set->Entries.Values[1], 12);
    Append(*trigger, set);
    TriggerSetAction* missing = Set("absent", 0);
    SetCounted(missing->Entries.Values[1], 13);
    Append(*trigger, missing);
    trigger->Run(nullptr, false);
    EXPECT_EQ(ValueOf<int>(*holder, "n"), 12);
    // Two actions but one call: the target variable is looked up before the value entry is
    // evaluated, so Counted(13) never runs, and the missing variable is not created either.
    EXPECT_EQ(TriggerTestFunctions::CountedCalls, 1);
    EXPECT_EQ(holder->GetVariable("absent"), nullptr);
}

TEST_F(ActionTest, SetOnWritesAnotherComponentsVariable)
{
    const Handle<CTriggers> target = MakeHolder("Target");
    AddVariable(*target, "score", 1);
    struct Case
    {
        const char* Name;
        ValVariant Target;
        ValVariant VariableName;
        int Expected;
    };
    // The first two cases write, and their expected 10 and 11 follow from value counting up from
    // 10 per case. The others leave the 1 that is stored before each run.
    const Case cases[] = {
        {"by Variable", ValVariant(target), ValVariant(Variable("score")), 10},
        {"by string", ValVariant(target), ValVariant(std::string("score")), 11},
        {"empty target", ValVariant(Handle<CTriggers>()), ValVariant(Variable("score")), 1},
        {"target is no component", ValVariant(5), ValVariant(Variable("score")), 1},
        {"name is no name", ValVariant(target), ValVariant(7), 1},
        {"missing variable", ValVariant(target), ValVariant(Variable("nope")), 1},
        {"read-only variable", ValVariant(target), ValVariant(Variable("Owner")), 1},
    };
    int value = 10;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        target->GetVariable("score")->Data = ValVariant(1);
        TriggerTestFunctions::CountedCalls = 0;
        auto* setOn = New::Construct<TriggerSetOnAction>(New::EngineAllocator());
        setOn->Entries.Values[0].UseValue = EntryEval::Value;
        setOn->Entries.Values[0].Value = test.Target;
        setOn->Entries.Values[1].UseValue = EntryEval::Value;
        setOn->Entries.Values[1].Value = test.VariableName;
        SetCounted(setOn->Entries.Values[2], value++);
        trigger->RootAction.i_ClearChildren();
        Append(*trigger, setOn);
        trigger->Run(nullptr, false);
        EXPECT_EQ(ValueOf<int>(*target, "score"), test.Expected);
        // An expected 1 means no write, which is unambiguous as the values start at 10; then the
        // value entry must not have been evaluated at all.
        EXPECT_EQ(TriggerTestFunctions::CountedCalls, test.Expected == 1 ? 0 : 1);
    }
    EXPECT_EQ(TriggerSetOnAction::VariableIndex, 1u);
    EXPECT_EQ(TriggerSetOnAction::ValueIndex, 2u);
    EXPECT_EQ(TriggerSetAction::ValueIndex, 1u);
    EXPECT_STREQ(TriggerSetAction::UnsetText, "Set {0:variable} to value");
}

TEST_F(ActionTest, ConditionsGateTheActionsUnlessSkipped)
{
    Append(*trigger, RecordConstant(1));
    // Builds the condition tree by hand: the back pointer to the parent and the entry in Children
    // have to be set together.
    const auto addCondition = [this](bool holds) {
        TriggerCondition* condition = Bound<TriggerCondition>("TriggerTestFunctions", "Truth");
        SetConstant(condition->Entries.Values[0], holds);
        condition->Parent = &trigger->RootCondition;
        trigger->RootCondition.Children.push_back(condition);
    };
    addCondition(true);
    trigger->Run(nullptr, false);
    EXPECT_EQ(Recorded().size(), 1u);
    addCondition(false);
    addCondition(true);
    // All conditions must hold, so true, false, true fails as a whole.
    EXPECT_FALSE(trigger->CheckConditions(nullptr));
    trigger->Run(nullptr, false);
    EXPECT_EQ(Recorded().size(), 1u);
    // Passing true skips the conditions, so the action runs a second time although the check
    // fails.
    trigger->Run(nullptr, true);
    EXPECT_EQ(Recorded().size(), 2u);
}

TEST_F(ActionTest, RunRefreshesTheBuiltInsAndLeavesNoOwner)
{
    EXPECT_EQ(trigger->Name, "New Trigger");
    trigger->Run(nullptr, false);
    EXPECT_FALSE(Trigger::CurrentOwner.IsValid());
    const Handle<Entity> entity = holder->GetEntity();
    EXPECT_EQ(holder->GetVariable("This")->Data.GetValue<Handle<CTriggers>>().Get(), holder.Get());
    EXPECT_EQ(holder->GetVariable("Owner")->Data.GetValue<Handle<Entity>>().Get(), entity.Get());
    EXPECT_EQ(holder->GetVariable("Space")->Data.GetValue<Handle<Space>>().Get(), space.Get());
    EXPECT_FALSE(holder->GetVariable("Parent")->Data.GetValue<Handle<Entity>>().IsValid());

    const Handle<Entity> parent = space->AddEntity("Parent", UniqueId::Generate());
    ASSERT_TRUE(entity->GetComponent<CTransform>()->SetParent(parent->AddComponent<CTransform>()));
    trigger->Run(nullptr, false);
    EXPECT_EQ(holder->GetVariable("Parent")->Data.GetValue<Handle<Entity>>().Get(), parent.Get());
}

TEST_F(ActionTest, ANestedRunGivesTheOuterRunItsOwnerBack)
{
    const Handle<CTriggers> other = MakeHolder("Other");
    Trigger* inner = other->CreateTrigger();
    Append(*inner, RecordConstant(2));
    // RunInner is given no trigger as an argument, so the one to run is passed through a static
    // member.
    TriggerTestFunctions::Inner = inner;
    Append(*trigger, Bound("TriggerTestFunctions", "RunInner"));
    trigger->Run(nullptr, false);
    EXPECT_EQ(Recorded(), (std::vector<int>{2}));
    // The inner run has another owner, so the outer one has to be restored, not merely cleared;
    // only the end of the outermost run leaves it empty.
    EXPECT_EQ(TriggerTestFunctions::OwnerAfterInner, holder.Get());
    EXPECT_FALSE(Trigger::CurrentOwner.IsValid());
}

TEST_F(ActionTest, ARunWithoutOwnerDoesNothing)
{
    Trigger orphan{Handle<CTriggers>()};
    Append(orphan, RecordConstant(1));
    // Conditions are skipped, so the missing owner is the only thing that can stop the action.
    orphan.Run(nullptr, true);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(ActionTest, FunctionActionsCallMembersAndDropResults)
{
    const Handle<CTriggerProbe> probe = holder->GetEntity()->AddComponent<CTriggerProbe>();
    TriggerAction* add = Bound("CTriggerProbe", "AddToTotal");
    SetConstant(add->Entries.Values[0], 2.5f);
    // A member function needs an instance; the context entry supplies the probe to call it on.
    SetConstant(add->Entries.GetContext(), probe);
    Append(*trigger, add);
    TriggerAction* twice = Bound("TriggerTestFunctions", "Twice");
    SetConstant(twice->Entries.Values[0], 4);
    Append(*trigger, twice);
    trigger->Run(nullptr, false);
    trigger->Run(nullptr, false);
    // Two runs of 2.5 make 5.0. The result of Twice has nowhere to go, and dropping it must not
    // disturb the run.
    EXPECT_EQ(probe->Total, 5.0f);
    EXPECT_EQ(probe->Calls, 2);
}

TEST_F(ActionTest, FactoryMakesBoundActionsByName)
{
    TriggerActionFactory factory;
    EXPECT_EQ(factory.CreateAction(trigger, "NotEquals"), nullptr);
    EXPECT_TRUE(factory.Creators.empty());
    ASSERT_TRUE(factory.AddCreator(
        "NotEquals",
        New::Construct<FuncActionCreator>(New::EngineAllocator(), FieldOf("TriggerMod_String", "NotEquals"))));
    ASSERT_TRUE(factory.AddCreator(
        "Add", New::Construct<FuncActionCreator>(New::EngineAllocator(), FieldOf("CTriggerProbe", "AddToTotal"))));

    TriggerAction* made = factory.CreateAction(trigger, "NotEquals");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CreatorName, "NotEquals");
    EXPECT_EQ(made->OwnerTrigger, trigger);
    EXPECT_EQ(made->Entries.Values.size(), 2u);
    EXPECT_FALSE(made->Entries.HasContext());
    EXPECT_EQ(made->Text.Text, "{0:String} is not equal to {1:String}");
    EXPECT_EQ(factory.CreateAction(trigger, "notequals"), nullptr);

    // Going round the factory shows who fills what: the creator makes the bound action, while
    // CreatorName and OwnerTrigger are set by the factory.
    TriggerAction* member = factory.Creators.at("Add")->CreateAction();
    EXPECT_TRUE(member->CreatorName.empty());
    EXPECT_EQ(member->OwnerTrigger, nullptr);
    ASSERT_TRUE(member->Entries.HasContext());
    EXPECT_EQ(member->Entries.GetContext().Type->GetName(), "CTriggerProbe");

    factory.ClearCreators();
    EXPECT_EQ(factory.CreateAction(trigger, "NotEquals"), nullptr);
    EXPECT_EQ(factory.CreateAction(trigger, "Add"), nullptr);
    // Neither action was put into a tree, so the test destroys them itself; they outlive the
    // creators cleared above.
    New::Destroy(made);
    New::Destroy(member);
}

TEST_F(ActionTest, CopiesAreDeepAndPointAtTheirOwnTree)
{
    AddVariable(*holder, "i", 0);
    auto* branch = New::Construct<TriggerIfAction>(New::EngineAllocator());
    SetConstant(branch->Entries.Values[0], true);
    Append(*trigger, branch);
    TriggerForAction* loop = For("i", 0, 2);
    AppendChild(*branch, loop);
    AppendChild(*loop, RecordVariable("i"));

    // Parent and OwnerTrigger are back pointers, so copying them as they are would leave the new
    // tree pointing into the source.
    Trigger* copy = New::Construct<Trigger>(New::EngineAllocator(), *trigger);
    ASSERT_EQ(copy->RootAction.Actions.size(), 1u);
    TriggerAction* copiedBranch = copy->RootAction.Actions[0];
    EXPECT_NE(copiedBranch, branch);
    EXPECT_EQ(copiedBranch->GetType()->GetName(), "TriggerIfAction");
    EXPECT_EQ(copiedBranch->Parent, &copy->RootAction);
    EXPECT_EQ(copiedBranch->OwnerTrigger, copy);
    ASSERT_EQ(copiedBranch->Actions.size(), 1u);
    EXPECT_EQ(copiedBranch->Actions[0]->Parent, copiedBranch);
    EXPECT_EQ(copiedBranch->Actions[0]->Actions[0]->OwnerTrigger, copy);

    // The source goes; the copy still runs its own tree.
    holder->ClearTriggers();
    // The pointers trigger, branch and loop must not be used from here on. The copy keeps the same
    // holder, whose variable i it still loops over.
    copy->Run(nullptr, false);
    EXPECT_EQ(Recorded(), (std::vector<int>{0, 1}));

    // The reflected setter copies too and re-points at the receiving trigger.
    Trigger* receiver = holder->CreateTrigger();
    const Handle<MemberProperty> rootAction =
        Reflection::GetType("Trigger").DynamicCast<Class>()->GetMemberProperty("RootAction");
    const ValVariant read = rootAction->Get(RefVariant(*copy));
    EXPECT_EQ(read.GetDataType()->GetName(), "TriggerRootAction");
    ASSERT_TRUE(rootAction->Set(RefVariant(*receiver), read));
    // Destroying the source before the checks makes sure that Set stored its own copy and not
    // pointers into this tree.
    New::Destroy(copy);
    ASSERT_EQ(receiver->RootAction.Actions.size(), 1u);
    EXPECT_EQ(receiver->RootAction.Actions[0]->OwnerTrigger, receiver);
    Recorded().clear();
    receiver->Run(nullptr, false);
    EXPECT_EQ(Recorded(), (std::vector<int>{0, 1}));
}
} // namespace
} // namespace Vireo::Test
