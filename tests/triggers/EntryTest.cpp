/*
 * Checks how actions, conditions and entries bind to a reflected function and work out its
 * arguments. Field is set first, and Initialize then builds one entry per argument, plus a context
 * entry for the object of a member function. An entry takes its value from a constant, from a
 * variable or event field found by name, or from a nested function call. Run, Evaluate and
 * GetValue work out the entries and then make the call; where that fails, the tests expect no
 * call, an invalid value or false. Call counters in TriggerTestFunctions show whether a function
 * was really reached.
 */
#include <gtest/gtest.h>

#include "Core/Core_CollisionEvent.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerCondition.h"
#include "Core/Triggers/Core_TriggerRootCondition.h"
#include "Reflection/Function.h"
#include "TriggerFixture.h"

namespace Vireo::Test
{
namespace
{
class EntryTest : public TriggerFixture
{
protected:
    void TearDown() override
    {
        // The owner is static and outlives the test, so it is dropped before the fixture goes; a
        // later test would otherwise start with this test's holder.
        Trigger::CurrentOwner.Reset();
        TriggerFixture::TearDown();
    }
};

TEST_F(EntryTest, InitializeOnAStaticFunctionMakesOneEntryPerArgumentAndNoContext)
{
    TriggerAction* action = Bound("TriggerMod_String", "NotEquals");
    ASSERT_EQ(action->Entries.Values.size(), 2u);
    EXPECT_EQ(action->Entries.ContextIndex, -1);
    EXPECT_FALSE(action->Entries.HasContext());
    for (const TriggerEntry& entry : action->Entries.Values)
    {
        EXPECT_EQ(entry.Type->GetName(), "string");
        EXPECT_EQ(entry.UseValue, EntryEval::Variable);
        EXPECT_FALSE(entry.IsSet());
    }
    EXPECT_EQ(action->Text.Text, "{0:String} is not equal to {1:String}");
    EXPECT_EQ(action->Text.TextEntries.size(), 4u);
    // The action was not appended to a trigger, so the test has to destroy it.
    New::Destroy(action);
}

TEST_F(EntryTest, InitializeOnAMemberFunctionPutsTheContextLastAndIsStable)
{
    TriggerAction* action = Bound("CTriggerProbe", "AddToTotal");
    // The second pass looks at the entries after a repeated Initialize, which must leave two of
    // them and not append another pair. The float argument stays at index 0 and the object at
    // index 1.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        ASSERT_EQ(action->Entries.Values.size(), 2u);
        EXPECT_EQ(action->Entries.ContextIndex, 1);
        EXPECT_EQ(action->Entries.Values[0].Type->GetName(), "float");
        EXPECT_EQ(action->Entries.GetContext().Type->GetName(), "CTriggerProbe");
        action->Initialize();
    }
    New::Destroy(action);
}

TEST_F(EntryTest, ANewEntryIsAnUnsetVariableReferenceWithADefaultValue)
{
    const TriggerEntry entry(TypeOf<int>());
    EXPECT_EQ(entry.UseValue, EntryEval::Variable);
    EXPECT_TRUE(entry.VariableName.empty());
    EXPECT_FALSE(entry.IsSet());
    EXPECT_EQ(entry.ToString(), "");
    // Being unset concerns the missing variable name only: Value already holds a typed default,
    // here the int 0.
    ASSERT_TRUE(entry.Value.IsValid());
    EXPECT_EQ(entry.Value.GetDataType()->GetName(), "int");
    EXPECT_EQ(entry.Value.GetValue<int>(), 0);
}

TEST_F(EntryTest, GetValueTakesConstantsVariablesAndEventFields)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    // The variable shares its name with an event field on purpose: 99 or 5 tells which of the two
    // was read.
    AddVariable(*holder, "Channels", 99);
    const Handle<Entity> other = space->AddEntity("Other", UniqueId::Generate());
    CollisionEvent collision;
    collision.Id = 1;
    collision.Channels = 5;
    collision.EntityA = other;
    // Variables are looked up on the current owner, which must be set before an entry that names
    // one is evaluated.
    Trigger::CurrentOwner = holder;

    TriggerEntry constant(TypeOf<int>());
    SetConstant(constant, 7);
    EXPECT_EQ(constant.GetValue(nullptr).GetValue<int>(), 7);

    // A variable beats the event field of the same name.
    TriggerEntry channels(TypeOf<int>());
    SetVariable(channels, "Channels");
    const ValVariant fromVariable = channels.GetValue(&collision);
    EXPECT_EQ(fromVariable.GetDataType()->GetName(), "int");
    EXPECT_EQ(fromVariable.GetValue<int>(), 99);

    // Fields of the record's class and of its Event base.
    TriggerEntry entityA(TypeOf<Handle<Entity>>());
    SetVariable(entityA, "EntityA");
    const ValVariant entity = entityA.GetValue(&collision);
    ASSERT_TRUE(entity.IsValid());
    EXPECT_EQ(entity.GetValue<Handle<Entity>>().Get(), other.Get());
    TriggerEntry id(TypeOf<unsigned>());
    SetVariable(id, "Id");
    EXPECT_EQ(id.GetValue(&collision).GetValue<unsigned>(), 1u);

    // Neither a variable nor a field, or no event to look in.
    TriggerEntry missing(TypeOf<int>());
    SetVariable(missing, "Nothing");
    EXPECT_FALSE(missing.GetValue(&collision).IsValid());
    // EntityA resolved above from the collision record; with a null event and no variable of that
    // name there is nowhere to find it.
    SetVariable(missing, "EntityA");
    EXPECT_FALSE(missing.GetValue(nullptr).IsValid());
}

TEST_F(EntryTest, NestedCallOnAHandleContextEvaluatesTheContextOnce)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    const Handle<CTriggerProbe> probe = holder->GetEntity()->AddComponent<CTriggerProbe>();
    probe->Calls = 4;
    TriggerTestFunctions::Probe = probe;

    TriggerEntry calls(TypeOf<int>());
    calls.UseValue = EntryEval::Function;
    calls.Field = FieldOf("CTriggerProbe", "GetCalls");
    calls.Initialize();
    ASSERT_TRUE(calls.Entries.HasContext());
    // A reference into the entries of calls, so the nested call is set up in place as the object
    // on which GetCalls runs.
    TriggerEntry& context = calls.Entries.GetContext();
    context.UseValue = EntryEval::Function;
    context.Field = FieldOf("TriggerTestFunctions", "TheProbe");
    context.Initialize();

    const ValVariant result = calls.GetValue(nullptr);
    ASSERT_TRUE(result.IsValid());
    EXPECT_EQ(result.GetValue<int>(), 4);
    // Evaluating the context once to test it and again to make the call would count 2 here.
    EXPECT_EQ(TriggerTestFunctions::ProbeCalls, 1);

    // A context that yields no object makes no call.
    TriggerTestFunctions::Probe = Handle<CTriggerProbe>();
    EXPECT_FALSE(calls.GetValue(nullptr).IsValid());
}

TEST_F(EntryTest, ToStringPrintsNestedSentences)
{
    TriggerEntry call(TypeOf<std::string>());
    call.UseValue = EntryEval::Function;
    call.Field = FieldOf("TriggerMod_String", "SubString");
    call.Initialize();
    ASSERT_EQ(call.Entries.Values.size(), 3u);
    SetConstant(call.Entries.Values[1], 1u);
    SetConstant(call.Entries.Values[2], 2u);
    // One unset argument makes the whole call unset, even though the two constants are in place.
    // In the sentence the unset entry prints its label, while a constant prints as (value) and a
    // variable as its name.
    EXPECT_FALSE(call.IsSet());
    EXPECT_EQ(call.ToString(), "Substring((string), (value), (value))");
    SetVariable(call.Entries.Values[0], "Name");
    EXPECT_TRUE(call.IsSet());
    EXPECT_EQ(call.ToString(), "Substring((Name), (value), (value))");

    // Placeholders come from files: one naming no entry prints its label.
    call.Text = ComplexText::FromString("{7:far} then {c:self} and {0:s}");
    EXPECT_EQ(call.ToString(), "(far) then (self) and (Name)");
}

TEST_F(EntryTest, SetContextAppendsOrInsertsAtTheContextPosition)
{
    TriggerEntryCollection entries;
    entries.Values.resize(2);
    EXPECT_FALSE(entries.HasContext());
    TriggerEntry first;
    first.VariableName = "first";
    TriggerEntry second;
    second.VariableName = "second";
    EXPECT_EQ(entries.SetContext(first), 2);
    // The second context is inserted at index 2 and does not overwrite: the first one moves up to
    // 3.
    EXPECT_EQ(entries.SetContext(second), 2);
    ASSERT_EQ(entries.Values.size(), 4u);
    EXPECT_EQ(entries.Values[2].VariableName, "second");
    EXPECT_EQ(entries.Values[3].VariableName, "first");
    // With four entries the valid positions are 0 to 3, so 4 is the first index past the end.
    for (int index : {-1, 4, 9})
    {
        entries.ContextIndex = index;
        EXPECT_FALSE(entries.HasContext()) << index;
    }
}

TEST_F(EntryTest, ConditionsAnswerTheirFunctionsBool)
{
    TriggerCondition* condition = Bound<TriggerCondition>("TriggerTestFunctions", "Truth");
    ASSERT_EQ(condition->Entries.Values.size(), 1u);
    SetConstant(condition->Entries.Values[0], true);
    EXPECT_TRUE(condition->Evaluate(nullptr));
    SetConstant(condition->Entries.Values[0], false);
    EXPECT_FALSE(condition->Evaluate(nullptr));

    // A function answering no bool, or arguments that do not fit, hold false.
    TriggerCondition* twice = Bound<TriggerCondition>("TriggerTestFunctions", "Twice");
    // The argument fits, so the false below comes from the return type alone.
    SetConstant(twice->Entries.Values[0], 3);
    EXPECT_FALSE(twice->Evaluate(nullptr));
    testing::internal::CaptureStderr();
    // A float is not converted to the bool that Truth takes. The refusal is written to stderr,
    // which is captured to keep it out of the test output.
    SetConstant(condition->Entries.Values[0], 1.5f);
    EXPECT_FALSE(condition->Evaluate(nullptr));
    testing::internal::GetCapturedStderr();

    // A root without children holds true, in contrast to a condition that cannot be evaluated,
    // which holds false.
    TriggerRootCondition root;
    EXPECT_TRUE(root.Evaluate(nullptr));
    New::Destroy(condition);
    New::Destroy(twice);
}

TEST_F(EntryTest, ArgumentsOfTheWrongTypeAreRefusedWithoutACall)
{
    TriggerAction* counted = Bound("TriggerTestFunctions", "Counted");
    SetConstant(counted->Entries.Values[0], 2.0f);
    testing::internal::CaptureStderr();
    counted->Run(nullptr);
    const std::string refusal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TriggerTestFunctions::CountedCalls, 0);
    // The message has to name the function, or the reader could not tell which action was refused.
    EXPECT_NE(refusal.find("Counted"), std::string::npos) << refusal;
    // An unset variable entry gives no value at all.
    SetVariable(counted->Entries.Values[0], "");
    testing::internal::CaptureStderr();
    counted->Run(nullptr);
    // Reading the text also ends the capture; Google Test allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TriggerTestFunctions::CountedCalls, 0);
    New::Destroy(counted);
}

TEST_F(EntryTest, AStaticFunctionTakesEveryEntryWhateverTheContextIndexSays)
{
    // A static function has no object: the entry at ContextIndex is an argument too.
    TriggerEntry sum;
    sum.Field = FieldOf("TriggerMod_int", "Subtract");
    sum.Initialize();
    sum.UseValue = EntryEval::Function;
    ASSERT_EQ(sum.Entries.Values.size(), 2u);
    SetConstant(sum.Entries.Values[0], 7);
    SetConstant(sum.Entries.Values[1], 3);
    // Indices 0 and 1 point at real entries. Taking one of them for an object would leave Subtract
    // with a single argument, and swapping the two would give -4.
    for (const int contextIndex : {-1, 0, 1})
    {
        SCOPED_TRACE(contextIndex);
        sum.Entries.ContextIndex = contextIndex;
        const ValVariant result = sum.GetValue(nullptr);
        ASSERT_TRUE(result.IsValid());
        EXPECT_EQ(result.GetValue<int>(), 4); // 7 - 3
    }

    TriggerCondition less;
    less.Field = FieldOf("TriggerMod_int", "LessThan");
    less.Initialize();
    SetConstant(less.Entries.Values[0], 1);
    SetConstant(less.Entries.Values[1], 2);
    less.Entries.ContextIndex = 0;
    EXPECT_TRUE(less.Evaluate(nullptr));
}

TEST_F(EntryTest, AFieldWhoseTypeWasRemovedIsNotCalled)
{
    // What unloading a module leaves behind: a field that has lost its declaring type.
    Function* orphan = i_MakeFunction<&TriggerTestFunctions::Counted>("Counted", Handle<Type>());
    orphan->AddAttribute<TriggerAttr>("Test", "counted {0:int}");
    TriggerAction action;
    // No class holds this field, so the handle becomes its owner and the deleter releases it.
    action.Field = Handle<NamedField>(static_cast<NamedField*>(orphan), &Class::i_Handle_NamedField_Deleter);
    action.Initialize();
    action.Run(nullptr);
    EXPECT_EQ(TriggerTestFunctions::CountedCalls, 0);

    // The same function bound through its registered type does run, which shows that the zero
    // above is due to the lost type.
    TriggerAction live;
    live.Field = FieldOf("TriggerTestFunctions", "Counted");
    live.Initialize();
    SetConstant(live.Entries.Values[0], 1);
    live.Run(nullptr);
    EXPECT_EQ(TriggerTestFunctions::CountedCalls, 1);
}
TEST_F(EntryTest, AFieldWhoseTypeGoesWhileItsArgumentsAreWorkedOutIsNotCalled)
{
    // Created by the test with its own deleter, so that dropping the handle in the middle of the
    // run really ends the type.
    TriggerTestFunctions::Doomed = Handle<Type>(static_cast<Type*>(New::Construct<Primitive>(
                                                    New::EngineAllocator(), 0x600DF00Du, std::string("Doomed"))),
                                                [](Type* type) { New::Destroy(type); });
    Function* record = i_MakeFunction<&TriggerTestFunctions::Record>("Record", TriggerTestFunctions::Doomed);
    record->AddAttribute<TriggerAttr>("Test", "Record {0:int}");
    TriggerAction action;
    action.Field = Handle<NamedField>(static_cast<NamedField*>(record), &Class::i_Handle_NamedField_Deleter);
    action.Initialize();
    // The argument of Record is itself a call, and that call releases the declaring type. A check
    // made only before the arguments are worked out would still find the type alive.
    TriggerEntry& doom = action.Entries.Values[0];
    doom.UseValue = EntryEval::Function;
    doom.Field = FieldOf("TriggerTestFunctions", "DoomTheType");
    doom.Initialize();
    action.Run(nullptr);
    EXPECT_TRUE(TriggerTestFunctions::Recorded.empty());
    // Shows that the nested call did run; without it the empty list above would prove nothing.
    EXPECT_FALSE(TriggerTestFunctions::Doomed.IsValid());
}
} // namespace
} // namespace Vireo::Test
