/*
 * Checks what reflection reports about two resource enumerations: constants looked up by value and
 * by name, type names and sizes, and the value a construction without arguments yields. The tests
 * share no state; each asks for the type through KindOf and then questions the handle it gets.
 */
#include <string>

#include <gtest/gtest.h>

#include "Core/Core_TypeOf.h"
#include "Core/Resources/Core_CollisionLayers.h"
#include "Core/Resources/Core_ResourceType.h"
#include "Reflection/Arguments.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/ValVariant.h"

namespace Vireo::Test
{
TEST(ResourceEnumerations, LookupsByIntegralValue)
{
    struct Case
    {
        Handle<Enum> type;
        long long value;
        const char* name; // null: no constant has the value
    };
    // The layers tested are single bits, 1 shifted left by the layer's number: 0x0400 is bit 10
    // and 0x8000 is bit 15. The value 3 sets two bits at once, so no constant matches it, and
    // 0x10000 lies one bit past layer 15.
    const Case cases[] = {
        {KindOf<ResourceType>(), 0, "Animation"},
        {KindOf<ResourceType>(), 5, "Skeleton"},
        {KindOf<ResourceType>(), 6, "Archetype"},
        {KindOf<ResourceType>(), 7, nullptr},
        {KindOf<ResourceType>(), -1, nullptr},
        {KindOf<CollisionLayers>(), 0, "cl_None"},
        {KindOf<CollisionLayers>(), 0x8000, "cl_Layer15"},
        {KindOf<CollisionLayers>(), 0x0400, "cl_Layer10"},
        {KindOf<CollisionLayers>(), 3, nullptr},
        {KindOf<CollisionLayers>(), 0x10000, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value));
        const Handle<EnumConstant> constant = c.type->GetConstantByIntegralValue(c.value);
        if (c.name == nullptr)
        {
            EXPECT_FALSE(constant.IsValid());
            continue;
        }
        // Stops the test on a missing constant, because the next line dereferences the handle.
        ASSERT_TRUE(constant.IsValid()) << c.name;
        EXPECT_EQ(c.name, constant->GetName());
    }
}

TEST(ResourceEnumerations, NamesAndSizes)
{
    EXPECT_EQ("ResourceType", KindOf<ResourceType>()->GetName());
    EXPECT_EQ("CollisionLayers", KindOf<CollisionLayers>()->GetName());
    EXPECT_EQ(4u, KindOf<ResourceType>()->GetSize());
    EXPECT_EQ(4u, KindOf<CollisionLayers>()->GetSize());
    const Handle<EnumConstant> layer = KindOf<CollisionLayers>()->GetConstantByName("cl_Layer7");
    ASSERT_TRUE(layer.IsValid());
    EXPECT_EQ(0x80, layer->GetNumber());
    // Name lookup is case-sensitive: "skeleton" finds nothing, while "Skeleton" gives 5.
    EXPECT_FALSE(KindOf<ResourceType>()->GetConstantByName("skeleton").IsValid());
    EXPECT_EQ(5, KindOf<ResourceType>()->GetConstantByName("Skeleton")->GetNumber());
}

TEST(ResourceEnumerations, DefaultConstructedValuesAreZero)
{
    ValVariant kind;
    ASSERT_TRUE(kind.Reconstruct(KindOf<ResourceType>(), Arguments()));
    EXPECT_EQ(ResourceType::Animation, kind.GetValue<ResourceType>());
    ValVariant layers;
    ASSERT_TRUE(layers.Reconstruct(KindOf<CollisionLayers>(), Arguments()));
    EXPECT_EQ(cl_None, layers.GetValue<CollisionLayers>());
}
}
