/*
 * Checks how a CTriggers component keeps its variable and trigger lists through saving, loading,
 * copying and edits made by way of reflection. The built-in variables hold indices 0 to 3, so
 * anything a test adds or loads starts at index 4, and the size checks count from there. The
 * fixture starts reflection and Core before each test, because the holders live on entities in its
 * space. Loading tests feed an Object form to Deserialize and then look at the lists, the owner of
 * each trigger and, where a message matters, the captured standard output.
 */
#include <gtest/gtest.h>

#include "Core/Triggers/Core_TriggerSetAction.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/Serialization.h"
#include "TriggerFixture.h"
#include "Util/JSONSerializer.h"

namespace Vireo::Test
{
namespace
{
class TriggerHolderTest : public TriggerFixture
{
protected:
    // Conversion failure is recorded as a non-fatal test failure, so the caller still gets back
    // whatever text holds and its own comparison runs as well.
    static std::string Json(const Object& object)
    {
        std::string text;
        EXPECT_TRUE(JSONSerializer::SerializeObjectToString(object, text, true));
        return text;
    }
    // Finds the collection through the reflected class, so erasing and inserting go through the
    // registered accessors and not straight to the component's vectors.
    static Handle<MemberCollection> Collection(const char* name)
    {
        return Reflection::GetType("CTriggers").DynamicCast<Class>()->GetMemberCollection(name);
    }
};

TEST_F(TriggerHolderTest, ANewComponentHasTheFourBuiltIns)
{
    const CTriggers holder;
    const char* const names[] = {"This", "Owner", "Parent", "Space"};
    const char* const types[] = {"Handle<CTriggers>", "Handle<Entity>", "Handle<Entity>", "Handle<Space>"};
    ASSERT_EQ(holder.GetVariables().size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        const TriggerVariable& variable = holder.GetVariables()[i];
        EXPECT_EQ(variable.Name, names[i]);
        EXPECT_EQ(variable.Type->GetName(), types[i]);
        // The declared type and the type of the stored value are kept separately, so both are
        // compared with the same name.
        EXPECT_EQ(variable.Data.GetDataType()->GetName(), types[i]);
        EXPECT_TRUE(variable.IsBuiltIn);
        EXPECT_TRUE(variable.IsReadOnly);
        EXPECT_FALSE(variable.IsSaved);
    }
    EXPECT_TRUE(holder.GetTriggers().empty());
    // The component itself was declared const, so lookup may only be used for reading; a write
    // through it would be undefined behaviour.
    CTriggers& lookup = const_cast<CTriggers&>(holder);
    EXPECT_EQ(lookup.GetVariable("Space"), &lookup.GetVariables()[3]);
    // Lookup compares names exactly: case and a trailing space both count, and an unknown name
    // gives null.
    EXPECT_EQ(lookup.GetVariable("this"), nullptr);
    EXPECT_EQ(lookup.GetVariable("Unnamed"), nullptr);
    EXPECT_EQ(lookup.GetVariable("Owner "), nullptr);
}

TEST_F(TriggerHolderTest, ANewComponentSavesEmptyLists)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    // The built-ins have IsSaved false and so are missing from the form. Comparing the whole text
    // also fixes the order of the members.
    EXPECT_EQ(Json(CTriggers::Serialize(*holder)), "{\"Enabled\":true,\"Variables\":[],\"Triggers\":[]}");
}

TEST_F(TriggerHolderTest, OneVariableAndTwoTriggersLoadAfterTheBuiltIns)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    AddVariable(*holder, "score", 12);
    holder->CreateTrigger()->Name = "First";
    holder->CreateTrigger()->Name = "Second";
    const Object saved = CTriggers::Serialize(*holder);
    const std::string text = Json(saved);
    // Memory holds five variables at this point, but just score is saved.
    EXPECT_EQ(saved.FindChild("Variables")->GetValue().GetArraySize(), 1u);
    EXPECT_EQ(saved.FindChild("Triggers")->GetValue().GetArraySize(), 2u);

    const Handle<CTriggers> loaded = MakeHolder("Loaded");
    // The target already has its four built-ins and loading appends to them: 4 + 1 gives 5, with
    // score at index 4.
    ASSERT_TRUE(CTriggers::Deserialize(saved, *loaded));
    ASSERT_EQ(loaded->GetVariables().size(), 5u);
    const TriggerVariable& score = loaded->GetVariables()[4];
    EXPECT_EQ(score.Name, "score");
    EXPECT_TRUE(score.IsSaved);
    EXPECT_FALSE(score.IsReadOnly);
    EXPECT_FALSE(score.IsBuiltIn);
    ASSERT_EQ(loaded->GetTriggers().size(), 2u);
    EXPECT_EQ(loaded->GetTriggers()[0]->Name, "First");
    EXPECT_EQ(loaded->GetTriggers()[1]->Name, "Second");
    // The owner has to be the component that was loaded into, not the one the form was saved from.
    for (const Trigger* trigger : loaded->GetTriggers())
        EXPECT_EQ(trigger->Owner.Get(), loaded.Get());
    // Saving the loaded component must give the same text, which also covers values not compared
    // one by one above.
    EXPECT_EQ(Json(CTriggers::Serialize(*loaded)), text);
}

TEST_F(TriggerHolderTest, AStoredOwnerDoesNotHideTheBuiltIn)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    Object form;
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(
        form, R"({"Variables":[{"Name":"Owner","Type":"int","Data":3}],"Triggers":[]})"));
    ASSERT_TRUE(CTriggers::Deserialize(form, *holder));
    // The stored variable is kept at index 4, so the name Owner now occurs twice, and lookup must
    // still return the built-in at index 1.
    ASSERT_EQ(holder->GetVariables().size(), 5u);
    EXPECT_EQ(holder->GetVariable("Owner"), &holder->GetVariables()[1]);
    EXPECT_TRUE(holder->GetVariable("Owner")->IsBuiltIn);
}

TEST_F(TriggerHolderTest, MissingListsReadAsEmpty)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    // Output is captured because absent lists must load silently, not just successfully.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CTriggers::Deserialize(Object(ot_Composition), *holder));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(holder->GetVariables().size(), 4u);
    EXPECT_TRUE(holder->GetTriggers().empty());
}

TEST_F(TriggerHolderTest, AFormThatIsNoObjectIsRefused)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    testing::internal::CaptureStdout();
    // The array form is refused as a whole: the message names the entity and the variable list
    // keeps its four built-ins.
    EXPECT_FALSE(CTriggers::Deserialize(Object(ot_Array), *holder));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("entity 'Holder'"), std::string::npos) << output;
    EXPECT_EQ(holder->GetVariables().size(), 4u);
}

TEST_F(TriggerHolderTest, WithoutAnEntityTheVariablesLoadAndTheTriggersAreSkipped)
{
    // Built directly and not through MakeHolder, so the component belongs to no entity.
    CTriggers holder;
    Object form;
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(
        form, R"({"Variables":[{"Name":"n","Type":"int","Data":3}],"Triggers":[{"Name":"T","Events":[],)"
              R"("Actions":{"Text":"","Actions":[]}}]})"));
    testing::internal::CaptureStdout();
    // Loading still reports success although the trigger is dropped; the printed message is the
    // sign that something was skipped.
    EXPECT_TRUE(CTriggers::Deserialize(form, holder));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("no entity"), std::string::npos) << output;
    EXPECT_EQ(holder.GetVariables().size(), 5u);
    EXPECT_TRUE(holder.GetTriggers().empty());
}

TEST_F(TriggerHolderTest, ACopyHasItsOwnVariablesAndTriggersBoundToItself)
{
    const Handle<CTriggers> source = MakeHolder("Source");
    AddVariable(*source, "n", 1);
    // The two triggers set n to 10 and 20. The final value therefore shows which trigger ran, and
    // the holder it appears in shows which component it was bound to. Entry 0 names the variable
    // and entry 1 gives the new value.
    for (int value : {1, 2})
    {
        Trigger* trigger = source->CreateTrigger();
        auto* set = New::Construct<TriggerSetAction>(New::EngineAllocator());
        SetVariable(set->Entries.Values[0], "n");
        SetConstant(set->Entries.Values[1], value * 10);
        Append(*trigger, set);
    }
    // Adding an entity from an existing one copies its components, and that is the route by which
    // the triggers are copied here.
    const Handle<Entity> copyEntity = space->AddEntity(*source->GetOwner(), "Copy", UniqueId::Generate());
    ASSERT_TRUE(copyEntity.IsValid());
    const Handle<CTriggers> copy = copyEntity->GetComponent<CTriggers>();
    ASSERT_TRUE(copy.IsValid());
    ASSERT_EQ(copy->GetTriggers().size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(copy->GetTriggers()[i], source->GetTriggers()[i]);
        EXPECT_EQ(copy->GetTriggers()[i]->Owner.Get(), copy.Get());
    }
    // Index 1 is the trigger that assigns 2 * 10, so the copy's n becomes 20. Had the copied
    // action still pointed at the source, the source's n would have changed from 1.
    copy->GetTriggers()[1]->Run(nullptr, false);
    EXPECT_EQ(ValueOf<int>(*copy, "n"), 20);
    EXPECT_EQ(ValueOf<int>(*source, "n"), 1);
}

TEST_F(TriggerHolderTest, TheCollectionsEraseTriggersButNotBuiltIns)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    for (const char* name : {"A", "B", "C"})
        holder->CreateTrigger()->Name = name;
    const Handle<MemberCollection> triggers = Collection("Triggers");
    EnumerableIterator position = triggers->Begin(RefVariant(*holder));
    EXPECT_EQ(position.GetElement().GetDataType()->GetName(), "Trigger");
    // Keep the iterator that Erase returns: with A gone it stands on B, as the last check of this
    // block shows.
    position = triggers->Erase(RefVariant(*holder), position);
    ASSERT_EQ(holder->GetTriggers().size(), 2u);
    EXPECT_EQ(holder->GetTriggers()[0]->Name, "B");
    EXPECT_EQ(holder->GetTriggers()[1]->Name, "C");
    EXPECT_EQ(position.GetElement().GetValue<Trigger>().Name, "B");

    // Inserting takes a copy, bound to this component.
    const Trigger outside{Handle<CTriggers>()};
    triggers->Insert(RefVariant(*holder), triggers->End(RefVariant(*holder)), RefVariant(outside));
    ASSERT_EQ(holder->GetTriggers().size(), 3u);
    // The outside trigger was made with a null owner, so this owner can only have been set by the
    // insertion.
    EXPECT_EQ(holder->GetTriggers()[2]->Owner.Get(), holder.Get());

    AddVariable(*holder, "mine", 1);
    const Handle<MemberCollection> variables = Collection("Variables");
    // Begin is the built-in This. Erasing it must change nothing, so the four built-ins and mine
    // still make 5.
    variables->Erase(RefVariant(*holder), variables->Begin(RefVariant(*holder)));
    EXPECT_EQ(holder->GetVariables().size(), 5u);
    EnumerableIterator mine = variables->Begin(RefVariant(*holder));
    // Four steps lead from index 0 past the built-ins to mine at index 4.
    for (int i = 0; i < 4; ++i)
        ++mine;
    variables->Erase(RefVariant(*holder), mine);
    EXPECT_EQ(holder->GetVariables().size(), 4u);
    EXPECT_EQ(holder->GetVariable("mine"), nullptr);
}
} // namespace
} // namespace Vireo::Test
