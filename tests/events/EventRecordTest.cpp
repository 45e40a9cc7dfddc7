#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Core_ControllerEvent.h"
#include "Core/Core_Event.h"
#include "Core/Core_KeyboardEvent.h"
#include "Core/Core_LogicUpdateEvent.h"
#include "Core/Core_Registration.h"
#include "Reflection/Arguments.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"

namespace
{
using namespace Vireo;

std::vector<std::string> OwnPropertyNames(const Handle<Class>& cls)
{
    std::vector<std::string> names;
    for (const Handle<NamedField>& field : cls->GetNamedFields())
        names.push_back(field->GetName());
    return names;
}

std::vector<std::string> BaseNames(const Handle<Class>& cls)
{
    std::vector<std::string> names;
    for (const Handle<Class>& base : cls->GetBaseClasses())
        names.push_back(base->GetName());
    return names;
}

TEST(EventRecords, RegisterTheirOwnFieldsAndTheirBase)
{
    struct Case
    {
        Handle<Class> cls;
        const char* name;
        std::vector<std::string> properties;
        std::vector<std::string> bases;
    };
    const Case cases[] = {
        {KindOf<Event>(), "Event", {"Id", "Channels"}, {}},
        {KindOf<LogicUpdateEvent>(), "LogicUpdateEvent", {"DeltaTime"}, {"Event"}},
        {KindOf<KeyboardEvent>(), "KeyboardEvent", {"Key"}, {"Event"}},
        {KindOf<ControllerEvent>(), "ControllerEvent", {"ControllerIndex"}, {"Event"}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.cls.IsValid()) << c.name;
        EXPECT_EQ(c.cls->GetName(), c.name);
        EXPECT_EQ(Reflection::GetType(c.name), Handle<Type>(c.cls)) << c.name;
        EXPECT_EQ(OwnPropertyNames(c.cls), c.properties) << c.name;
        EXPECT_EQ(BaseNames(c.cls), c.bases) << c.name;
        EXPECT_GT(c.cls->GetSize(), 0u) << c.name;
    }
}

TEST(EventRecords, GetTypeGivesTheMostDerivedClass)
{
    LogicUpdateEvent update;
    Event* record = &update;
    Handle<Class> cls = record->GetType();
    ASSERT_TRUE(cls.IsValid());
    EXPECT_EQ(cls->GetName(), "LogicUpdateEvent");
    // Inherited fields are reached through the registered base.
    EXPECT_TRUE(cls->GetMemberProperty("Channels", true).IsValid());
    EXPECT_FALSE(cls->GetMemberProperty("Channels", false).IsValid());
}

TEST(EventRecords, RegisteredDefaultConstructorsSetTheDefaults)
{
    alignas(16) unsigned char memory[64];
    ASSERT_TRUE(KindOf<LogicUpdateEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    const auto* update = reinterpret_cast<LogicUpdateEvent*>(memory);
    EXPECT_EQ(update->Id, 0u);
    EXPECT_EQ(update->Channels, 0xFFFFFFFFu);

    ASSERT_TRUE(KindOf<KeyboardEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    EXPECT_EQ(reinterpret_cast<KeyboardEvent*>(memory)->Key, 0u);

    ASSERT_TRUE(KindOf<ControllerEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    EXPECT_EQ(reinterpret_cast<ControllerEvent*>(memory)->ControllerIndex, 0u);
}

TEST(EventRecords, PropertiesReadAndWriteTheFields)
{
    LogicUpdateEvent update;
    update.DeltaTime = 0.5f;
    RefVariant object(update);
    Handle<Class> cls = update.GetType();

    EXPECT_FLOAT_EQ(cls->GetMemberProperty("DeltaTime")->Get(object).GetValue<float>(), 0.5f);
    EXPECT_TRUE(cls->GetMemberProperty("Channels", true)->Set(object, ValVariant(6u)));
    EXPECT_EQ(update.Channels, 6u);
    EXPECT_EQ(cls->GetMemberProperty("Id", true)->Get(object).GetValue<unsigned int>(), 0u);
}
}
