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
        Handle<Primitive> primitive = c.Registered.DynamicCast<Primitive>();
        EXPECT_EQ(primitive->GetSize(), c.Size) << c.Name;
        EXPECT_TRUE(primitive->GetDefaultConstructor().IsValid()) << c.Name;
        EXPECT_TRUE(primitive->GetCopyConstructor().IsValid()) << c.Name;
        EXPECT_TRUE(primitive->GetDestructor().IsValid()) << c.Name;
        EXPECT_EQ(Reflection::GetType(c.Name), c.Registered);
    }
}

TEST(ValueTypes, DefaultConstructedValues)
{
    ValVariant button;
    ASSERT_TRUE(button.Reconstruct(KindOf<Button>(), Arguments()));
    EXPECT_EQ(button.GetValue<Button>(), btn_A);
    EXPECT_EQ(KindOf<Button>()->GetConstantByValue(button)->GetName(), "A");

    ValVariant options;
    ASSERT_TRUE(options.Reconstruct(KindOf<WindowCreationOptions>(), Arguments()));
    EXPECT_FALSE(KindOf<WindowCreationOptions>()->GetConstantByValue(options).GetControlBlock());

    ValVariant id;
    ASSERT_TRUE(id.Reconstruct(KindOf<UniqueId>(), Arguments()));
    EXPECT_EQ(id.GetValue<UniqueId>(), UniqueId(0));
    EXPECT_NE(id.GetValue<UniqueId>(), UniqueId(0xFF));
    EXPECT_NE(id.GetValue<UniqueId>(), UniqueId(0xFE));

    ValVariant rotation;
    ASSERT_TRUE(rotation.Reconstruct(KindOf<ZRV_Math::Quaternion>(), Arguments()));
    EXPECT_FLOAT_EQ(KindOf<ZRV_Math::Quaternion>()->GetMemberProperty("w")->Get(rotation).GetValue<float>(), 1.0f);
}

TEST(ValueTypes, EnumConstantLookups)
{
    Handle<Enum> options = KindOf<WindowCreationOptions>();
    Handle<Enum> buttons = KindOf<Button>();
    EXPECT_EQ(options->GetConstants().size(), 12u);
    EXPECT_EQ(buttons->GetConstants().size(), 16u);
    struct Case
    {
        Handle<Enum> Type;
        int Value;
        const char* Expected; // null: no constant
    };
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
    EXPECT_EQ(buttons->GetConstantByName("Left Stick")->GetIntegralValue().GetValue<int>(), 7);
    EXPECT_FALSE(buttons->GetConstantByName("LeftStick").GetControlBlock());
}

TEST(ValueTypes, ComponentsAreWrittenOneAtATime)
{
    ZRV_Math::Vector3 vector(1, 2, 3);
    Handle<Class> type = KindOf<ZRV_Math::Vector3>();
    EXPECT_TRUE(type->GetMemberProperty("x")->Set(RefVariant(vector), ValVariant(9.0f)));
    EXPECT_EQ(vector, ZRV_Math::Vector3(9, 2, 3));
    const char* order[] = {"x", "y", "z"};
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
    for (EnumerableIterator at = elements->Begin(object), end = elements->End(object); !(at == end); ++at)
        read.push_back((*at).GetValue<float>());
    EXPECT_EQ(read, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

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
    EXPECT_TRUE(uuid->Set(RefVariant(target), uuid->Get(RefVariant(id))));
    EXPECT_EQ(target, id);
    EXPECT_EQ(uuid->Get(RefVariant(target)).GetValue<std::string>(), id.AsString());
    // Text that names no id leaves it as it was.
    uuid->Set(RefVariant(target), ValVariant(std::string("not an id")));
    EXPECT_EQ(target, id);
}
