/*
 * Checks the event record types against their reflection data: names, fields, bases, sizes,
 * constructors and property access. Classes are reached by static type, by name and from a live
 * record, and all ways must lead to the same description. The last tests use that description to
 * build, copy, read and change records, and count entity handles across a copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Core_CollisionEvent.h"
#include "Core/Core_ControllerButtonEvent.h"
#include "Core/Core_ControllerEvent.h"
#include "Core/Core_Event.h"
#include "Core/Core_KeyboardEvent.h"
#include "Core/Core_LogicUpdateEvent.h"
#include "Core/Core_Registration.h"
#include "Core/Core_TriggerVolumeEvent.h"
#include "Reflection/Arguments.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"

namespace
{
using namespace Vireo;

// The order of the result counts, since it is compared with a list. Inherited fields are expected
// to be absent: they belong to the base's own entry.
std::vector<std::string> OwnPropertyNames(const Handle<Class>& cls)
{
    std::vector<std::string> names;
    for (const Handle<NamedField>& field : cls->GetNamedFields())
        names.push_back(field->GetName());
    return names;
}

// Gives direct bases only: ControllerButtonEvent yields ControllerEvent, and Event is reached one
// step further up.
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
        std::size_t size;
    };
    const Case cases[] = {
        {KindOf<Event>(), "Event", {"Id", "Channels"}, {}, sizeof(Event)},
        {KindOf<LogicUpdateEvent>(), "LogicUpdateEvent", {"DeltaTime"}, {"Event"}, sizeof(LogicUpdateEvent)},
        {KindOf<KeyboardEvent>(), "KeyboardEvent", {"Key"}, {"Event"}, sizeof(KeyboardEvent)},
        {KindOf<ControllerEvent>(), "ControllerEvent", {"ControllerIndex"}, {"Event"}, sizeof(ControllerEvent)},
        {KindOf<ControllerButtonEvent>(), "ControllerButtonEvent", {"Button"}, {"ControllerEvent"},
         sizeof(ControllerButtonEvent)},
        {KindOf<CollisionEvent>(), "CollisionEvent", {"EntityA", "EntityB"}, {"Event"}, sizeof(CollisionEvent)},
        {KindOf<TriggerVolumeEvent>(), "TriggerVolumeEvent", {"TriggeredVolume", "TriggeringEntity"}, {"Event"},
         sizeof(TriggerVolumeEvent)},
    };
    for (const Case& c : cases)
    {
        // Stops the test here, because the checks below go through the handle.
        ASSERT_TRUE(c.cls.IsValid()) << c.name;
        EXPECT_EQ(c.cls->GetName(), c.name);
        // Looking a class up by its name must give the very class that KindOf gives, not a second
        // description of it.
        EXPECT_EQ(Reflection::GetType(c.name), Handle<Type>(c.cls)) << c.name;
        EXPECT_EQ(OwnPropertyNames(c.cls), c.properties) << c.name;
        EXPECT_EQ(BaseNames(c.cls), c.bases) << c.name;
        EXPECT_EQ(c.cls->GetSize(), c.size) << c.name;
    }
}

TEST(EventRecords, GetTypeGivesTheMostDerivedClass)
{
    TriggerVolumeEvent volume;
    // Asking through a base pointer shows that the answer depends on the object and not on the
    // pointer's type.
    Event* record = &volume;
    Handle<Class> cls = record->GetType();
    ASSERT_TRUE(cls.IsValid());
    EXPECT_EQ(cls->GetName(), "TriggerVolumeEvent");
    // Inherited fields are reached through the registered base.
    EXPECT_TRUE(cls->GetMemberProperty("TriggeringEntity").IsValid());
    EXPECT_EQ(cls->GetMemberProperty("TriggeringEntity")->GetDataType(), TypeOf<Handle<Entity>>());
    // The flag decides whether base classes are searched. Channels belongs to Event, so it is
    // found with true and missing with false.
    EXPECT_TRUE(cls->GetMemberProperty("Channels", true).IsValid());
    EXPECT_FALSE(cls->GetMemberProperty("Channels", false).IsValid());
}

TEST(EventRecords, RegisteredDefaultConstructorsSetTheDefaults)
{
    // Raw storage shared by the records below, each built over the one before without a destructor
    // call. A type added here must fit 64 bytes and need no more than 16-byte alignment.
    alignas(16) unsigned char memory[64];
    ASSERT_TRUE(KindOf<LogicUpdateEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    const auto* update = reinterpret_cast<LogicUpdateEvent*>(memory);
    EXPECT_EQ(update->Id, 0u);
    // All channel bits are set by default, so a record whose sender picks no channel matches any
    // mask that is not zero.
    EXPECT_EQ(update->Channels, 0xFFFFFFFFu);

    ASSERT_TRUE(KindOf<KeyboardEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    EXPECT_EQ(reinterpret_cast<KeyboardEvent*>(memory)->Key, 0u);

    ASSERT_TRUE(KindOf<ControllerEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    EXPECT_EQ(reinterpret_cast<ControllerEvent*>(memory)->ControllerIndex, 0u);

    ASSERT_TRUE(KindOf<ControllerButtonEvent>()->GetDefaultConstructor()->Construct(Arguments(), memory));
    EXPECT_EQ(reinterpret_cast<ControllerButtonEvent*>(memory)->ControllerIndex, 0u);
    EXPECT_EQ(reinterpret_cast<ControllerButtonEvent*>(memory)->Button, btn_Invalid);
}

// The copy constructor of a base record takes a derived one and copies its base part.
TEST(EventRecords, RegisteredCopyConstructorAcceptsADerivedRecord)
{
    // Each field gets a value other than its default, so a field that was not copied shows.
    ControllerButtonEvent source;
    source.Id = 8;
    source.Channels = 5;
    source.ControllerIndex = 2;
    source.Button = btn_Y;

    ControllerEvent copy;
    // The argument refers to a ControllerButtonEvent, while the constructor belongs to its base.
    // It must accept the derived type and take Id, Channels and ControllerIndex, leaving Button
    // behind.
    ASSERT_TRUE(KindOf<ControllerEvent>()->GetCopyConstructor()->Construct(Arguments(RefVariant(source)), &copy));
    EXPECT_EQ(copy.Id, 8u);
    EXPECT_EQ(copy.Channels, 5u);
    EXPECT_EQ(copy.ControllerIndex, 2u);
}

// Handles to entities count their holders; the records never dereference them.
Handle<Entity> MakeEntityHandle()
{
    // Static, so the address outlives every handle made from it. The empty deleter keeps the last
    // handle from treating the byte as an Entity.
    static unsigned char s_Stand;
    return Handle<Entity>(reinterpret_cast<Entity*>(&s_Stand), [](Entity*) {});
}

TEST(EventRecords, CopyingACollisionCountsOnlyTheHandlesThatAreSet)
{
    CollisionEvent source;
    source.Id = 1;
    source.Channels = 1;
    source.EntityB = MakeEntityHandle();
    // Stays valid to the end of the test because source keeps its handle.
    const auto* block = source.EntityB.GetControlBlock();
    {
        CollisionEvent copy(source);
        // EntityA was never set, so it has no control block, and the copy must neither make one
        // nor count through a null pointer.
        EXPECT_FALSE(copy.EntityA.GetControlBlock());
        EXPECT_EQ(copy.EntityB.GetControlBlock(), block);
        EXPECT_EQ(block->Uses, 2);
        EXPECT_EQ(block->References, 2);
    }
    EXPECT_EQ(block->Uses, 1);
}

TEST(EventRecords, PropertiesReadAndWriteTheFields)
{
    LogicUpdateEvent update;
    update.DeltaTime = 0.5f;
    // Refers to update rather than holding a copy, which is why the Set below changes
    // update.Channels itself.
    RefVariant object(update);
    Handle<Class> cls = update.GetType();

    EXPECT_FLOAT_EQ(cls->GetMemberProperty("DeltaTime")->Get(object).GetValue<float>(), 0.5f);
    EXPECT_TRUE(cls->GetMemberProperty("Channels", true)->Set(object, ValVariant(6u)));
    EXPECT_EQ(update.Channels, 6u);
    // Still zero: writing Channels left the neighbouring field alone.
    EXPECT_EQ(cls->GetMemberProperty("Id", true)->Get(object).GetValue<unsigned int>(), 0u);
}
}
