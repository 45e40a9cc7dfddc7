/*
 * Looks the trigger types up by their reflected names and checks that what the reflection system
 * reports and does agrees with the C++ objects themselves. A case typically takes a class handle
 * from ClassNamed, then builds, copies, reads, writes or calls through it, and compares the result
 * with a direct access to the same object. TriggerFixture supplies the holders and the bound
 * actions and conditions. Names are compared as plain strings, so renaming a registered type,
 * property or function has to be followed here.
 */
#include <gtest/gtest.h>

#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_ComplexText.h"
#include "Core/Triggers/Core_TriggerCondition.h"
#include "Core/Triggers/Core_TriggerIfAction.h"
#include "Core/Triggers/Core_TriggerRootCondition.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"
#include "TriggerFixture.h"

namespace Vireo::Test
{
namespace
{
class RegistrationTest : public TriggerFixture
{
protected:
    // The cast keeps only reflected classes, which is why the enum case does its own lookup with a
    // cast to Enum. Cases that use the result without checking it rely on the name being
    // registered.
    static Handle<Class> ClassNamed(const std::string& name) { return Reflection::GetType(name).DynamicCast<Class>(); }
};

// Each name must belong to a class derived from TriggerAction, because the check downcasts the new
// object without a runtime test. A condition kind belongs in the second list.
const char* const k_ActionKinds[] = {"TriggerAction",    "TriggerRootAction", "TriggerIfAction",
                                     "TriggerForAction", "TriggerSetAction",  "TriggerSetOnAction"};
const char* const k_ConditionKinds[] = {"TriggerCondition", "TriggerRootCondition"};

TEST_F(RegistrationTest, EveryKindIsBuiltByNameAndCopiedAsItself)
{
    // The second argument is a null pointer that is never read; only its static type matters, as
    // it tells the lambda which base class to use. A failed ASSERT leaves the lambda alone, so the
    // loops still go on to the next name.
    const auto check = [](const char* name, auto* kind) {
        using Base = std::remove_pointer_t<decltype(kind)>;
        SCOPED_TRACE(name);
        const Handle<Class> type = ClassNamed(name);
        ASSERT_TRUE(type.IsValid());
        TriggerObject* made = TriggerObject::ConstructUsingType(type);
        ASSERT_NE(made, nullptr);
        Base* object = static_cast<Base*>(made);
        // The object is held through its base, so this compares the kind it reports for itself
        // with the kind that was asked for.
        EXPECT_EQ(object->GetType().Get(), type.Get());

        const Handle<Constructor> copy = type->GetCopyConstructor();
        ASSERT_TRUE(copy.IsValid());
        // The reflected copy constructor builds into memory the caller provides. The size comes
        // from the type, not from sizeof(Base), because a derived kind may be larger than its
        // base.
        void* memory = New::Allocate(New::EngineAllocator(), type->GetSize());
        ASSERT_TRUE(copy->Construct(Arguments(RefVariant(*object)), memory));
        // A void pointer says nothing about what it points to, so the type is passed along to get
        // from the built object to its Base part.
        Base* copied = VariantCast<Base>(memory, type);
        EXPECT_EQ(copied->GetType().Get(), type.Get());
        New::Destroy(copied);
        New::Destroy(object);
    };
    for (const char* name : k_ActionKinds)
        check(name, static_cast<TriggerAction*>(nullptr));
    for (const char* name : k_ConditionKinds)
        check(name, static_cast<TriggerCondition*>(nullptr));
}

TEST_F(RegistrationTest, TriggersCanBeCopiedButNotMadeFromNothing)
{
    const Handle<Class> type = ClassNamed("Trigger");
    ASSERT_TRUE(type.IsValid());
    // Without a default constructor, building by type has to give null. The last check asks the
    // same of an empty type handle.
    EXPECT_FALSE(type->GetDefaultConstructor().IsValid());
    EXPECT_TRUE(type->GetCopyConstructor().IsValid());
    EXPECT_EQ(TriggerObject::ConstructUsingType(type), nullptr);
    EXPECT_EQ(TriggerObject::ConstructUsingType(Handle<Primitive>()), nullptr);
}

TEST_F(RegistrationTest, RootPartsOfATriggerReadAsTheirOwnKinds)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    Trigger* trigger = holder->CreateTrigger();
    const Handle<Class> type = ClassNamed("Trigger");
    // The type name is taken from the value that was read, so a root handed out as a plain
    // condition or action would fail here.
    EXPECT_EQ(type->GetMemberProperty("RootCondition")->Get(RefVariant(*trigger)).GetDataType()->GetName(),
              "TriggerRootCondition");
    EXPECT_EQ(type->GetMemberProperty("RootAction")->Get(RefVariant(*trigger)).GetDataType()->GetName(),
              "TriggerRootAction");
    EXPECT_EQ(type->GetMemberProperty("Name")->Get(RefVariant(*trigger)).GetValue<std::string>(), "New Trigger");
}

TEST_F(RegistrationTest, EntryEvalConstants)
{
    const Handle<Enum> type = Reflection::GetType("EntryEval").DynamicCast<Enum>();
    ASSERT_TRUE(type.IsValid());
    EXPECT_EQ(type->GetSize(), 4u);
    // The numbers are tied to the names: 0 is Value, 1 is Variable and 2 is Function. One past the
    // last, 3, must give an invalid handle and not a neighbouring constant.
    EXPECT_EQ(type->GetConstantByIntegralValue(1)->GetName(), "Variable");
    EXPECT_EQ(type->GetConstantByIntegralValue(0)->GetName(), "Value");
    EXPECT_EQ(type->GetConstantByIntegralValue(2)->GetName(), "Function");
    EXPECT_FALSE(type->GetConstantByIntegralValue(3).IsValid());
}

TEST_F(RegistrationTest, RunByNameRunsTheKindsOwnRun)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    Trigger* trigger = holder->CreateTrigger();
    auto* branch = New::Construct<TriggerIfAction>(New::EngineAllocator());
    // The branch runs its children only if its first entry is true, so a recorded 3 proves that
    // the condition was read and the child was run.
    SetConstant(branch->Entries.Values[0], true);
    Append(*trigger, branch);
    TriggerAction* record = Bound("TriggerTestFunctions", "Record");
    SetConstant(record->Entries.Values[0], 3);
    AppendChild(*branch, record);

    const Handle<MemberFunction> run = ClassNamed("TriggerIfAction")->GetMemberFunction("Run", true);
    ASSERT_TRUE(run.IsValid());
    // The object the function is called on does not count as an argument; the event is the only
    // one.
    EXPECT_EQ(run->GetArgumentTypes().size(), 1u);
    EXPECT_EQ(run->GetArgumentTypes()[0]->GetName(), "Event");
    EXPECT_EQ(run->GetReturnType()->GetName(), "void");
    Event event;
    event.Id = 40;
    event.Channels = 1;
    // The branch is passed as a TriggerAction, so the call also has to get from the base reference
    // to the TriggerIfAction it was looked up for.
    run->Invoke(Arguments(RefVariant(event)), RefVariant(*static_cast<TriggerAction*>(branch)));
    EXPECT_EQ(TriggerTestFunctions::Recorded, (std::vector<int>{3}));
}

TEST_F(RegistrationTest, EvaluateByNameIsTheConditionsOwnNotTheRoots)
{
    // With no children the root holds; as a plain condition it calls nothing and does not.
    TriggerRootCondition root;
    // A direct call on the same object gives true, so the false expected below can only come from
    // calling through the reflected name.
    ASSERT_TRUE(root.Evaluate(nullptr));
    const Handle<MemberFunction> evaluate = ClassNamed("TriggerRootCondition")->GetMemberFunction("Evaluate", true);
    ASSERT_TRUE(evaluate.IsValid());
    EXPECT_EQ(evaluate->GetReturnType()->GetName(), "bool");
    Event event;
    const ValVariant result = evaluate->Invoke(Arguments(RefVariant(event)), RefVariant(root));
    ASSERT_TRUE(result.IsValid());
    EXPECT_FALSE(result.GetValue<bool>());

    // The same function handle is now used on a plain condition bound to Truth with a constant
    // true. It gives true, so the false above is not simply what every reflected call returns.
    TriggerCondition* truth = Bound<TriggerCondition>("TriggerTestFunctions", "Truth");
    SetConstant(truth->Entries.Values[0], true);
    EXPECT_TRUE(evaluate->Invoke(Arguments(RefVariant(event)), RefVariant(*truth)).GetValue<bool>());
    // This condition was never added to a trigger, so the test has to destroy it.
    New::Destroy(truth);
}

TEST_F(RegistrationTest, DefaultsAndWholeValueProperties)
{
    const TriggerEntryCollection collection;
    const Handle<Class> collectionType = ClassNamed("TriggerEntryCollection");
    EXPECT_EQ(collectionType->GetMemberProperty("ContextIndex")->Get(RefVariant(collection)).GetValue<int>(), -1);
    const Handle<MemberCollection> values = collectionType->GetMemberCollection("Values");
    EXPECT_TRUE(values->Begin(RefVariant(collection)) == values->End(RefVariant(collection)));

    const ComplexTextEntry piece;
    const Handle<Class> pieceType = ClassNamed("ComplexTextEntry");
    // Index is unsigned, so its default is the value that -1 wraps to in 32 bits.
    EXPECT_EQ(pieceType->GetMemberProperty("Index")->Get(RefVariant(piece)).GetValue<unsigned>(), 0xFFFFFFFFu);
    EXPECT_FALSE(pieceType->GetMemberProperty("IsContext")->Get(RefVariant(piece)).GetValue<bool>());

    // "Entries" replaces both the entries and the context index.
    TriggerAction action;
    TriggerEntryCollection assigned;
    assigned.Values.resize(3);
    // With three values, 2 is the last position. Both numbers differ from the defaults, so a
    // property that set only one part would be noticed.
    assigned.ContextIndex = 2;
    const Handle<MemberProperty> entries = ClassNamed("TriggerAction")->GetMemberProperty("Entries", true);
    ASSERT_TRUE(entries->Set(RefVariant(action), RefVariant(assigned)));
    EXPECT_EQ(action.Entries.Values.size(), 3u);
    EXPECT_EQ(action.Entries.ContextIndex, 2);

    // Erasing the last event gives the new end.
    const Handle<CTriggers> holder = MakeHolder("Holder");
    Trigger* trigger = holder->CreateTrigger();
    trigger->Events.resize(2);
    const Handle<MemberCollection> events = ClassNamed("Trigger")->GetMemberCollection("Events");
    // Stepping once from the beginning of two events reaches the last one. The end is asked for
    // again after the erase, because an end taken earlier would no longer be valid.
    EnumerableIterator last = events->Begin(RefVariant(*trigger));
    ++last;
    const EnumerableIterator after = events->Erase(RefVariant(*trigger), last);
    EXPECT_TRUE(after == events->End(RefVariant(*trigger)));
    EXPECT_EQ(trigger->Events.size(), 1u);
}

TEST_F(RegistrationTest, TheSerializerIsAttachedOnce)
{
    const Handle<Class> type = ClassNamed("TriggerSetAction");
    using Serializer = TypeSerializerAttr<TriggerAction, &TriggerAction::Serialize, &TriggerAction::Deserialize>;
    // Adding the serializer again must be refused, as the type already has it. The functions are
    // those of TriggerAction although the type is a derived kind.
    EXPECT_FALSE(type->AddAttribute<Serializer>());
    std::size_t serializers = 0;
    // Attributes are matched by the hash of the serializer interface, so a serializer made from
    // other functions would be counted as well.
    for (const Handle<Attribute>& attribute : type->GetAttributes())
        serializers += attribute->GetTypeHash() == ITypeSerializerAttr::i_AttributeHash() ? 1 : 0;
    EXPECT_EQ(serializers, 1u);
}

TEST_F(RegistrationTest, PointerResultsAreTypedByThePointee)
{
    const Handle<CTriggers> holder = MakeHolder("Holder");
    const Handle<MemberFunction> get = ClassNamed("CTriggers")->GetMemberFunction("GetVariable");
    ASSERT_TRUE(get.IsValid());
    EXPECT_EQ(get->GetReturnType()->GetName(), "TriggerVariable");
    const ValVariant found = get->Invoke(Arguments(ValVariant(std::string("Owner"))), RefVariant(*holder));
    ASSERT_TRUE(found.IsValid());
    EXPECT_EQ(found.GetQualifier().Indirection, 3u);
    EXPECT_EQ(found.GetDataType()->GetName(), "TriggerVariable");
    // The result carries the address of the holder's own variable, the same one a direct call
    // returns, and not a copy of it.
    EXPECT_EQ(found.GetObject(), holder->GetVariable("Owner"));
    // Names are case sensitive: "owner" does not find "Owner", and the result then holds a null
    // object.
    const ValVariant none = get->Invoke(Arguments(ValVariant(std::string("owner"))), RefVariant(*holder));
    EXPECT_EQ(none.GetObject(), nullptr);
    EXPECT_EQ(get->GetAttribute<TriggerAttr>()->Text, "get {0:variable} from {c:ctriggers}");
    EXPECT_EQ(get->GetAttribute<TriggerAttr>()->Category, "Triggers");
}
} // namespace
} // namespace Vireo::Test
