/*
 * Checks that trigger components survive being written to JSON and read back, and that a broken
 * part of a form is refused alone. The first tests build a holder in memory, compare the saved
 * text exactly, then run the loaded triggers to see their effects. The later ones assemble JSON
 * from nested text helpers, an entry inside an action inside a trigger, and put one broken trigger
 * beside a good one. Messages go to standard output, so Load captures it and the tests search the
 * captured text for the place that was refused. Scene and archetype files then repeat this through
 * the real loaders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <fstream>

#include "Core/Core_ReadingContext.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Triggers/Core_TriggerCondition.h"
#include "Core/Triggers/Core_TriggerForAction.h"
#include "Core/Triggers/Core_TriggerIfAction.h"
#include "Core/Triggers/Core_TriggerSetAction.h"
#include "Core/Triggers/Core_TriggerSetOnAction.h"
#include "Core/Triggers/Core_Variable.h"
#include "Reflection/EnumConstant.h"
#include "TriggerFixture.h"
#include "Util/JSONSerializer.h"

namespace Vireo::Test
{
namespace
{
// Tests compare this text exactly, so member order counts as part of the saved form. A failed
// write is recorded, but the text is still returned and the test goes on.
std::string Json(const Object& object)
{
    std::string text;
    EXPECT_TRUE(JSONSerializer::SerializeObjectToString(object, text, true));
    return text;
}

// A parse failure shows both the parser's error and the whole text, since most inputs here are
// glued together from pieces. It does not stop the test: the caller gets whatever the object holds
// by then.
Object Parse(const std::string& text)
{
    Object object;
    std::string error;
    EXPECT_TRUE(JSONSerializer::DeserializeObjectFromString(object, text, &error)) << error << "\n" << text;
    return object;
}

// Adds to TriggerFixture the helpers that make a full holder and load one from text. The
// parameterized malformed-trigger tests derive from it as well, so a change here reaches both
// groups.
class SavedFormTest : public TriggerFixture
{
protected:
    // Goes through Deserialize with the two names, as a saved file would, so the id, text and
    // constant are looked up rather than filled in by hand.
    static TriggerEvent EventNamed(const char* enumName, const char* constant)
    {
        TriggerEvent event;
        Object form(ot_Composition);
        form.AddChild("Enum", Object(CStrRef(enumName)));
        form.AddChild("Id", Object(CStrRef(constant)));
        EXPECT_TRUE(TriggerEvent::Deserialize(form, event));
        return event;
    }
    // Turns an entry into a nested function call. Initialize comes last because it works from the
    // fields set above it, and callers index the entry's own Entries.Values straight after this
    // returns.
    static void SetCall(TriggerEntry& entry, const char* className, const char* function)
    {
        entry.UseValue = EntryEval::Function;
        entry.FunctionName = function;
        entry.Field = FieldOf(className, function);
        entry.Initialize();
    }

    // A component with variables of three kinds and one trigger using every
    // part of the saved form.
    Handle<CTriggers> MakeRichHolder()
    {
        // Values are chosen so that the whole tree runs: count is 3, which passes the condition
        // count < 10, and Not(false) opens the branch that holds the loop.
        // ALoadedTreeIsWiredAndRuns depends on these numbers and on the order of the root actions.
        const Handle<CTriggers> holder = MakeHolder("Door");
        AddVariable(*holder, "count", 3);
        AddVariable(*holder, "i", 0);
        AddVariable(*holder, "name", std::string("gate"));
        // An entity handle is the one kind of value here that the saved form leaves out; the
        // variable itself is still listed.
        AddVariable(*holder, "target", holder->GetEntity());

        Trigger* trigger = holder->CreateTrigger();
        trigger->Name = "Open gate";
        trigger->Events.push_back(EventNamed("CoreEvents", "Collision Enter"));
        trigger->Events.push_back(EventNamed("TestEvents", "Door Opened"));

        TriggerCondition* below = Bound<TriggerCondition>("TriggerMod_int", "LessThan");
        SetVariable(below->Entries.Values[0], "count");
        SetConstant(below->Entries.Values[1], 10);
        // The condition is attached by hand: the parent pointer and the child list must agree, and
        // the root then gets its owner trigger.
        below->Parent = &trigger->RootCondition;
        trigger->RootCondition.Children.push_back(below);
        trigger->RootCondition.i_SetOwnerTrigger(trigger);

        auto* branch = New::Construct<TriggerIfAction>(New::EngineAllocator());
        // The argument of Not is the nested entry Values[0].Entries.Values[0], which is there only
        // after SetCall.
        SetCall(branch->Entries.Values[0], "TriggerMod_Logical", "Not");
        SetConstant(branch->Entries.Values[0].Entries.Values[0], false);
        Append(*trigger, branch);
        auto* loop = New::Construct<TriggerForAction>(New::EngineAllocator());
        // The loop variable is handed over as a constant whose value is a Variable, while the end
        // value two lines below is read from the variable count.
        SetConstant(loop->Entries.Values[0], Variable("i"));
        SetConstant(loop->Entries.Values[1], 0);
        SetVariable(loop->Entries.Values[2], "count");
        AppendChild(*branch, loop);
        auto* set = New::Construct<TriggerSetAction>(New::EngineAllocator());
        SetVariable(set->Entries.Values[0], "count");
        // Builds count = count + 1 inside the loop. The loop's end is also count, so an end value
        // read again on each pass would stay ahead of i and the loop would not finish.
        SetCall(set->Entries.Values[1], "TriggerMod_int", "Add");
        SetVariable(set->Entries.Values[1].Entries.Values[0], "count");
        SetConstant(set->Entries.Values[1].Entries.Values[1], 1);
        AppendChild(*loop, set);

        TriggerAction* add = Bound("CTriggerProbe", "AddToTotal");
        SetConstant(add->Entries.Values[0], 1.5f);
        // The object the function is called on has an entry of its own, reached through
        // GetContext, apart from the argument in Values[0].
        SetVariable(add->Entries.GetContext(), "probe");
        Append(*trigger, add);
        TriggerAction* record = Bound("TriggerTestFunctions", "RecordText");
        // Joins "gate" and "!", so a run records "gate!".
        SetCall(record->Entries.Values[0], "TriggerMod_String", "Concatenate");
        SetVariable(record->Entries.Values[0].Entries.Values[0], "name");
        SetConstant(record->Entries.Values[0].Entries.Values[1], std::string("!"));
        Append(*trigger, record);
        // Stands last on purpose of the final value: it puts 7 into count on this same holder,
        // replacing whatever the loop left there.
        auto* setOn = New::Construct<TriggerSetOnAction>(New::EngineAllocator());
        SetVariable(setOn->Entries.Values[0], "This");
        SetConstant(setOn->Entries.Values[1], Variable("count"));
        SetConstant(setOn->Entries.Values[2], 7);
        Append(*trigger, setOn);
        return holder;
    }

    // Reads a component form into a new holder, returning what was printed.
    std::string Load(const std::string& form, Handle<CTriggers>& holder)
    {
        // The holder is made before the capture starts, so the returned text holds only what
        // parsing and reading the form print.
        holder = MakeHolder("Door");
        testing::internal::CaptureStdout();
        // Deserialize is expected to succeed even when a trigger or variable in the form is
        // refused. Refusals show up in the captured text and in what the holder lacks, not in this
        // result.
        EXPECT_TRUE(CTriggers::Deserialize(Parse(form), *holder));
        return testing::internal::GetCapturedStdout();
    }
};

// Compares the text of two saves with a load between them. Anything that reading drops, or writing
// adds, makes the second text differ from the first.
TEST_F(SavedFormTest, SaveLoadSaveGivesTheSameForm)
{
    const Handle<CTriggers> holder = MakeRichHolder();
    const Object saved = CTriggers::Serialize(*holder);
    const std::string first = Json(saved);

    Handle<CTriggers> loaded;
    // An empty capture means that the form was read without a single complaint.
    EXPECT_EQ(Load(first, loaded), "");
    EXPECT_EQ(Json(CTriggers::Serialize(*loaded)), first);

    // Handles are never saved; the other variables come back with their values.
    EXPECT_EQ(first.find("\"Name\":\"target\",\"Type\":\"Handle<Entity>\",\"Data\""), std::string::npos);
    // Four of the eight are the ones MakeRichHolder adds; the other four belong to the holder
    // without them. A count above eight would mean that loading had doubled some.
    ASSERT_EQ(loaded->GetVariables().size(), 8u);
    // The variable must still exist with its type, although its form carries no "Data"; its handle
    // is then simply not valid.
    EXPECT_FALSE(loaded->GetVariable("target")->Data.GetValue<Handle<Entity>>().IsValid());
    EXPECT_EQ(ValueOf<std::string>(*loaded, "name"), "gate");
    EXPECT_TRUE(loaded->GetVariable("count")->IsSaved);
    EXPECT_FALSE(loaded->GetVariable("count")->IsReadOnly);
}

// Equal text does not prove that the pointers are right, since parents and owners are not part of
// it. This test checks those links after loading and then runs the trigger through them.
TEST_F(SavedFormTest, ALoadedTreeIsWiredAndRuns)
{
    // The source holder is needed only for its text; all that follows looks at the loaded one.
    const std::string form = Json(CTriggers::Serialize(*MakeRichHolder()));
    Handle<CTriggers> loaded;
    Load(form, loaded);
    ASSERT_EQ(loaded->GetTriggers().size(), 1u);
    Trigger& trigger = *loaded->GetTriggers()[0];
    EXPECT_EQ(trigger.Owner.Get(), loaded.Get());
    EXPECT_EQ(trigger.Name, "Open gate");

    // Event ids come from the constants named in the file.
    ASSERT_EQ(trigger.Events.size(), 2u);
    EXPECT_EQ(trigger.Events[0].Id, 1u);
    EXPECT_EQ(trigger.Events[1].Id, static_cast<unsigned>(te_Opened));
    EXPECT_EQ(trigger.Events[1].Text, "A door has opened.");
    EXPECT_EQ(trigger.Events[1].Constant->GetName(), "Door Opened");

    // The count is asserted first because the next lines index the list.
    ASSERT_EQ(trigger.RootCondition.Children.size(), 1u);
    EXPECT_EQ(trigger.RootCondition.Children[0]->Parent, &trigger.RootCondition);
    EXPECT_EQ(trigger.RootCondition.Children[0]->OwnerTrigger, &trigger);
    // Four root actions: the branch, AddToTotal, RecordText and the set-on action. The loop and
    // its set action are nested below the branch and do not count here.
    ASSERT_EQ(trigger.RootAction.Actions.size(), 4u);
    TriggerAction* branch = trigger.RootAction.Actions[0];
    EXPECT_EQ(branch->GetType()->GetName(), "TriggerIfAction");
    ASSERT_EQ(branch->Actions.size(), 1u);
    TriggerAction* loop = branch->Actions[0];
    EXPECT_EQ(loop->GetType()->GetName(), "TriggerForAction");
    EXPECT_EQ(loop->Parent, branch);
    // The form gives the loop only its type name, so being a block and having no creator name are
    // restored from the action type.
    EXPECT_TRUE(loop->IsBlock);
    EXPECT_TRUE(loop->CreatorName.empty());
    EXPECT_EQ(loop->Entries.Values.size(), 3u);
    // Six pieces fit a sentence with a literal before each of three placeholders, as in "For
    // {0:variable} from {1:start} to {2:end}".
    EXPECT_EQ(loop->Text.TextEntries.size(), 6u);
    ASSERT_EQ(loop->Actions.size(), 1u);
    EXPECT_EQ(loop->Actions[0]->Parent, loop);
    EXPECT_EQ(loop->Actions[0]->OwnerTrigger, &trigger);
    // Compares the field objects themselves: the class and field names in the form must lead back
    // to the same registered function.
    EXPECT_EQ(trigger.RootAction.Actions[1]->Field.Get(), FieldOf("CTriggerProbe", "AddToTotal").Get());

    // With count at 3 the condition holds and the loop runs i from 0 to the end value 3, where i
    // stays. The later actions record "gate!" and set count to 7.
    trigger.Run(nullptr, false);
    EXPECT_EQ(TriggerTestFunctions::RecordedTexts, (std::vector<std::string>{"gate!"}));
    EXPECT_EQ(ValueOf<int>(*loaded, "i"), 3);
    EXPECT_EQ(ValueOf<int>(*loaded, "count"), 7);
}

// Pins the exact member names, their order and the defaults. Empty lists are written out rather
// than left away, and a ContextIndex of -1 stands for no context entry. The two roots are written
// without the "Type" wrapper that their children have.
TEST_F(SavedFormTest, ANewTriggerSavesItsEmptyParts)
{
    const Handle<CTriggers> holder = MakeHolder("Door");
    // Built on the stack with the holder as owner, without being added to the holder's own list.
    const Trigger trigger(holder);
    EXPECT_EQ(Json(Trigger::Serialize(trigger)),
              "{\"Name\":\"New Trigger\",\"Events\":[],"
              "\"Conditions\":{\"Text\":\"\",\"Entries\":{\"Values\":[],\"ContextIndex\":-1},\"Children\":[]},"
              "\"Actions\":{\"Text\":\"\",\"Entries\":{\"Values\":[],\"ContextIndex\":-1},\"Actions\":[]}}");
}

// An entry read from a variable saves the variable's name and no "Value", while the type name is
// kept so that a typed value can be made on loading.
TEST_F(SavedFormTest, EntriesSaveWhatTheirUseValueNeeds)
{
    TriggerEntry byVariable(TypeOf<int>());
    SetVariable(byVariable, "count");
    EXPECT_EQ(Json(TriggerEntry::Serialize(byVariable)),
              "{\"Text\":\"\",\"Entries\":{\"Values\":[],\"ContextIndex\":-1},\"TypeName\":\"int\","
              "\"UseValue\":1,\"Variable\":\"count\"}");
    TriggerEntry read;
    ASSERT_TRUE(TriggerEntry::Deserialize(TriggerEntry::Serialize(byVariable), read));
    // No value was saved, yet the entry must come back holding an int, made from "TypeName" alone
    // and starting at 0.
    EXPECT_EQ(read.Value.GetDataType()->GetName(), "int");
    EXPECT_EQ(read.Value.GetValue<int>(), 0);

    // "Value" may stand before or after "UseValue".
    for (const char* form : {"{\"TypeName\":\"int\",\"UseValue\":0,\"Value\":7}",
                             "{\"Value\":7,\"UseValue\":0,\"TypeName\":\"int\"}"})
    {
        // In the second form the 7 comes before its type is known, so reading cannot simply
        // convert members as they arrive.
        TriggerEntry entry;
        ASSERT_TRUE(TriggerEntry::Deserialize(Parse(form), entry)) << form;
        EXPECT_EQ(entry.UseValue, EntryEval::Value) << form;
        EXPECT_EQ(entry.Value.GetValue<int>(), 7) << form;
    }
    // A missing "UseValue" is not an error. The entry keeps -1, which selects no way of
    // evaluating, so it gives an invalid value and an empty text.
    TriggerEntry noUseValue;
    ASSERT_TRUE(TriggerEntry::Deserialize(Parse("{\"TypeName\":\"int\"}"), noUseValue));
    EXPECT_EQ(static_cast<int>(noUseValue.UseValue), -1);
    EXPECT_FALSE(noUseValue.GetValue(nullptr).IsValid());
    EXPECT_EQ(noUseValue.ToString(), "");
}

// Separates a missing member, which leaves the object as it was, from an empty one, which clears
// it.
TEST_F(SavedFormTest, EntriesAreReplacedOnlyWhenTheFormListsThem)
{
    // As for any registered collection, a form without "Values" keeps the entries
    // (and a missing "ContextIndex" the index); an empty list empties them.
    TriggerAction* action = Bound("CTriggerProbe", "AddToTotal");
    // The bound action starts with two entries; the first form must leave both in place.
    ASSERT_EQ(action->Entries.Values.size(), 2u);
    // Changes the text and the index, but has no "Values".
    ASSERT_TRUE(TriggerObject::Deserialize(Parse(R"({"Text":"Add","Entries":{"ContextIndex":1}})"), *action));
    EXPECT_EQ(action->Entries.Values.size(), 2u);
    EXPECT_EQ(action->Entries.ContextIndex, 1);
    EXPECT_EQ(action->Text.Text, "Add");
    // Here the list is given and the index is not, so the entries go while ContextIndex stays at
    // the 1 set by the form before.
    ASSERT_TRUE(TriggerObject::Deserialize(Parse(R"({"Entries":{"Values":[]}})"), *action));
    EXPECT_TRUE(action->Entries.Values.empty());
    EXPECT_EQ(action->Entries.ContextIndex, 1);
    // This action was never appended to a trigger, so the test owns it and has to destroy it.
    New::Destroy(action);
}

// ---- malformed forms --------------------------------------------------------------

const char* const k_EmptyObject = R"("Text":"","Entries":{"Values":[],"ContextIndex":-1})";

// Takes members as bare text without braces. They must not be empty or end in a comma, because
// ",\"Actions\":" is put right after them; children must be a complete JSON array.
std::string ActionForm(const std::string& members, const std::string& children = "[]")
{
    return "{" + members + ",\"Actions\":" + children + "}";
}

// Takes actions as a whole object, but events and conditions as arrays, since the root condition
// around the latter is written here. The name goes in unescaped, so it must not contain quotes or
// backslashes.
std::string TriggerForm(const std::string& name, const std::string& actions, const std::string& events = "[]",
                        const std::string& conditions = "[]")
{
    return "{\"Name\":\"" + name + "\",\"Events\":" + events + ",\"Conditions\":{" + k_EmptyObject +
           ",\"Children\":" + conditions + "},\"Actions\":" + actions + "}";
}

// Gives an array with one child. The wrapper's second member is "Action"; children of a condition
// use "Condition" instead, so their case writes the wrapper by hand.
std::string ChildAction(const std::string& type, const std::string& form)
{
    return "[{\"Type\":\"" + type + "\",\"Action\":" + form + "}]";
}

// The entry text lands inside the "Values" array, so two entries joined by a comma also fit. The
// case with too many entries uses that.
std::string RecordAction(const std::string& entry)
{
    return ActionForm(R"("ClassName":"TriggerTestFunctions","FieldName":"Record","Text":"Record {0:int}",)"
                      R"("Entries":{"Values":[)" +
                      entry + R"(],"ContextIndex":-1})");
}

// A constant int of 5, the type that Record takes. The same 5 is what the good trigger must record
// when it runs.
const std::string k_GoodEntry = std::string("{") + k_EmptyObject + R"(,"TypeName":"int","UseValue":0,"Value":5})";

// Puts the good trigger at index 0 and the bad one at index 1, which is why the expected places
// start with Triggers[1]. The variable "kept" shows that a refused trigger does not cost the
// component its variables.
std::string WithGood(const std::string& bad)
{
    const std::string good =
        TriggerForm("Good", ActionForm(k_EmptyObject, ChildAction("TriggerAction", RecordAction(k_GoodEntry))),
                    R"([{"Enum":"TestEvents","Id":"Door Opened"}])");
    return R"({"Enabled":true,"Variables":[{"Name":"kept","Type":"int","Data":4}],"Triggers":[)" + good + "," + bad +
           "]}";
}

// Name becomes part of the test name, so it must be unique and hold only letters and digits. Where
// is the expected place without the colon that follows it in the message.
struct MalformedCase
{
    const char* Name;
    std::string Form;
    std::string Where;
};

// A place reads as trigger, path in the tree, then the member refused. The path gains ".Action"
// only once a child's own form is entered: an unknown type stops at Actions.Actions[0] / Type,
// while an unknown class inside that child is at Actions.Actions[0].Action / ClassName.
std::vector<MalformedCase> MalformedTriggers()
{
    // A std::string is needed because the cases put literals in front of it with +, which two
    // character pointers do not allow.
    const std::string root = k_EmptyObject;
    // Entries that are well formed but do not fit the function, by number or by type, are reported
    // on Entries as a whole; an entry that cannot be read itself is named as Entries.Values[0].
    // The last form lacks "Conditions" as well as "Actions", but only "Actions" is to be reported.
    return {
        {"UnknownActionType", TriggerForm("Bad", ActionForm(root, ChildAction("NoSuchAction", ActionForm(root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0] / Type"},
        {"TypeIsNoAction", TriggerForm("Bad", ActionForm(root, ChildAction("Vector3", ActionForm(root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0] / Type"},
        {"ActionWithoutDefaultConstructor",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerNoDefaultAction", ActionForm(root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0] / Type"},
        {"NestedUnknownType",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerIfAction",
                                                         ActionForm(root, ChildAction("Nope", ActionForm(root)))))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action.Actions[0] / Type"},
        {"ConditionTypeIsNoCondition",
         TriggerForm("Bad", ActionForm(root), "[]", "[{\"Type\":\"TriggerAction\",\"Condition\":{" + root + "}}]"),
         "Triggers[1] \"Bad\" / Conditions.Children[0] / Type"},
        {"UnknownClass",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction",
                                                         ActionForm(R"("ClassName":"Nope","FieldName":"Run",)" + root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / ClassName"},
        {"UnknownField",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", ActionForm(R"("ClassName":"TriggerMod_int","FieldName":"Nope",)" + root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / FieldName"},
        {"FieldIsNoFunction",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", ActionForm(R"("ClassName":"CTriggerProbe","FieldName":"Total",)" + root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / FieldName"},
        {"FunctionWithoutTriggerAttr",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", ActionForm(R"("ClassName":"TriggerTestFunctions","FieldName":"Hidden",)" + root)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / FieldName"},
        {"EntriesDoNotMatchArguments",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", RecordAction(k_GoodEntry + "," + k_GoodEntry)))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / Entries"},
        {"EntryOfTheWrongType",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", RecordAction(std::string("{") + root + R"(,"TypeName":"float","UseValue":0,"Value":5})")))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / Entries"},
        {"ValueWithoutTypeName",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", RecordAction(std::string("{") + root + R"(,"UseValue":0,"Value":5})")))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action.Entries.Values[0] / TypeName"},
        {"UnknownTypeName",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", RecordAction(std::string("{") + root + R"(,"TypeName":"integer","UseValue":0,"Value":5})")))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action.Entries.Values[0] / TypeName"},
        {"ValueDoesNotConvert",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerAction", RecordAction(std::string("{") + root + R"(,"TypeName":"int","UseValue":0,"Value":"five"})")))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action.Entries.Values[0] / Value"},
        {"UnknownEnum", TriggerForm("Bad", ActionForm(root), R"([{"Enum":"NoEvents","Id":"Door Opened"}])"),
         "Triggers[1] \"Bad\" / Events[0] / Enum"},
        {"UnknownConstant", TriggerForm("Bad", ActionForm(root), R"([{"Enum":"TestEvents","Id":"Door Slammed"}])"),
         "Triggers[1] \"Bad\" / Events[0] / Id"},
        {"ConstantIsNoTriggerEvent", TriggerForm("Bad", ActionForm(root), R"([{"Enum":"TestEvents","Id":"Unmarked"}])"),
         "Triggers[1] \"Bad\" / Events[0] / Id"},
        {"ActionFormWithoutActions",
         TriggerForm("Bad", ActionForm(root, ChildAction("TriggerIfAction", std::string("{") + root + "}"))),
         "Triggers[1] \"Bad\" / Actions.Actions[0].Action / Actions"},
        {"TriggerWithoutActions", R"({"Name":"Bad","Events":[]})", "Triggers[1] \"Bad\" / Actions"},
    };
}

// The fixture is already a test class, so the parameter comes in through WithParamInterface rather
// than through a second test base.
class MalformedTriggerTest : public SavedFormTest, public ::testing::WithParamInterface<MalformedCase>
{
};

// Each case must cost exactly its own trigger: one message, and everything else loaded and able to
// run.
TEST_P(MalformedTriggerTest, RefusesTheTriggerSayingWhereAndLoadsTheRest)
{
    const MalformedCase& test = GetParam();
    Handle<CTriggers> holder;
    const std::string output = Load(WithGood(test.Form), holder);
    EXPECT_NE(output.find("entity 'Door'"), std::string::npos) << output;
    // The added colon makes the match end where the place ends, so a longer path that merely
    // begins the same way does not pass.
    EXPECT_NE(output.find(test.Where + ":"), std::string::npos) << output;
    // One line break means one message. A refusal deep in the tree must not be repeated by each
    // level above it.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    ASSERT_EQ(holder->GetTriggers().size(), 1u);
    Trigger& good = *holder->GetTriggers()[0];
    EXPECT_EQ(good.Name, "Good");
    ASSERT_EQ(good.RootAction.Actions.size(), 1u);
    // Running the good trigger shows that it is complete, not just present: its constant 5 has to
    // reach Record.
    good.Run(nullptr, false);
    EXPECT_EQ(TriggerTestFunctions::Recorded, (std::vector<int>{5}));
    EXPECT_EQ(ValueOf<int>(*holder, "kept"), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedTriggerTest, ::testing::ValuesIn(MalformedTriggers()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Variables are refused one at a time too: "b" for its type, "c" for its data. Both stand before
// "d", so reading has to go on after a refusal.
TEST_F(SavedFormTest, MalformedVariablesAreRefusedAlone)
{
    const std::string form = R"({"Variables":[
        {"Name":"a","Type":"int","Data":1},
        {"Name":"b","Type":"integer","Data":2},
        {"Name":"c","Type":"int","Data":"three"},
        {"Name":"d","Type":"string","Data":"four"}],"Triggers":[]})";
    Handle<CTriggers> holder;
    const std::string output = Load(form, holder);
    EXPECT_NE(output.find("Variables[1] \"b\" / Type:"), std::string::npos) << output;
    // The index is the position in the form: "c" is still 2 although "b" before it was refused.
    EXPECT_NE(output.find("Variables[2] \"c\" / Data:"), std::string::npos) << output;
    // Two accepted variables, "a" and "d", and the four the holder has besides.
    ASSERT_EQ(holder->GetVariables().size(), 6u);
    EXPECT_EQ(ValueOf<int>(*holder, "a"), 1);
    EXPECT_EQ(ValueOf<std::string>(*holder, "d"), "four");
    EXPECT_EQ(holder->GetVariable("b"), nullptr);
    EXPECT_EQ(holder->GetVariable("c"), nullptr);
}

// Loads through Core::LoadScene, so the message has to gather its file, space and entity from the
// levels around the component.
TEST_F(SavedFormTest, ASceneFileNamesTheFileInItsMessages)
{
    const std::string path = ::testing::TempDir() + "trigger_saved_form_test.scene";
    {
        // The inner scope closes the stream, which flushes the text to disk before the scene is
        // loaded.
        std::ofstream file(path);
        file << R"({"Resources":{"Model":[]},"Spaces":{"Level":{"Entities":[{"__serialized":{"EntityName":"Gate","EntityId":"00000000-0000-0000-0000-0000000000e1"},"__object":{"Components":[{"__serialized":{"ComponentId":"00000000-0000-0000-0000-0000000000c1","ComponentType":"CTriggers"},"__object":)"
             << WithGood(TriggerForm("Bad", ActionForm(k_EmptyObject, ChildAction("Nope", ActionForm(k_EmptyObject)))))
             << "}]}}]}},\"Systems\":{}}";
    }
    testing::internal::CaptureStdout();
    const bool loaded = Core::LoadScene(path.c_str());
    const std::string output = testing::internal::GetCapturedStdout();
    // Removed before the first assertion that can leave the test, so a failure does not leave the
    // file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(loaded) << output;
    // The outer levels are listed first, separated by commas, and the place inside the component
    // follows the colon.
    EXPECT_NE(output.find("file '" + path + "', space 'Level', entity 'Gate': Triggers[1] \"Bad\" / "
                          "Actions.Actions[0] / Type:"),
              std::string::npos)
        << output;
    UniqueId gateId;
    // The same id as in the text above; the entity is looked up by it rather than by name.
    ASSERT_TRUE(gateId.FromString("00000000-0000-0000-0000-0000000000e1"));
    const Handle<Entity> gate = Core::GetSpace("Level")->GetEntity(gateId);
    ASSERT_TRUE(gate.IsValid());
    const Handle<CTriggers> holder = gate->GetComponent<CTriggers>();
    ASSERT_TRUE(holder.IsValid());
    ASSERT_EQ(holder->GetTriggers().size(), 1u);
    EXPECT_EQ(holder->GetTriggers()[0]->Owner.Get(), holder.Get());
    // The file name must be gone once loading ends, or messages from later reads would name this
    // file.
    EXPECT_TRUE(ReadingContext::Get(ReadingContext::rc_File).empty());
}
// An archetype belongs to no space, so its message goes from the file straight to the entity.
TEST_F(SavedFormTest, AnArchetypeFileNamesTheFileAndEntityInItsMessages)
{
    const std::string path = ::testing::TempDir() + "trigger_saved_form_test.archetype";
    {
        std::ofstream file(path);
        file << R"({"Name":"Gate","Tags":{"Tags":[]},"Components":[{"__serialized":{"ComponentId":"00000000-0000-0000-0000-0000000000c1","ComponentType":"CTriggers"},"__object":)"
             << WithGood(TriggerForm("Bad", ActionForm(k_EmptyObject, ChildAction("Nope", ActionForm(k_EmptyObject)))))
             << "}]}";
    }
    // The registry is shared by the whole process. The test starts it only if nobody has, and at
    // the end shuts it down only in that case.
    const bool registryWasUp = Resources::IsInitialized();
    if (!registryWasUp)
        Resources::Initialize(::testing::TempDir());
    CoreResourceProvider provider;
    provider.Initialize();
    testing::internal::CaptureStdout();
    const Handle<Archetype> archetype = Resources::Load<Archetype>(path, "Gate", true, UniqueId::Generate());
    const std::string output = testing::internal::GetCapturedStdout();
    // As with the scene, the file goes before any assertion can end the test.
    std::remove(path.c_str());
    ASSERT_TRUE(archetype.IsValid()) << output;
    EXPECT_NE(output.find("file '" + path + "', entity 'Gate': Triggers[1] \"Bad\" / Actions.Actions[0] / Type:"),
              std::string::npos)
        << output;
    const Handle<CTriggers> holder = archetype->GetComponent<CTriggers>();
    ASSERT_TRUE(holder.IsValid());
    ASSERT_EQ(holder->GetTriggers().size(), 1u);
    EXPECT_EQ(holder->GetTriggers()[0]->Owner.Get(), holder.Get());

    // An entity made from the archetype runs triggers of its own.
    const Handle<Entity> made = space->AddEntity(*archetype, "Made", UniqueId::Generate());
    const Handle<CTriggers> madeHolder = made->GetComponent<CTriggers>();
    ASSERT_EQ(madeHolder->GetTriggers().size(), 1u);
    // Each trigger points back at its component, so a copy must be given the new one; keeping the
    // archetype's owner would make it act on the archetype.
    EXPECT_EQ(madeHolder->GetTriggers()[0]->Owner.Get(), madeHolder.Get());
    if (!registryWasUp)
        Resources::Uninitialize();
}
} // namespace
} // namespace Vireo::Test
