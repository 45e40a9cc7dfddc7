/*
 * Drives Input with simulated controllers, keys and mouse, then reads the result back through
 * CoreInput. The fixture starts Input, hands it a recording backend and fills the axes of two
 * controllers with distinct values. Most tests stage device changes, call Input::Update to make
 * them current, and only then query. Calls that leave the program, such as vibration and cursor
 * placement, end in the backend, whose fields the tests inspect.
 */
#include <gtest/gtest.h>

#include "Core/Core_CoreInput.h"
#include "Util/Input.h"
#include "Util/InputBackend.h"

namespace
{
using Vireo::CoreInput;
using Vireo::Input;
using Vireo::InputDirection;

// Keeps only the arguments of the latest call of each kind. Calls counts vibrations and not cursor
// moves, so a test can tell one forwarded vibration from none or two.
struct RecordingBackend : Vireo::InputBackend
{
    void Vibrate(unsigned index, double seconds, float speed) override
    {
        ++Calls;
        Index = index;
        Seconds = seconds;
        Speed = speed;
    }
    void SetMousePosition(int x, int y) override
    {
        CursorX = x;
        CursorY = y;
    }

    int Calls = 0;
    unsigned Index = 0;
    double Seconds = 0.0;
    float Speed = 0.0f;
    int CursorX = 0;
    int CursorY = 0;
};

// Each axis of controllers 0 and 1 holds its own value, so a query that reads
// the wrong axis or controller shows.
class CoreInputTest : public ::testing::Test
{
protected:
    // The backend is attached after Initialize and before any device change. The closing Update
    // makes the connections and axis values current, so a test body can query them at once.
    void SetUp() override
    {
        Input::Initialize();
        Input::SetBackend(&m_Backend);
        for (unsigned index : {0u, 1u})
        {
            Input::ConnectGamepad(index);
            for (int axis = 0; axis < Vireo::ga_Count; ++axis)
                Input::SetGamepadAxis(static_cast<Vireo::GamepadAxis>(axis), AxisValue(axis, index), index);
        }
        Input::Update();
    }

    void TearDown() override
    {
        // Input was given the address of a fixture member, so it must let go of it before the
        // fixture is destroyed.
        Input::SetBackend(nullptr);
        Input::Uninitialize();
    }

    // Axis 0 gives 0.05 on controller 0 and 0.55 on controller 1. Counting from axis + 1 keeps
    // every expected value away from zero, which an axis that was never set could also report. The
    // values stay distinct for up to ten axes; an eleventh on controller 0 would also give 0.55.
    static float AxisValue(int axis, unsigned index) { return 0.05f * float(axis + 1) + 0.5f * float(index); }

    RecordingBackend m_Backend;
};

TEST_F(CoreInputTest, SideChoosesBetweenTheLeftAndRightFunctions)
{
    using Vireo::ga_LeftTrigger, Vireo::ga_LeftX, Vireo::ga_LeftY, Vireo::ga_RightTrigger, Vireo::ga_RightX,
        Vireo::ga_RightY;
    // Matches neither Left nor Right. The table expects such a side to read the right stick.
    const auto two = static_cast<InputDirection>(2);
    struct Case
    {
        const char* name;
        // The three side-taking queries share this signature, so one loop can run them all.
        float (*query)(InputDirection, unsigned);
        InputDirection side;
        unsigned index;
        int axis;
    };
    const Case cases[] = {
        {"left stick x", &CoreInput::GamepadStickXAxis, Vireo::Left, 0, ga_LeftX},
        {"right stick x", &CoreInput::GamepadStickXAxis, Vireo::Right, 0, ga_RightX},
        {"side 2 reads the right stick", &CoreInput::GamepadStickXAxis, two, 0, ga_RightX},
        {"left stick y", &CoreInput::GamepadStickYAxis, Vireo::Left, 1, ga_LeftY},
        {"right stick y", &CoreInput::GamepadStickYAxis, Vireo::Right, 1, ga_RightY},
        {"left trigger of controller 1", &CoreInput::GamepadTrigger, Vireo::Left, 1, ga_LeftTrigger},
        {"right trigger", &CoreInput::GamepadTrigger, Vireo::Right, 0, ga_RightTrigger},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.query(c.side, c.index), AxisValue(c.axis, c.index)) << c.name;
}

TEST_F(CoreInputTest, ButtonsKeysAndConnectionsForwardUnchanged)
{
    // Only controller 1 gets the press. Controller 0 is connected but idle, and controller 2 was
    // never connected, so a dropped or swapped index fails below.
    Input::PressGamepadButton(Vireo::btn_X, 1);
    Input::PressKey(Vireo::key_A);
    Input::PressMouseButton(Vireo::mb_Right);
    Input::Update();

    EXPECT_TRUE(CoreInput::GamepadConnected(1));
    EXPECT_FALSE(CoreInput::GamepadConnected(2));
    EXPECT_TRUE(CoreInput::GamepadButtonHeld(Vireo::btn_X, 1));
    EXPECT_TRUE(CoreInput::GamepadButtonTriggered(Vireo::btn_X, 1));
    EXPECT_FALSE(CoreInput::GamepadButtonHeld(Vireo::btn_X, 0));
    EXPECT_TRUE(CoreInput::KeyDown(Vireo::key_A));
    EXPECT_TRUE(CoreInput::KeyTriggered(Vireo::key_A));
    EXPECT_FALSE(CoreInput::KeyUp(Vireo::key_A));
    EXPECT_TRUE(CoreInput::MouseRightClickTriggered());
    EXPECT_FALSE(CoreInput::MouseLeftClickDown());

    // The release queries hold for the frame whose Update first sees the button up, so they are
    // read straight after it.
    Input::ReleaseGamepadButton(Vireo::btn_X, 1);
    Input::ReleaseKey(Vireo::key_A);
    Input::ReleaseMouseButton(Vireo::mb_Right);
    Input::Update();
    EXPECT_TRUE(CoreInput::GamepadButtonReleased(Vireo::btn_X, 1));
    EXPECT_TRUE(CoreInput::KeyReleased(Vireo::key_A));
    EXPECT_TRUE(CoreInput::MouseRightClickReleased());
}

TEST_F(CoreInputTest, MouseForwardsPositionMotionAndCursor)
{
    // Position and motion are separate arguments. The motion of 7 and -3 does not follow from the
    // position, so a query that returned one for the other would fail.
    Input::MoveMouse(100, 50, 7, -3);
    Input::ScrollMouse(0, 2);
    Input::Update();
    EXPECT_EQ(CoreInput::MouseXPos(), 100);
    EXPECT_EQ(CoreInput::MouseYPos(), 50);
    EXPECT_EQ(CoreInput::MouseXPosDelta(), 7);
    EXPECT_EQ(CoreInput::MouseYPosDelta(), -3);
    EXPECT_EQ(CoreInput::MouseYScrollDelta(), 2);

    // The new position reaches the backend during the call itself, with no Update in between.
    CoreInput::MouseSetPosition(12, 34);
    EXPECT_EQ(m_Backend.CursorX, 12);
    EXPECT_EQ(m_Backend.CursorY, 34);
    CoreInput::MouseSetCursorVisibility(false);
    EXPECT_FALSE(CoreInput::MouseGetCursorVisibility());
}

// Each button's three queries read that button only: one button goes down,
// stays, then comes up, while the other two never move.
TEST_F(CoreInputTest, EveryClickQueryReadsItsOwnButton)
{
    struct Queries
    {
        Vireo::MouseButton button;
        bool (*down)();
        bool (*triggered)();
        bool (*released)();
    };
    const Queries buttons[] = {
        {Vireo::mb_Left, &CoreInput::MouseLeftClickDown, &CoreInput::MouseLeftClickTriggered,
         &CoreInput::MouseLeftClickReleased},
        {Vireo::mb_Right, &CoreInput::MouseRightClickDown, &CoreInput::MouseRightClickTriggered,
         &CoreInput::MouseRightClickReleased},
        {Vireo::mb_Middle, &CoreInput::MouseMiddleClickDown, &CoreInput::MouseMiddleClickTriggered,
         &CoreInput::MouseMiddleClickReleased},
    };
    // Each button takes a turn as the pressed one, and in each of its three frames all nine
    // queries are checked.
    for (const Queries& pressed : buttons)
    {
        // {down, triggered, released} of the pressed button in each frame.
        const bool expected[3][3] = {{true, true, false}, {true, false, false}, {false, false, true}};
        for (int frame = 0; frame < 3; ++frame)
        {
            if (frame == 0)
                Input::PressMouseButton(pressed.button);
            // Frame 1 sends nothing: the button stays down but no longer counts as triggered,
            // which separates the two queries.
            if (frame == 2)
                Input::ReleaseMouseButton(pressed.button);
            Input::Update();
            for (const Queries& other : buttons)
            {
                const bool isPressed = other.button == pressed.button;
                EXPECT_EQ(other.down(), isPressed && expected[frame][0]) << pressed.button << " frame " << frame;
                EXPECT_EQ(other.triggered(), isPressed && expected[frame][1]) << pressed.button << " frame " << frame;
                EXPECT_EQ(other.released(), isPressed && expected[frame][2]) << pressed.button << " frame " << frame;
            }
        }
        // An idle frame lets the release pass before the next button takes its turn.
        Input::Update();
    }
}

TEST_F(CoreInputTest, ScrollAxesAreReadApart)
{
    Input::ScrollMouse(-4, 9);
    Input::Update();
    EXPECT_EQ(CoreInput::MouseXScrollDelta(), -4);
    EXPECT_EQ(CoreInput::MouseYScrollDelta(), 9);
}

TEST_F(CoreInputTest, VibrateHandsItsArgumentsOnInOrder)
{
    // CoreInput takes seconds, speed and index, while the backend takes the index first. The three
    // values differ, so a mix-up shows. Controller 3 is not connected, yet the call is expected to
    // arrive.
    CoreInput::GamepadVibrate(0.5, 20.0f, 3);
    EXPECT_EQ(m_Backend.Calls, 1);
    EXPECT_EQ(m_Backend.Index, 3u);
    EXPECT_DOUBLE_EQ(m_Backend.Seconds, 0.5);
    EXPECT_FLOAT_EQ(m_Backend.Speed, 20.0f);
}

TEST_F(CoreInputTest, UpdateChangesNoLaterQuery)
{
    Input::PressKey(Vireo::key_B);
    Input::Update();
    // KeyTriggered lasts for one Input::Update. It still holds after two calls here, so
    // CoreInput::Update does not advance the input frame.
    CoreInput::Update();
    CoreInput::Update();
    EXPECT_TRUE(CoreInput::KeyTriggered(Vireo::key_B));
    EXPECT_FLOAT_EQ(CoreInput::GamepadStickXAxis(Vireo::Left, 0), AxisValue(Vireo::ga_LeftX, 0));
}
}
