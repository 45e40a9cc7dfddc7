/*
 * Checks the reflected form of the maths types, UniqueId and two enums against tables of expected
 * names, sizes, members, constructors and constants. Values are also built, read and written
 * through reflection and compared with the plain C++ objects. Several tests depend on registration
 * order, which the field, constructor and ordered constant lists keep. The helper templates take
 * the C++ type as a parameter and walk its reflected lists next to the expected rows.
 */
#include "Core/Core_Registration.h"
#include "Util/Button.h"
#include "Util/UniqueId.h"
#include "Util/WindowCreationOptions.h"
#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vireo;

TEST(ValueTypes, RegisteredNamesAndKinds)
{
    struct Case
    {
        Handle<Type> Registered;
        const char* Name;
        unsigned Category;
        std::size_t Size;
    };
    // Sizes follow from 4-byte floats: a Matrix4 is 16 of them, 64 bytes, and an AABB is two
    // Vector3 of 12 bytes, 24 in total. A type that gained padding or a member would fail here.
    const Case cases[] = {
        {TypeOf<ZRV_Math::AABB>(), "AABB", Type::tc_Class, 24},
        {TypeOf<ZRV_Math::Matrix4>(), "Matrix4", Type::tc_Class, 64},
        {TypeOf<ZRV_Math::Quaternion>(), "Quaternion", Type::tc_Class, 16},
        {TypeOf<ZRV_Math::Vector2>(), "Vector2", Type::tc_Class, 8},
        {TypeOf<ZRV_Math::Vector3>(), "Vector3", Type::tc_Class, 12},
        {TypeOf<ZRV_Math::Vector4>(), "Vector4", Type::tc_Class, 16},
        {TypeOf<UniqueId>(), "UniqueId", Type::tc_Class, sizeof(UniqueId)},
        {TypeOf<WindowCreationOptions>(), "WindowCreationOptions", Type::tc_Enum, 4},
        {TypeOf<Button>(), "Button", Type::tc_Enum, 4},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.Registered.IsValid()) << c.Name;
        EXPECT_EQ(c.Registered->GetName(), c.Name);
        EXPECT_EQ(c.Registered->GetTypeCategory(), c.Category) << c.Name;
        // Classes and enums are both Primitives, so one cast serves each row and gives access to
        // the size and the lifetime functions.
        Handle<Primitive> primitive = c.Registered.DynamicCast<Primitive>();
        EXPECT_EQ(primitive->GetSize(), c.Size) << c.Name;
        EXPECT_TRUE(primitive->GetDefaultConstructor().IsValid()) << c.Name;
        EXPECT_TRUE(primitive->GetCopyConstructor().IsValid()) << c.Name;
        EXPECT_TRUE(primitive->GetDestructor().IsValid()) << c.Name;
        // The lookup by registered name has to end at the same object as the lookup by C++ type.
        EXPECT_EQ(Reflection::GetType(c.Name), c.Registered);
    }
}

TEST(ValueTypes, DefaultConstructedValues)
{
    ValVariant button;
    // Reconstruct with an empty argument list builds the value with the default constructor,
    // inside a variant that held nothing before.
    ASSERT_TRUE(button.Reconstruct(KindOf<Button>(), Arguments()));
    // A default Button is the constant with value 0, which is A; Invalid is -1 and has to be set
    // explicitly.
    EXPECT_EQ(button.GetValue<Button>(), btn_A);
    EXPECT_EQ(KindOf<Button>()->GetConstantByValue(button)->GetName(), "A");

    ValVariant options;
    ASSERT_TRUE(options.Reconstruct(KindOf<WindowCreationOptions>(), Arguments()));
    // No option has the value 0, so a default value matches no constant and the lookup returns an
    // empty handle.
    EXPECT_FALSE(KindOf<WindowCreationOptions>()->GetConstantByValue(options).GetControlBlock());

    ValVariant id;
    ASSERT_TRUE(id.Reconstruct(KindOf<UniqueId>(), Arguments()));
    // The default id equals id 0. The two comparisons after it show that the equality operator can
    // also tell ids apart.
    EXPECT_EQ(id.GetValue<UniqueId>(), UniqueId(0));
    EXPECT_NE(id.GetValue<UniqueId>(), UniqueId(0xFF));
    EXPECT_NE(id.GetValue<UniqueId>(), UniqueId(0xFE));

    ValVariant rotation;
    ASSERT_TRUE(rotation.Reconstruct(KindOf<ZRV_Math::Quaternion>(), Arguments()));
    // The w component starts at 1, as in the identity rotation. A quaternion that was merely
    // filled with zeros would fail.
    EXPECT_FLOAT_EQ(KindOf<ZRV_Math::Quaternion>()->GetMemberProperty("w")->Get(rotation).GetValue<float>(), 1.0f);
}

TEST(ValueTypes, EnumConstantLookups)
{
    Handle<Enum> options = KindOf<WindowCreationOptions>();
    Handle<Enum> buttons = KindOf<Button>();
    // These counts have to match the row counts of the two tables in
    // EnumConstantsInRegistrationOrderWithTheirValues.
    EXPECT_EQ(options->GetConstants().size(), 12u);
    EXPECT_EQ(buttons->GetConstants().size(), 16u);
    struct Case
    {
        Handle<Enum> Type;
        int Value;
        const char* Expected; // null: no constant
    };
    // A lookup compares the whole value and not single bits. 0x1001 contains the bit of
    // Fullscreen, 0x1, yet finds FullscreenDesktop, while 0x24, which is Resizable 0x20 plus Shown
    // 0x4, finds nothing. For buttons, 14 is the last constant and 15 lies just past it.
    const Case cases[] = {
        {options, 0x1001, "FullscreenDesktop"},
        {options, 0x1, "Fullscreen"},
        {options, 0x20, "Resizable"},
        {options, 0x24, nullptr},
        {options, 0, nullptr},
        {buttons, -1, "Invalid"},
        {buttons, 0, "A"},
        {buttons, 14, "DPad Right"},
        {buttons, 15, nullptr},
    };
    for (const Case& c : cases)
    {
        Handle<EnumConstant> found = c.Type->GetConstantByIntegralValue(ValVariant(c.Value));
        if (c.Expected == nullptr)
            EXPECT_FALSE(found.GetControlBlock()) << c.Value;
        else
            EXPECT_EQ(found.IsValid() ? found->GetName() : "", c.Expected) << c.Value;
    }
    // Constant names are matched exactly, including the space.
    EXPECT_EQ(buttons->GetConstantByName("Left Stick")->GetIntegralValue().GetValue<int>(), 7);
    EXPECT_FALSE(buttons->GetConstantByName("LeftStick").GetControlBlock());
}

TEST(ValueTypes, ComponentsAreWrittenOneAtATime)
{
    ZRV_Math::Vector3 vector(1, 2, 3);
    Handle<Class> type = KindOf<ZRV_Math::Vector3>();
    // The RefVariant points at the local vector, so the write changes it in place: (1, 2, 3)
    // becomes (9, 2, 3) with y and z untouched.
    EXPECT_TRUE(type->GetMemberProperty("x")->Set(RefVariant(vector), ValVariant(9.0f)));
    EXPECT_EQ(vector, ZRV_Math::Vector3(9, 2, 3));
    const char* order[] = {"x", "y", "z"};
    // An ASSERT, because the loop below indexes three fields and would run past the end of a
    // shorter list.
    ASSERT_EQ(type->GetNamedFields().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(type->GetNamedFields()[i]->GetName(), order[i]);
}

TEST(ValueTypes, MatrixElementsAreTheSixteenStoredFloats)
{
    ZRV_Math::Matrix4 matrix;
    RefVariant object(matrix);
    Handle<MemberCollection> elements = KindOf<ZRV_Math::Matrix4>()->GetMemberCollection("Elements");
    ASSERT_TRUE(elements.IsValid());
    std::vector<float> read;
    // Walks the collection from begin to end on the live matrix. A default matrix is the identity,
    // so the ones stand at positions 0, 5, 10 and 15 of the 16 floats.
    for (EnumerableIterator at = elements->Begin(object), end = elements->End(object); !(at == end); ++at)
        read.push_back((*at).GetValue<float>());
    EXPECT_EQ(read, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // Begin stands at element 0 and two steps bring it to element 2. Insert through that position
    // writes matrix.Elements[2], while the elements checked beside it keep 0 and 1.
    EnumerableIterator third = elements->Begin(object);
    ++third;
    ++third;
    elements->Insert(object, third, ValVariant(5.0f));
    EXPECT_FLOAT_EQ(matrix.Elements[2], 5.0f);
    EXPECT_FLOAT_EQ(matrix.Elements[3], 0.0f);
    EXPECT_FLOAT_EQ(matrix.Elements[0], 1.0f);
}

TEST(ValueTypes, IdentifierTextRoundTrip)
{
    UniqueId id = UniqueId::Generate();
    UniqueId target;
    Handle<MemberProperty> uuid = KindOf<UniqueId>()->GetMemberProperty("UUID");
    // The property hands out the id as text and takes text back, so feeding the result of Get into
    // Set on another object has to reproduce the same id.
    EXPECT_TRUE(uuid->Set(RefVariant(target), uuid->Get(RefVariant(id))));
    EXPECT_EQ(target, id);
    EXPECT_EQ(uuid->Get(RefVariant(target)).GetValue<std::string>(), id.AsString());
    // Text that names no id leaves it as it was.
    uuid->Set(RefVariant(target), ValVariant(std::string("not an id")));
    EXPECT_EQ(target, id);
}

namespace
{
// One expected member. Collection tells whether the field must be a MemberCollection or a readable
// and writable MemberProperty.
struct MemberRow
{
    const char* Name;
    Handle<Type> DataType;
    bool Collection;
};

// Compares the fields of T with the rows, position by position. A failed ASSERT leaves only this
// helper, so the calling test still goes on to its next type.
template <class T>
void ExpectMembers(const char* typeName, std::initializer_list<MemberRow> rows)
{
    Handle<Class> type = KindOf<T>();
    const auto& fields = type->GetNamedFields();
    // Checked first, because the loop takes fields[i++] for each row without a bounds check.
    ASSERT_EQ(fields.size(), rows.size()) << typeName;
    std::size_t i = 0;
    for (const MemberRow& row : rows)
    {
        const Handle<NamedField>& field = fields[i++];
        SCOPED_TRACE(std::string(typeName) + "." + row.Name);
        EXPECT_EQ(field->GetName(), row.Name);
        // The field knows its class as a plain Type handle, so the Class handle is converted
        // before the comparison.
        EXPECT_EQ(field->GetDeclaringType(), Handle<Type>(type));
        Handle<DataField> data = field.DynamicCast<DataField>();
        ASSERT_TRUE(data.IsValid());
        EXPECT_EQ(data->GetDataType(), row.DataType);
        // Both parts at zero mean the member is held directly and is not const.
        EXPECT_EQ(data->GetQualifier().Indirection, 0u);
        EXPECT_EQ(data->GetQualifier().Constness, 0u);
        if (row.Collection)
        {
            EXPECT_TRUE(field.DynamicCast<MemberCollection>().IsValid());
        }
        else
        {
            Handle<MemberProperty> property = field.DynamicCast<MemberProperty>();
            ASSERT_TRUE(property.IsValid());
            EXPECT_FALSE(property->IsReadOnly());
            EXPECT_FALSE(property->IsWriteOnly());
        }
    }
}

// Expects exactly two constructors, the default one at index 0 and the copy constructor at index
// 1.
template <class T>
void ExpectValueConstructors(const char* typeName)
{
    SCOPED_TRACE(typeName);
    const auto& constructors = KindOf<T>()->GetConstructors();
    ASSERT_EQ(constructors.size(), 2u);
    ASSERT_EQ(constructors[0]->GetArgumentTypes().size(), 1u);
    // A constructor without parameters is recorded with one argument of type void, not with an
    // empty list.
    EXPECT_EQ(constructors[0]->GetArgumentTypes()[0], TypeOf<void>());
    ASSERT_EQ(constructors[1]->GetArgumentTypes().size(), 1u);
    EXPECT_EQ(constructors[1]->GetArgumentTypes()[0], TypeOf<T>());
}
} // namespace

TEST(ValueTypes, MembersInRegistrationOrderWithTheirTypes)
{
    const Handle<Type> f = TypeOf<float>();
    ExpectMembers<ZRV_Math::AABB>(
        "AABB", {{"Origin", TypeOf<ZRV_Math::Vector3>(), false}, {"HalfExtents", TypeOf<ZRV_Math::Vector3>(), false}});
    ExpectMembers<ZRV_Math::Matrix4>("Matrix4", {{"Elements", f, true}});
    // The quaternion lists w first, whereas Vector4 below lists it last.
    // ExpectComponentsInStorageOrder relies on this same order.
    ExpectMembers<ZRV_Math::Quaternion>("Quaternion", {{"w", f, false}, {"x", f, false}, {"y", f, false}, {"z", f, false}});
    ExpectMembers<ZRV_Math::Vector2>("Vector2", {{"x", f, false}, {"y", f, false}});
    ExpectMembers<ZRV_Math::Vector3>("Vector3", {{"x", f, false}, {"y", f, false}, {"z", f, false}});
    ExpectMembers<ZRV_Math::Vector4>("Vector4", {{"x", f, false}, {"y", f, false}, {"z", f, false}, {"w", f, false}});
    // The member's type is std::string because the property exposes the id as text.
    ExpectMembers<UniqueId>("UniqueId", {{"UUID", TypeOf<std::string>(), false}});
}

TEST(ValueTypes, EachRegistersADefaultThenACopyConstructor)
{
    ExpectValueConstructors<ZRV_Math::AABB>("AABB");
    ExpectValueConstructors<ZRV_Math::Matrix4>("Matrix4");
    ExpectValueConstructors<ZRV_Math::Quaternion>("Quaternion");
    ExpectValueConstructors<ZRV_Math::Vector2>("Vector2");
    ExpectValueConstructors<ZRV_Math::Vector3>("Vector3");
    ExpectValueConstructors<ZRV_Math::Vector4>("Vector4");
    ExpectValueConstructors<UniqueId>("UniqueId");
    // The enums are held to the same rule as the classes: a default constructor, then a copy
    // constructor.
    ExpectValueConstructors<WindowCreationOptions>("WindowCreationOptions");
    ExpectValueConstructors<Button>("Button");
}

TEST(ValueTypes, EnumConstantsInRegistrationOrderWithTheirValues)
{
    struct Row
    {
        const char* Name;
        int Value;
    };
    // Mostly single bits, but FullscreenDesktop is 0x1001 and shares its lowest bit with
    // Fullscreen.
    const Row options[] = {{"Fullscreen", 0x1},    {"Shown", 0x4},          {"Hidden", 0x8},
                           {"Borderless", 0x10},   {"Resizable", 0x20},     {"Minimized", 0x40},
                           {"Maximized", 0x80},    {"InputGrabbed", 0x100}, {"InputFocus", 0x200},
                           {"MouseFocus", 0x400},  {"FullscreenDesktop", 0x1001}, {"AllowHighDPI", 0x2000}};
    // The values run without a gap from -1 to 14, so a row's value is its index minus one.
    const Row buttons[] = {{"Invalid", -1},        {"A", 0},
                           {"B", 1},               {"X", 2},
                           {"Y", 3},               {"Back", 4},
                           {"Home", 5},            {"Start", 6},
                           {"Left Stick", 7},      {"Right Stick", 8},
                           {"Left Shoulder", 9},   {"Right Shoulder", 10},
                           {"DPad Up", 11},        {"DPad Down", 12},
                           {"DPad Left", 13},      {"DPad Right", 14}};
    // The lambda returns void, as the ASSERT macros inside it require. The row count is passed
    // along because an array decays to a pointer here.
    auto check = [](const Handle<Enum>& type, const Row* rows, std::size_t count) {
        ASSERT_EQ(type->GetIntegralType(), TypeOf<int>());
        const auto& order = type->GetConstantsInOrder();
        ASSERT_EQ(order.size(), count);
        for (std::size_t i = 0; i < count; ++i)
        {
            SCOPED_TRACE(rows[i].Name);
            EXPECT_EQ(order[i]->GetName(), rows[i].Name);
            EXPECT_EQ(order[i]->GetDeclaringType(), Handle<Type>(type));
            EXPECT_EQ(order[i]->GetIntegralValue().GetValue<int>(), rows[i].Value);
            // The constant also stores its value as the enum type itself. The raw storage is read
            // as an int, which fits because the underlying type was checked to be int above.
            EXPECT_EQ(*static_cast<const int*>(order[i]->GetEnumValue().GetData()), rows[i].Value);
            // Looking the value up again has to lead back to the same name, which only works while
            // no two constants share a value. A missing constant yields an empty name and a normal
            // test failure, not an access through an empty handle.
            Handle<EnumConstant> byValue = type->GetConstantByIntegralValue(ValVariant(rows[i].Value));
            EXPECT_EQ(byValue.IsValid() ? byValue->GetName() : "", rows[i].Name);
        }
    };
    check(KindOf<WindowCreationOptions>(), options, std::size(options));
    check(KindOf<Button>(), buttons, std::size(buttons));
}

TEST(ValueTypes, EnumCopyConstructorCopiesTheValue)
{
    ValVariant copy;
    // One argument of the enum's own type selects the copy constructor. The value is not 0, so a
    // default construction by mistake would show.
    ASSERT_TRUE(copy.Reconstruct(KindOf<Button>(), Arguments(ValVariant(btn_DPadLeft))));
    EXPECT_EQ(copy.GetValue<Button>(), btn_DPadLeft);
    ValVariant flags;
    ASSERT_TRUE(flags.Reconstruct(KindOf<WindowCreationOptions>(), Arguments(ValVariant(wco_FullscreenDesktop))));
    EXPECT_EQ(flags.GetValue<WindowCreationOptions>(), wco_FullscreenDesktop);
}

namespace
{
// Writes 1, 2, 3, ... through the float properties in registration order; the
// Part fixes that order as the storage order of the components.
template <class T>
void ExpectComponentsInStorageOrder(const char* typeName)
{
    SCOPED_TRACE(typeName);
    T value;
    const auto& fields = KindOf<T>()->GetNamedFields();
    // Property i receives i + 1, so each component ends up with a different number. For a
    // Quaternion, w, x, y and z get 1, 2, 3 and 4.
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_TRUE(fields[i].template DynamicCast<MemberProperty>()->Set(RefVariant(value), ValVariant(float(i + 1))));
    float stored[sizeof(T) / sizeof(float)];
    // Fails to compile if T is not a whole number of floats, since the copy below would then write
    // past the array.
    static_assert(sizeof(stored) == sizeof(T));
    // Copying the bytes shows the real layout in memory without reading the object through a
    // pointer of another type.
    std::memcpy(stored, &value, sizeof(T));
    for (std::size_t i = 0; i < std::size(stored); ++i)
        EXPECT_FLOAT_EQ(stored[i], float(i + 1)) << i;
}
} // namespace

TEST(ValueTypes, PropertiesWriteTheComponentTheyName)
{
    ExpectComponentsInStorageOrder<ZRV_Math::Quaternion>("Quaternion");
    ExpectComponentsInStorageOrder<ZRV_Math::Vector2>("Vector2");
    ExpectComponentsInStorageOrder<ZRV_Math::Vector3>("Vector3");
    ExpectComponentsInStorageOrder<ZRV_Math::Vector4>("Vector4");

    // Handled apart from the helper because its properties take whole Vector3 values, not floats.
    // Both are written before either is checked, so a write that landed on the other member would
    // be noticed.
    ZRV_Math::AABB box;
    Handle<Class> type = KindOf<ZRV_Math::AABB>();
    EXPECT_TRUE(type->GetMemberProperty("Origin")->Set(RefVariant(box), ValVariant(ZRV_Math::Vector3(1, 2, 3))));
    EXPECT_TRUE(type->GetMemberProperty("HalfExtents")->Set(RefVariant(box), ValVariant(ZRV_Math::Vector3(4, 5, 6))));
    EXPECT_EQ(box.Origin, ZRV_Math::Vector3(1, 2, 3));
    EXPECT_EQ(box.HalfExtents, ZRV_Math::Vector3(4, 5, 6));
    EXPECT_EQ(type->GetMemberProperty("HalfExtents")->Get(RefVariant(box)).GetValue<ZRV_Math::Vector3>(),
              ZRV_Math::Vector3(4, 5, 6));
}
