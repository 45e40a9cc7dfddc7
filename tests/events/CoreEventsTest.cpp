/*
 * Pins down how the CoreEvents enum looks through reflection: the name, number and trigger
 * attribute of its constants, lookup by name, number or enum value, and default construction. The
 * tests read the registered type directly and start no Core. They share that one type object, so
 * the last test, which tries to add to it and defines the types again, also checks that it is left
 * as the others expect it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Core_CoreEvents.h"
#include "Core/Core_Registration.h"
#include "Reflection/Arguments.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"

namespace
{
using namespace Vireo;

TEST(CoreEvents, EveryConstantNamesItsRecordCategoryAndDescription)
{
    // One row per constant, with the number it must have and what its attribute must say.
    struct Case
    {
        const char* name;
        unsigned value;
        const char* record;
        const char* category;
        const char* description;
    };
    // Saved triggers store these names and numbers.
    const Case cases[] = {
        {"Logic Update", 0, "LogicUpdateEvent", "Scene", "Logic update has occured."},
        {"Collision Enter", 1, "CollisionEvent", "Physics", "An entity begins colliding with another."},
        {"Collision Exit", 2, "CollisionEvent", "Physics", "An entity ends colliding with another."},
        {"Trigger Enter", 3, "TriggerVolumeEvent", "Physics", "Entity enters a trigger volume."},
        {"Trigger Exit", 4, "TriggerVolumeEvent", "Physics", "Entity exits a trigger volume."},
        {"Scene Loaded", 5, "Event", "Scene", "Scene has just finished loading."},
        {"Key Pressed", 6, "KeyboardEvent", "Input", "A key has been pressed."},
        {"Button Held", 7, "ControllerButtonEvent", "Input", "A button has been pressed."},
        {"Button Triggered", 8, "ControllerButtonEvent", "Input", "A button has been triggered."},
        {"Button Released", 9, "ControllerButtonEvent", "Input", "A button has been released."},
        {"Controller Connected", 10, "ControllerEvent", "Input", "A controller has connected."},
        {"Controller Disconnected", 11, "ControllerEvent", "Input", "A controller has disconnected."},
    };

    Handle<Enum> events = KindOf<CoreEvents>();
    ASSERT_TRUE(events.IsValid());
    // Lookup by name and lookup by C++ type must lead to the same type object, not to two equal
    // ones.
    EXPECT_EQ(Reflection::GetType("CoreEvents"), Handle<Type>(events));
    EXPECT_EQ(events->GetSize(), 4u);
    EXPECT_EQ(events->GetIntegralType(), Handle<Primitive>(KindOf<unsigned int>()));
    // Together with the twelve names looked up below, this exact count rules out extra constants.
    EXPECT_EQ(events->GetConstants().size(), 12u);

    for (const Case& c : cases)
    {
        // The handle is asserted before use because the lines after it dereference it; the
        // streamed name tells which row failed.
        Handle<EnumConstant> constant = events->GetConstantByName(c.name);
        ASSERT_TRUE(constant.IsValid()) << c.name;
        // The number is read twice, once as the plain unsigned integer and once through the enum
        // type, so both stored forms must agree.
        EXPECT_EQ(constant->GetIntegralValue().GetValue<unsigned int>(), c.value) << c.name;
        EXPECT_EQ(static_cast<unsigned>(constant->GetEnumValue().GetValue<CoreEvents>()), c.value) << c.name;
        EXPECT_EQ(constant->GetAttributes().size(), 1u) << c.name;
        Handle<TriggerEventAttr> attribute = constant->GetAttribute<TriggerEventAttr>();
        ASSERT_TRUE(attribute.IsValid()) << c.name;
        ASSERT_TRUE(attribute->EventClass.IsValid()) << c.name;
        // Several events may share a record class: the three button rows all expect
        // ControllerButtonEvent, while Scene Loaded uses plain Event.
        EXPECT_EQ(attribute->EventClass->GetName(), c.record) << c.name;
        EXPECT_EQ(attribute->Category, c.category) << c.name;
        EXPECT_EQ(attribute->Text, c.description) << c.name;
    }
}

TEST(CoreEvents, IntegralLookupFindsOnlyTheEnginesNumbers)
{
    Handle<Enum> events = KindOf<CoreEvents>();
    Handle<EnumConstant> released = events->GetConstantByIntegralValue(ValVariant(9u));
    ASSERT_TRUE(released.IsValid());
    EXPECT_EQ(released->GetName(), "Button Released");
    // 12 is the first number past the last constant, 11. An unknown number must give an invalid
    // handle, not a neighbouring constant.
    for (unsigned gameNumber : {12u, 13u, 1000u})
        EXPECT_FALSE(events->GetConstantByIntegralValue(ValVariant(gameNumber)).IsValid()) << gameNumber;

    // Here the variant holds the enum type itself instead of its integer, which takes the other
    // lookup.
    Handle<EnumConstant> byValue = events->GetConstantByValue(ValVariant(ce_TriggerExit));
    ASSERT_TRUE(byValue.IsValid());
    EXPECT_EQ(byValue->GetName(), "Trigger Exit");
}

TEST(CoreEvents, RegisteredDefaultConstructorHoldsLogicUpdate)
{
    // Starts at 11 so that ending at 0 proves the constructor wrote into the storage it was given.
    CoreEvents value = ce_ControllerDisconnected;
    ASSERT_TRUE(KindOf<CoreEvents>()->GetDefaultConstructor()->Construct(Arguments(), &value));
    EXPECT_EQ(value, ce_LogicUpdate);
}

TEST(CoreEvents, ASecondAttributeOrDefinitionChangesNothing)
{
    Handle<Enum> events = KindOf<CoreEvents>();
    Handle<EnumConstant> loaded = events->GetConstantByName("Scene Loaded");
    // The constant already has an attribute of this type, so the call must return false and leave
    // the first one's values in place.
    EXPECT_FALSE(loaded->AddAttribute<TriggerEventAttr>(Handle<Class>(),
                                                        "Other", "Another description."));
    EXPECT_EQ(loaded->GetAttributes().size(), 1u);
    EXPECT_EQ(loaded->GetAttribute<TriggerEventAttr>()->Category, "Scene");

    // Runs the definitions again on types that are already defined; constants appended twice would
    // raise the count from 12 to 24.
    Reflection::DefineSpooledTypes();
    EXPECT_EQ(events->GetConstants().size(), 12u);
    EXPECT_EQ(Reflection::GetType("CoreEvents"), Handle<Type>(events));
}
}
