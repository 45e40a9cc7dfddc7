/*
 * Checks what the trigger system can learn about CoreInput and InputDirection through reflection,
 * and that calls made that way arrive at the Util input state. Functions are found by name, their
 * attributes and signatures are compared with fixed expectations, and some are invoked with
 * arguments wrapped in variants. Only the invocation test sets up Input, and it shuts it down
 * again at its end. The remaining tests work on type data alone, covering enum lookups,
 * constructors and repeated definition.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Core/Core_CoreEvents.h"
#include "Core/Core_CoreInput.h"
#include "Core/Core_Registration.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/Constructor.h"
#include "Reflection/Enum.h"
#include "Reflection/Function.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"
#include "Util/Input.h"

namespace
{
using namespace Vireo;

TEST(CoreInputRegistration, EightGamepadFunctionsAreCallableFromTriggers)
{
    // The number in a placeholder is the argument's position, not its place in the sentence:
    // GamepadVibrate mentions {2:index} first although the controller is its third argument.
    const std::map<std::string, std::string> sentences = {
        {"GamepadConnected", "Gamepad {0:index} is connected"},
        {"GamepadButtonHeld", "Gamepad button {0:button} is held on controller {1:index}"},
        {"GamepadButtonTriggered", "Gamepad button {0:button} is triggered on controller {1:index}"},
        {"GamepadButtonReleased", "Gamepad button {0:button} is released on controller {1:index}"},
        {"GamepadVibrate", "Vibrate controller {2:index} for {0:time} at {1:speed}hz"},
        {"GamepadStickXAxis", "Get {0:side} stick x-axis on controller {1:index}"},
        {"GamepadStickYAxis", "Get {0:side} stick y-axis on controller {1:index}"},
        {"GamepadTrigger", "Get {0:side} trigger value on controller {1:index}"},
    };
    Handle<Class> input = KindOf<CoreInput>();
    ASSERT_TRUE(input.IsValid());
    EXPECT_EQ(input->GetName(), "CoreInput");
    // The class has no data, and C++ gives even an empty class a size of one byte.
    EXPECT_EQ(input->GetSize(), 1u);

    // Gathering all fields first lets one comparison catch missing, extra and reworded functions
    // alike. Two fields of the same name would merge in the map, so the field count in the last
    // test covers that case.
    std::map<std::string, std::string> found;
    for (const Handle<NamedField>& field : input->GetNamedFields())
    {
        ASSERT_EQ(field->GetFieldType(), Field::ft_Function) << field->GetName();
        EXPECT_EQ(field->GetAttributes().size(), 1u) << field->GetName();
        Handle<TriggerAttr> attribute = field->GetAttribute<TriggerAttr>();
        ASSERT_TRUE(attribute.IsValid()) << field->GetName();
        EXPECT_EQ(attribute->Category, "Input");
        found[field->GetName()] = attribute->Text;
    }
    EXPECT_EQ(found, sentences);
}

TEST(CoreInputRegistration, FunctionsDeclareTheirParameterAndResultTypes)
{
    Handle<Function> vibrate = KindOf<CoreInput>()->GetFunction("GamepadVibrate");
    ASSERT_TRUE(vibrate.IsValid());
    ASSERT_EQ(vibrate->GetArgumentTypes().size(), 3u);
    // The order matches the placeholders of the vibrate sentence: 0 is the time, 1 the speed and 2
    // the controller index.
    EXPECT_EQ(vibrate->GetArgumentTypes()[0], TypeOf<double>());
    EXPECT_EQ(vibrate->GetArgumentTypes()[1], TypeOf<float>());
    EXPECT_EQ(vibrate->GetArgumentTypes()[2], TypeOf<unsigned int>());
    EXPECT_EQ(vibrate->GetReturnType(), TypeOf<void>());

    Handle<Function> held = KindOf<CoreInput>()->GetFunction("GamepadButtonHeld");
    ASSERT_EQ(held->GetArgumentTypes().size(), 2u);
    EXPECT_EQ(held->GetArgumentTypes()[0], TypeOf<Button>());
    EXPECT_EQ(held->GetReturnType(), TypeOf<bool>());
}

TEST(CoreInputRegistration, TriggerCallsReachUtilsInput)
{
    // Pad 1 is used and pad 0 stays unconnected, so a call that lost its index argument would give
    // a different answer. The triggers get different values, 0.25 and 0.75, to tell the sides
    // apart. Update runs after the simulated changes and before the reads.
    Input::Initialize();
    Input::ConnectGamepad(1);
    Input::SetGamepadAxis(ga_LeftTrigger, 0.25f, 1);
    Input::SetGamepadAxis(ga_RightTrigger, 0.75f, 1);
    Input::PressGamepadButton(btn_A, 1);
    Input::Update();

    Handle<Class> input = KindOf<CoreInput>();
    // Variants carry their own type, so the index is written 1u to match the unsigned parameter.
    ValVariant left = input->GetFunction("GamepadTrigger")->Invoke(Arguments(ValVariant(Left), ValVariant(1u)));
    EXPECT_FLOAT_EQ(left.GetValue<float>(), 0.25f);
    ValVariant right = input->GetFunction("GamepadTrigger")->Invoke(Arguments(ValVariant(Right), ValVariant(1u)));
    EXPECT_FLOAT_EQ(right.GetValue<float>(), 0.75f);
    ValVariant held = input->GetFunction("GamepadButtonHeld")->Invoke(Arguments(ValVariant(btn_A), ValVariant(1u)));
    EXPECT_TRUE(held.GetValue<bool>());
    ValVariant connected = input->GetFunction("GamepadConnected")->Invoke(Arguments(ValVariant(0u)));
    EXPECT_FALSE(connected.GetValue<bool>());
    // The function returns void, which Invoke reports as an empty variant.
    EXPECT_TRUE(input->GetFunction("GamepadVibrate")
                    ->Invoke(Arguments(ValVariant(0.5), ValVariant(0.5f), ValVariant(1u)))
                    .IsEmpty());
    Input::Uninitialize();
}

TEST(CoreInputRegistration, InputDirectionIsAnIntEnumDefaultingToLeft)
{
    Handle<Enum> direction = KindOf<InputDirection>();
    ASSERT_TRUE(direction.IsValid());
    EXPECT_EQ(direction->GetName(), "InputDirection");
    EXPECT_EQ(direction->GetSize(), 4u);
    EXPECT_EQ(direction->GetConstants().size(), 2u);
    EXPECT_EQ(direction->GetConstantByName("Left")->GetNumber(), 0);
    EXPECT_EQ(direction->GetConstantByName("Right")->GetNumber(), 1);
    // Unlike the CoreInput functions, the sides carry no attribute.
    EXPECT_TRUE(direction->GetConstantByName("Right")->GetAttributes().empty());

    // Begins at Right, which is 1, so that Left afterwards can come only from the constructor's
    // write.
    InputDirection value = Right;
    ASSERT_TRUE(direction->GetDefaultConstructor()->Construct(Arguments(), &value));
    EXPECT_EQ(value, Left);
}

TEST(CoreInputRegistration, InputDirectionLookupsFindTheSideOrNothing)
{
    Handle<Enum> direction = KindOf<InputDirection>();
    struct Case
    {
        int number;
        const char* expected; // null: no constant has the number
    };
    // 2 and -1 lie just outside the valid numbers on either side. Negative input is worth a row
    // because the underlying type is a signed int.
    const Case cases[] = {{0, "Left"}, {1, "Right"}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases)
    {
        Handle<EnumConstant> byNumber = direction->GetConstantByIntegralValue(ValVariant(c.number));
        // The same number goes in twice, as a plain int and as the enum type, and both lookups
        // must agree.
        Handle<EnumConstant> byValue = direction->GetConstantByValue(ValVariant(InputDirection(c.number)));
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(byNumber.IsValid()) << c.number;
            EXPECT_FALSE(byValue.IsValid()) << c.number;
            // Leaves before the name checks, which would dereference handles that are expected to
            // be invalid here.
            continue;
        }
        ASSERT_TRUE(byNumber.IsValid()) << c.number;
        ASSERT_TRUE(byValue.IsValid()) << c.number;
        EXPECT_EQ(byNumber->GetName(), c.expected);
        EXPECT_EQ(byValue->GetName(), c.expected);
    }
}

// Each lists a default constructor (its parameters: void alone), then a copy
// constructor taking the type itself, and a destructor.
TEST(CoreInputRegistration, EnumsAndFacadeHaveADefaultThenACopyConstructorAndADestructor)
{
    // Primitive serves as the common handle type, so enums and a class can go through the same
    // loop.
    const Handle<Primitive> types[] = {KindOf<InputDirection>(), KindOf<CoreInput>(), KindOf<CoreEvents>()};
    for (const Handle<Primitive>& type : types)
    {
        ASSERT_TRUE(type.IsValid());
        const auto& constructors = type->GetConstructors();
        ASSERT_EQ(constructors.size(), 2u) << type->GetName();
        // An empty parameter list is stored as a single void entry, so the expected size is 1 and
        // not 0.
        const auto& none = constructors[0]->GetArgumentTypes();
        ASSERT_EQ(none.size(), 1u) << type->GetName();
        EXPECT_EQ(none[0]->GetName(), "void") << type->GetName();
        const auto& copy = constructors[1]->GetArgumentTypes();
        ASSERT_EQ(copy.size(), 1u) << type->GetName();
        EXPECT_EQ(copy[0]->GetName(), type->GetName());
        EXPECT_TRUE(type->GetDestructor().IsValid()) << type->GetName();
    }

    // One byte is enough storage because the class has size 1. It starts non-zero so that reading
    // 0 afterwards shows the constructor cleared it.
    unsigned char facade = 0xAB;
    ASSERT_TRUE(KindOf<CoreInput>()->GetDefaultConstructor()->Construct(Arguments(), &facade));
    EXPECT_EQ(facade, 0);
}

TEST(CoreInputRegistration, DefiningAgainAddsNoFunctions)
{
    // The handle is taken before the types are defined again, so the count also shows that the
    // existing object did not grow. Functions added a second time would make it 16.
    Handle<Class> input = KindOf<CoreInput>();
    Reflection::DefineSpooledTypes();
    EXPECT_EQ(input->GetNamedFields().size(), 8u);
}
}
