/*
 * Registers a few small types with the reflection system and then works with them through the
 * records this creates. The VIREO_REGISTER_TYPE bodies describe each type; the tests fetch its
 * class or enum with KindOf, look fields up by name, and pass objects and values in as variants,
 * where a RefVariant refers to an existing object and a ValVariant holds a value. A request that
 * does not fit is answered with false, an empty variant or an empty handle, not with an exception.
 * The type records are shared by all tests, so whatever one test attaches is still there for the
 * next.
 */
#include "Core/Core_Registration.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

using namespace Vireo;

namespace RegistrationTest
{
struct Widget
{
    float Speed = 1.5f;
    std::vector<int> Values;
    std::set<int> Tags;
    float Elements[16] = {};
    std::array<int, 3> Triple{};

    int GetCount() const { return m_Count; }
    // Turns negative counts into 0, so a test can tell whether a write went through the setter or
    // straight to the member.
    void SetCount(int count) { m_Count = count < 0 ? 0 : count; }
    const std::string& GetLabel() const { return m_Label; }

    // Adds the object's own count, so the result shows that the call reached the right object.
    int Add(int a, int b) const { return a + b + m_Count; }
    void Rename(const std::string& label) { m_Label = label; }
    static float Half(float value) { return value / 2.0f; }

    int m_Count = 3;
    std::string m_Label = "widget";
};

enum class Mode
{
    Off = 0,
    On = 4,
    Both = 5,
    // Shares the value 4 with On, so a lookup by value has two candidates and needs a rule to
    // choose between them.
    Alias = 4,
};

struct PausedSystem
{
};
// Registered with the attribute spellings component and system bodies use.
struct FiledComponent
{
    int Value = 0;
};
struct FiledSystem
{
};

// An iterator larger than any small cell, counting its live copies.
struct BigIterator
{
    std::vector<int>::iterator Position;
    // Makes the object too large to be stored inside a small fixed buffer.
    char Padding[64] = {};
    // Goes up in both constructors and down in the destructor. Assignment leaves it alone, because
    // it neither creates nor ends an object.
    static inline int s_Live = 0;

    BigIterator(std::vector<int>::iterator position) : Position(position) { ++s_Live; }
    BigIterator(const BigIterator& other) : Position(other.Position) { ++s_Live; }
    BigIterator& operator=(const BigIterator&) = default;
    ~BigIterator() { --s_Live; }
    BigIterator& operator++()
    {
        ++Position;
        return *this;
    }
    int& operator*() const { return *Position; }
    bool operator==(const BigIterator& other) const { return Position == other.Position; }
};
struct Bag
{
    std::vector<int> Items;
};
} // namespace RegistrationTest

using RegistrationTest::Widget;

// The calls are made on a modifier for the type. AddValueLifetime supplies the size, the default
// and copy constructors and the destructor that the Constructors test uses; the fields after it
// are found later by the names given here.
VIREO_REGISTER_TYPE(RegistrationTest::Widget, "Widget")
{
    AddValueLifetime();
    AddProperty("Speed", &Widget::Speed);
    AddProperty("Count", &Widget::GetCount, &Widget::SetCount);
    // There is no setter to give, so every write through this property is refused.
    AddReadOnlyProperty("Label", &Widget::GetLabel);
    AddCollection("Values", &Widget::Values);
    AddCollection("Tags", &Widget::Tags);
    AddCollection("Elements", &Widget::Elements);
    AddCollection("Triple", &Widget::Triple);
    AddMemberFunction("Add", &Widget::Add);
    AddMemberFunction("Rename", &Widget::Rename);
    AddStaticFunction("Half", &Widget::Half);
    // Has to follow the registration of Add: the attribute is attached to a field found by name,
    // and an unknown name is refused.
    AddFieldAttribute<TriggerAttr>("Add", "Math", "Add {0:a} and {1:b} to {c:widget}");
}

VIREO_REGISTER_TYPE(RegistrationTest::Mode, "Mode")
{
    AddValueLifetime();
    SetIntegralType<int>();
    AddEnumConstant("Off", RegistrationTest::Mode::Off);
    AddEnumConstant("On", RegistrationTest::Mode::On);
    AddEnumConstant("Both", RegistrationTest::Mode::Both);
    AddEnumConstant("Alias", RegistrationTest::Mode::Alias);
    // The name On is already taken, so this line is refused and On keeps the value 4.
    AddEnumConstant("On", RegistrationTest::Mode::Both);
}

VIREO_REGISTER_TYPE(RegistrationTest::Bag, "Bag")
{
    using RegistrationTest::Bag;
    using RegistrationTest::BigIterator;
    AddValueLifetime();
    // Begin, end, insert and erase for a container whose iterator is a class of its own. Insert
    // and erase return a new iterator because changing the vector can invalidate the one passed
    // in.
    AddCollection<int>(
        "Items", [](Bag& bag) { return BigIterator(bag.Items.begin()); },
        [](Bag& bag) { return BigIterator(bag.Items.end()); },
        [](Bag& bag, BigIterator at, const int& value) { return BigIterator(bag.Items.insert(at.Position, value)); },
        [](Bag& bag, BigIterator at) { return BigIterator(bag.Items.erase(at.Position)); });
}

// Gets a size and a default constructor but no copy constructor, which the Constructors test
// relies on. No attribute is given here either; the tests add them.
VIREO_REGISTER_TYPE(RegistrationTest::PausedSystem, "PausedSystem")
{
    SetSize();
    AddDefaultConstructor();
}

VIREO_REGISTER_TYPE(RegistrationTest::FiledComponent, "FiledComponent")
{
    AddValueLifetime();
    // The true asks for the path to be stored with .h in place of .cpp. FiledSystem below leaves
    // the flag out and keeps its .cpp path.
    AddAttribute<FileAttr, bool>("..\\..\\src\\Core\\Core_CFiled.cpp", true);
    AddProperty("Value", &RegistrationTest::FiledComponent::Value);
}

VIREO_REGISTER_TYPE(RegistrationTest::FiledSystem, "FiledSystem")
{
    SetSize();
    AddDefaultConstructor();
    AddAttribute<FileAttr>("..\\..\\src\\Core\\Core_SFiled.cpp");
    AddAttribute<UpdateWhilePausedAttr>();
}

namespace
{
class RegistrationFixture : public testing::Test
{
protected:
    Handle<Class> m_Class = KindOf<Widget>();
    Widget m_Widget;
    // Refers to m_Widget, so it must be declared after it. Changes made through reflection can be
    // read directly from m_Widget, and the other way round.
    RefVariant m_Object{m_Widget};

    std::vector<RefVariant> Elements(const char* name)
    {
        Handle<MemberCollection> collection = m_Class->GetMemberCollection(name);
        std::vector<RefVariant> elements;
        // The end is taken once, before the loop, so the container must not change during the
        // walk. The collected variants refer to the elements themselves and hold only as long as
        // those stay in place.
        for (EnumerableIterator at = collection->Begin(m_Object), end = collection->End(m_Object); !(at == end); ++at)
            elements.push_back(*at);
        return elements;
    }
    void Insert(const char* name, int value)
    {
        Handle<MemberCollection> collection = m_Class->GetMemberCollection(name);
        // Inserting at the end appends to a vector, is no more than a hint for a set, and does
        // nothing to a fixed array.
        collection->Insert(m_Object, collection->End(m_Object), ValVariant(value));
    }
};
} // namespace

TEST_F(RegistrationFixture, PropertiesReadAndWriteThroughTheirAccessors)
{
    Handle<MemberProperty> speed = m_Class->GetMemberProperty("Speed");
    ASSERT_TRUE(speed.IsValid());
    EXPECT_EQ(speed->GetDataType(), TypeOf<float>());
    EXPECT_FLOAT_EQ(speed->Get(m_Object).GetValue<float>(), 1.5f);
    EXPECT_TRUE(speed->Set(m_Object, ValVariant(4.0f)));
    EXPECT_FLOAT_EQ(m_Widget.Speed, 4.0f);

    // The setter's own rule runs on every write.
    Handle<MemberProperty> count = m_Class->GetMemberProperty("Count");
    // Reports success although the setter stores 0 and not -8: the result tells that the setter
    // was called, not that the value was kept.
    EXPECT_TRUE(count->Set(m_Object, ValVariant(-8)));
    EXPECT_EQ(m_Widget.m_Count, 0);

    // Bound use, as the trigger model and serializers do it.
    count->Bind(m_Object);
    // After Bind neither call names an object, so the bound widget must still be alive when they
    // run.
    EXPECT_TRUE(count->Set(ValVariant(9)));
    EXPECT_EQ(count->Get().GetValue<int>(), 9);
}

TEST_F(RegistrationFixture, WritesAreRefusedForReadOnlyPropertiesAndOtherTypes)
{
    Handle<MemberProperty> label = m_Class->GetMemberProperty("Label");
    EXPECT_TRUE(label->IsReadOnly());
    EXPECT_FALSE(label->Set(m_Object, ValVariant(std::string("other"))));
    EXPECT_EQ(m_Widget.m_Label, "widget");
    EXPECT_EQ(label->Get(m_Object).GetValue<std::string>(), "widget");
    // GetLabel returns a const reference, and the variant has to carry that constness along.
    EXPECT_EQ(label->Get(m_Object).GetQualifier(), (Qualifier{0, 1}));

    // A string is not converted to a float: the type must fit, and a refused write leaves the old
    // value.
    EXPECT_FALSE(m_Class->GetMemberProperty("Speed")->Set(m_Object, ValVariant(std::string("fast"))));
    EXPECT_FLOAT_EQ(m_Widget.Speed, 1.5f);
}

TEST_F(RegistrationFixture, FieldLookupsMissCleanly)
{
    EXPECT_FALSE(m_Class->GetNamedField("Missing").GetControlBlock());
    // Speed exists, but as a property. The lookup checks the kind of the field as well as its
    // name.
    EXPECT_FALSE(m_Class->GetMemberCollection("Speed").GetControlBlock());
    EXPECT_FALSE(m_Class->AddFieldAttribute<TriggerAttr>("Missing", "Math", "nothing"));
}

TEST_F(RegistrationFixture, VectorCollectionInsertsAndErases)
{
    Insert("Values", 1);
    Insert("Values", 2);
    Handle<MemberCollection> values = m_Class->GetMemberCollection("Values");
    EXPECT_FALSE(values->IsFixedSize());
    EXPECT_EQ(values->GetDataType(), TypeOf<int>());
    // Values holds 1 and 2 by now, so inserting 0 at the beginning gives 0, 1, 2.
    values->Insert(m_Object, values->Begin(m_Object), ValVariant(0));
    EXPECT_EQ(m_Widget.Values, (std::vector<int>{0, 1, 2}));
    // Erase returns the position after the removed element: with 0 gone from the front, that is 1.
    EnumerableIterator next = values->Erase(m_Object, values->Begin(m_Object));
    EXPECT_EQ((*next).GetValue<int>(), 1);
    EXPECT_EQ(m_Widget.Values, (std::vector<int>{1, 2}));
    // Elements are references into the container.
    Elements("Values")[1].GetValue<int>() = 20;
    EXPECT_EQ(m_Widget.Values[1], 20);
}

TEST_F(RegistrationFixture, SetCollectionKeepsDistinctValues)
{
    for (int tag : {5, 5, 7})
        Insert("Tags", tag);
    EXPECT_EQ(m_Widget.Tags, (std::set<int>{5, 7}));
    std::vector<RefVariant> tags = Elements("Tags");
    ASSERT_EQ(tags.size(), 2u);
    // Elements of a set are const, since changing one in place would break the set's order.
    EXPECT_EQ(tags[0].GetQualifier().Constness, 1u);
}

TEST_F(RegistrationFixture, FixedArraysOverwriteAndNeverGrow)
{
    Handle<MemberCollection> elements = m_Class->GetMemberCollection("Elements");
    EXPECT_TRUE(elements->IsFixedSize());
    EnumerableIterator at = elements->Begin(m_Object);
    ++at;
    ++at;
    // Two steps from the beginning is index 2. A fixed array cannot make room, so inserting there
    // overwrites that element.
    elements->Insert(m_Object, at, ValVariant(5.0f));
    EXPECT_FLOAT_EQ(m_Widget.Elements[2], 5.0f);
    // Inserting at the end and erasing change nothing.
    elements->Insert(m_Object, elements->End(m_Object), ValVariant(9.0f));
    elements->Erase(m_Object, elements->Begin(m_Object));
    EXPECT_EQ(Elements("Elements").size(), 16u);
    EXPECT_FLOAT_EQ(m_Widget.Elements[0], 0.0f);
    EXPECT_FLOAT_EQ(m_Widget.Elements[2], 5.0f);

    // The helper inserts at the end, where a fixed array has no element to overwrite, so Triple
    // keeps its three.
    Insert("Triple", 4);
    EXPECT_EQ(Elements("Triple").size(), 3u);
}

TEST(CustomCollections, LargeIteratorsAreKeptWholeAndDestroyed)
{
    RegistrationTest::Bag bag;
    RefVariant object(bag);
    Handle<MemberCollection> items = KindOf<RegistrationTest::Bag>()->GetMemberCollection("Items");
    ASSERT_TRUE(items.IsValid());
    {
        // Asks for the end again on each pass, because the insert before it may have moved the
        // vector's memory.
        for (int value : {4, 5, 6})
            items->Insert(object, items->End(object), ValVariant(value));
        EnumerableIterator at = items->Begin(object);
        EnumerableIterator copy = at;
        // Only the copy moves. If the two shared one stored iterator, at would move as well, and
        // the erase below would remove 5 instead of 4.
        ++copy;
        EXPECT_EQ((*copy).GetValue<int>(), 5);
        at = items->Erase(object, at);
        EXPECT_EQ((*at).GetValue<int>(), 5);
    }
    EXPECT_EQ(bag.Items, (std::vector<int>{5, 6}));
    // The iterators above ended with their scope. A positive count would mean one was never
    // destroyed, a negative one that some were destroyed twice.
    EXPECT_EQ(RegistrationTest::BigIterator::s_Live, 0);
}

TEST_F(RegistrationFixture, MemberAndStaticFunctionsAreCalledThroughArguments)
{
    Handle<MemberFunction> add = m_Class->GetMemberFunction("Add");
    ASSERT_TRUE(add.IsValid());
    EXPECT_TRUE(add->IsConst());
    EXPECT_EQ(add->GetFieldType(), Field::ft_MemberFunction);
    ASSERT_EQ(add->GetArgumentTypes().size(), 2u);
    EXPECT_EQ(add->GetArgumentTypes()[1], TypeOf<int>());
    // 2 + 4 plus the default count of 3 gives 9.
    ValVariant sum = add->Invoke(Arguments(ValVariant(2), ValVariant(4)), m_Object);
    EXPECT_EQ(sum.GetValue<int>(), 9);

    Handle<MemberFunction> rename = m_Class->GetMemberFunction("Rename");
    std::string label = "renamed";
    rename->Bind(m_Object);
    // A function that returns void gives an empty variant. A refused call does too, so the label
    // is checked to see that it ran.
    EXPECT_TRUE(rename->Invoke(Arguments(RefVariant(label))).IsEmpty());
    EXPECT_EQ(m_Widget.m_Label, "renamed");
    EXPECT_EQ(rename->GetReturnType(), TypeOf<void>());

    // A static function is looked up through GetFunction and invoked without an object: 3 / 2 =
    // 1.5.
    Handle<Function> half = m_Class->GetFunction("Half");
    ASSERT_TRUE(half.IsValid());
    EXPECT_EQ(half->GetFieldType(), Field::ft_Function);
    EXPECT_FLOAT_EQ(half->Invoke(Arguments(ValVariant(3.0f))).GetValue<float>(), 1.5f);
}

TEST_F(RegistrationFixture, CallsWithTheWrongArgumentsReturnNothing)
{
    Handle<MemberFunction> add = m_Class->GetMemberFunction("Add");
    // The number and the types of the arguments are checked before the call. One argument for two,
    // or a string for an int, gives an empty result instead of a call with wrong values.
    EXPECT_TRUE(add->Invoke(Arguments(ValVariant(2)), m_Object).IsEmpty());
    EXPECT_TRUE(add->Invoke(Arguments(ValVariant(2), ValVariant(std::string("x"))), m_Object).IsEmpty());
    EXPECT_TRUE(m_Class->GetFunction("Half")->Invoke(Arguments()).IsEmpty());
}

TEST_F(RegistrationFixture, AFunctionNameIsRegisteredOnce)
{
    // The name decides, not the signature: GetCount takes no arguments, but Add is taken. The two
    // argument types found below show that the first registration was kept.
    EXPECT_FALSE(TypeModifier<Widget>(m_Class).AddMemberFunction("Add", &Widget::GetCount));
    EXPECT_EQ(m_Class->GetMemberFunction("Add")->GetArgumentTypes().size(), 2u);
    EXPECT_FALSE(m_Class->AddFunction<&Widget::Half>("Half"));
}

TEST_F(RegistrationFixture, AttributesAreTakenOnceAndOnlyByTheirKindOfOwner)
{
    Handle<TriggerAttr> trigger = m_Class->GetNamedField("Add")->GetAttribute<TriggerAttr>();
    ASSERT_TRUE(trigger.IsValid());
    EXPECT_EQ(trigger->Category, "Math");
    EXPECT_EQ(trigger->Text, "Add {0:a} and {1:b} to {c:widget}");
    // Add got its trigger attribute when Widget was registered, so a second one is refused even
    // with other texts.
    EXPECT_FALSE(m_Class->AddFieldAttribute<TriggerAttr>("Add", "Other", "again"));
    EXPECT_TRUE(m_Class->AddFieldAttribute<TriggerAttr>("Half", "Math", "Half of {0:value}"));
    // A trigger belongs to functions, member or static, and not to properties; the pause attribute
    // belongs to types and not to fields.
    EXPECT_FALSE(m_Class->AddFieldAttribute<TriggerAttr>("Speed", "Math", "a property"));
    EXPECT_FALSE(m_Class->AddFieldAttribute<UpdateWhilePausedAttr>("Speed"));

    Handle<Class> system = KindOf<RegistrationTest::PausedSystem>();
    EXPECT_TRUE(system->AddAttribute<UpdateWhilePausedAttr>());
    EXPECT_FALSE(system->AddAttribute<UpdateWhilePausedAttr>());
    // Counts everything attached to this shared class, so it holds only while the pause attribute
    // is the sole one. The test that adds a FileAttr to the same class is defined further down.
    EXPECT_EQ(system->GetAttributes().size(), 1u);
}

TEST_F(RegistrationFixture, EditorHidingIsTakenOnceByFieldsOnly)
{
    // Properties and collections can be hidden; functions, unknown names and the class itself are
    // refused.
    EXPECT_TRUE(m_Class->AddFieldAttribute<HideInEditorAttr>("Count"));
    EXPECT_FALSE(m_Class->AddFieldAttribute<HideInEditorAttr>("Count"));
    EXPECT_TRUE(m_Class->AddFieldAttribute<HideInEditorAttr>("Values"));
    EXPECT_FALSE(m_Class->AddFieldAttribute<HideInEditorAttr>("Add"));
    EXPECT_FALSE(m_Class->AddFieldAttribute<HideInEditorAttr>("Missing"));
    EXPECT_FALSE(m_Class->AddAttribute<HideInEditorAttr>());
    EXPECT_TRUE(m_Class->GetNamedField("Count")->GetAttribute<HideInEditorAttr>().IsValid());
    EXPECT_FALSE(m_Class->GetNamedField("Speed")->GetAttribute<HideInEditorAttr>().GetControlBlock());
}

TEST(FileAttr, IsTakenOnceByATypeWhicheverWayTheFlagIsSpelt)
{
    Handle<Class> system = KindOf<RegistrationTest::PausedSystem>();
    const std::string path = "..\\src\\Core\\S_Paused.cpp";
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((system->AddAttribute<FileAttr, bool>(path, true)));
    // The first attribute was stored with the flag set. A second is refused whether the flag is
    // false or left out, and the path checked below still ends in .h.
    EXPECT_FALSE((system->AddAttribute<FileAttr, bool>(path, false)));
    EXPECT_FALSE(system->AddAttribute<FileAttr>(path));
    ASSERT_TRUE(system->GetAttribute<FileAttr>().IsValid());
    EXPECT_EQ(system->GetAttribute<FileAttr>()->GetFile(), "..\\src\\Core\\S_Paused.h");
    // The path is the same as before; it is refused because the owner is a field and not a type.
    EXPECT_FALSE((KindOf<Widget>()->GetMemberProperty("Speed")->AddAttribute<FileAttr, bool>(path, true)));
}

TEST(FileAttr, RegistrationBodiesAttachItWithThePathAndTheFlag)
{
    Handle<FileAttr> component = KindOf<RegistrationTest::FiledComponent>()->GetAttribute<FileAttr>();
    ASSERT_TRUE(component.IsValid());
    EXPECT_EQ(component->GetFile(), "..\\..\\src\\Core\\Core_CFiled.h");
    Handle<Class> system = KindOf<RegistrationTest::FiledSystem>();
    ASSERT_TRUE(system->GetAttribute<FileAttr>().IsValid());
    EXPECT_EQ(system->GetAttribute<FileAttr>()->GetFile(), "..\\..\\src\\Core\\Core_SFiled.cpp");
    EXPECT_TRUE(system->GetAttribute<UpdateWhilePausedAttr>().IsValid());
    // A second one is refused whichever way it is spelt.
    TypeModifier<RegistrationTest::FiledSystem> modifier(system);
    EXPECT_FALSE((modifier.AddAttribute<FileAttr, bool>("other.cpp", true)));
    EXPECT_FALSE(modifier.AddAttribute<FileAttr>("other.cpp"));
    EXPECT_EQ(system->GetAttribute<FileAttr>()->GetFile(), "..\\..\\src\\Core\\Core_SFiled.cpp");
}

TEST(FileAttr, ReplacesTheLastCppWhenAsked)
{
    struct Case
    {
        const char* Path;
        bool ToHeader;
        const char* Stored;
    };
    // Only the last cpp in the path is replaced, so the folder named cpp in the second case stays.
    // A path without cpp is stored as given, even with the flag set.
    const Case cases[] = {
        {"..\\src\\Core\\Core_CSprite.cpp", true, "..\\src\\Core\\Core_CSprite.h"},
        {"cpp\\Core_CSprite.cpp", true, "cpp\\Core_CSprite.h"},
        {"..\\src\\Core\\Core_CSprite.cpp", false, "..\\src\\Core\\Core_CSprite.cpp"},
        {"..\\src\\Core\\Core_CSprite.h", true, "..\\src\\Core\\Core_CSprite.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileAttr(c.Path, c.ToHeader).GetFile(), c.Stored) << c.Path;
}

TEST(EnumRegistration, ConstantsAreFoundByNameAndByValue)
{
    Handle<Enum> mode = KindOf<RegistrationTest::Mode>();
    ASSERT_TRUE(mode.IsValid());
    EXPECT_EQ(mode->GetSize(), sizeof(RegistrationTest::Mode));
    EXPECT_EQ(mode->GetIntegralType(), TypeOf<int>());
    // The integral type was set to int during registration and cannot be changed afterwards.
    EXPECT_FALSE(TypeModifier<RegistrationTest::Mode>(mode).SetIntegralType<unsigned int>());
    EXPECT_EQ(mode->GetConstants().size(), 4u) << "a second \"On\" is refused";
    // Four, not five: the second On carried the value of Both and must not have replaced the
    // first.
    EXPECT_EQ(mode->GetConstantByName("On")->GetNumber(), 4);
    EXPECT_FALSE(mode->GetConstantByName("on").GetControlBlock());

    // Two constants share 4: the one whose name sorts first is found.
    EXPECT_EQ(mode->GetConstantByIntegralValue(ValVariant(4))->GetName(), "Alias");
    EXPECT_EQ(mode->GetConstantByValue(ValVariant(RegistrationTest::Mode::Both))->GetName(), "Both");
    // No constant has the value 2, and a miss gives an empty handle in both the variant and the
    // plain integer form.
    EXPECT_FALSE(mode->GetConstantByIntegralValue(ValVariant(2)).GetControlBlock());
    EXPECT_FALSE(mode->GetConstantByIntegralValue(2LL).GetControlBlock());

    Handle<EnumConstant> both = mode->GetConstantByName("Both");
    EXPECT_EQ(both->GetEnumValue().GetValue<RegistrationTest::Mode>(), RegistrationTest::Mode::Both);
    EXPECT_EQ(both->GetIntegralValue().GetValue<int>(), 5);
    RegistrationTest::Mode target = RegistrationTest::Mode::Off;
    // Writes through the reference, so target itself changes.
    both->Assign(RefVariant(target));
    EXPECT_EQ(target, RegistrationTest::Mode::Both);
}

TEST(EnumRegistration, TheInstalledLookupsWalkConstantsInNameOrder)
{
    using RegistrationTest::Mode;
    const Enum::ConstantMap& constants = KindOf<Mode>()->GetConstants();
    struct Case
    {
        int Value;
        const char* Found;
    };
    // 4 finds Alias and not On because the constants are walked in name order and the first match
    // wins. 2 and -1 belong to no constant.
    const Case cases[] = {{0, "Off"}, {4, "Alias"}, {5, "Both"}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases)
    {
        // The lookups report through this handle. It starts empty and has to stay empty when
        // nothing matches, which is how a miss is recognised below.
        Handle<EnumConstant> byInt;
        FindEnumConstantByIntegralValue(byInt, ValVariant(c.Value), constants);
        Handle<EnumConstant> byEnum;
        // An enum class is based on int unless told otherwise, so casting 2 or -1 gives a valid
        // Mode that merely has no constant.
        FindEnumConstantByValue<Mode>(byEnum, ValVariant(static_cast<Mode>(c.Value)), constants);
        if (c.Found == nullptr)
        {
            EXPECT_FALSE(byInt.GetControlBlock()) << c.Value;
            EXPECT_FALSE(byEnum.GetControlBlock()) << c.Value;
            continue;
        }
        ASSERT_TRUE(byInt.IsValid()) << c.Value;
        ASSERT_TRUE(byEnum.IsValid()) << c.Value;
        EXPECT_EQ(byInt->GetName(), c.Found);
        EXPECT_EQ(byEnum->GetName(), c.Found);
    }
}

TEST(TypeCreation, ADefinedTypeIsNeverCreatedOrDefinedAgain)
{
    Handle<Class> widget = KindOf<Widget>();
    EXPECT_FALSE(CreateType<Widget>("Widget").GetControlBlock());
    EXPECT_FALSE(DefineType<Widget>("Other").GetControlBlock());
    // Returns nothing to check, so the lines below look for its effects: the class must be the
    // same one, still be called Widget, and Other must be unknown.
    i_SpoolCallback<Widget>("Other");
    EXPECT_EQ(KindOf<Widget>(), widget);
    EXPECT_EQ(widget->GetName(), "Widget");
    EXPECT_FALSE(Reflection::GetType("Other").IsValid());
}

TEST(TypeCreation, AStaticFunctionRecordCarriesItsTypes)
{
    Handle<Class> widget = KindOf<Widget>();
    // The new record comes back as a raw pointer, so the handle takes ownership and frees it with
    // the deleter made for named fields. It is never added to Widget, so the class does not gain a
    // field called Halve.
    Handle<NamedField> field(static_cast<NamedField*>(i_MakeFunction<&Widget::Half>("Halve", Handle<Type>(widget))),
                             &Class::i_Handle_NamedField_Deleter);
    // The record is held as a NamedField; the cast shares its block and gives access to the
    // function part.
    Handle<Function> half = field.DynamicCast<Function>();
    ASSERT_TRUE(half.IsValid());
    EXPECT_EQ(half->GetName(), "Halve");
    EXPECT_EQ(half->GetReturnType(), TypeOf<float>());
    ASSERT_EQ(half->GetArgumentTypes().size(), 1u);
    EXPECT_EQ(half->GetArgumentTypes()[0], TypeOf<float>());
    EXPECT_FLOAT_EQ(half->Invoke(Arguments(ValVariant(5.0f))).GetValue<float>(), 2.5f);
}

TEST(Constructors, BuildValuesInPlace)
{
    Handle<Class> widget = KindOf<Widget>();
    ASSERT_TRUE(widget->GetDefaultConstructor().IsValid());
    ASSERT_TRUE(widget->GetCopyConstructor().IsValid());
    EXPECT_EQ(widget->GetSize(), sizeof(Widget));

    // Raw bytes with Widget's size and alignment. No object exists here until Construct builds
    // one.
    alignas(Widget) unsigned char memory[sizeof(Widget)];
    EXPECT_TRUE(widget->GetDefaultConstructor()->Construct(Arguments(), memory));
    Widget& built = *reinterpret_cast<Widget*>(memory);
    EXPECT_EQ(built.m_Label, "widget");
    built.m_Count = 11;
    // Nothing else ends this object, as the array is only bytes to the compiler. Without this call
    // the destructor of its string member would never run.
    widget->GetDestructor()->Destroy(RefVariant(built));

    Widget source;
    source.m_Count = 6;
    ValVariant copy;
    // The constructor is chosen by the arguments: a Widget selects the copy constructor, so the
    // count is 6. Without arguments the default constructor replaces that value, and the count is
    // 3 again.
    EXPECT_TRUE(copy.Reconstruct(Handle<Primitive>(widget), Arguments(RefVariant(source))));
    EXPECT_EQ(copy.GetValue<Widget>().m_Count, 6);
    EXPECT_TRUE(copy.Reconstruct(Handle<Primitive>(widget), Arguments()));
    EXPECT_EQ(copy.GetValue<Widget>().m_Count, 3);

    Handle<Class> system = KindOf<RegistrationTest::PausedSystem>();
    EXPECT_FALSE(system->GetCopyConstructor().GetControlBlock());
    // Construction into null memory is refused with false and must not write anything.
    EXPECT_FALSE(system->GetDefaultConstructor()->Construct(Arguments(), nullptr));
}

namespace
{
// A deleter that does nothing, for handles to the classes that live on the test's stack.
void KeepClass(Class*) {}
}

// Base answers are remembered; a base added or cleared afterwards, also one
// further up the tree, must still be seen.
TEST(ClassBases, LookupsFollowBasesAddedOrClearedAfterThem)
{
    Class derived(0x7E57A001u, "BaseWalkDerived"), middle(0x7E57A002u, "BaseWalkMiddle"), root(0x7E57A003u, "BaseWalkRoot");
    const Handle<Class> middleHandle(&middle, &KeepClass), rootHandle(&root, &KeepClass);
    // Puts middle at offset 8 inside derived. Middle has no base yet, so root cannot be reached.
    ASSERT_TRUE(derived.i_AddBase(middleHandle, 8));
    int offset = -1;
    // Asks twice, since the second answer may come from what the first one left remembered. A miss
    // must also leave offset untouched, hence the check for -1 after the loop.
    for (int ask = 0; ask < 2; ++ask)
    {
        EXPECT_FALSE(derived.i_GetOffsetTo(root.GetTypeHash(), offset));
        EXPECT_FALSE(derived.i_IsDerivedFrom(root.GetTypeHash()));
    }
    EXPECT_EQ(offset, -1);

    // The change is made on middle, not on derived, so derived has to notice that its remembered
    // miss is out of date.
    ASSERT_TRUE(middle.i_AddBase(rootHandle, 4));
    for (int ask = 0; ask < 2; ++ask)
    {
        offset = -1;
        EXPECT_TRUE(derived.i_GetOffsetTo(root.GetTypeHash(), offset));
        // The offsets along the path add up: 8 to middle plus 4 from there to root.
        EXPECT_EQ(offset, 12);
        EXPECT_TRUE(derived.IsAssignableTo(root));
    }

    // Cuts the link from middle to root only. Derived keeps its own base, so middle is still found
    // at offset 8.
    middle.i_Clear();
    EXPECT_FALSE(derived.i_IsDerivedFrom(root.GetTypeHash()));
    EXPECT_TRUE(derived.i_GetOffsetTo(middle.GetTypeHash(), offset));
    EXPECT_EQ(offset, 8);
}
