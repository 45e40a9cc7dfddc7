/*
 * Injects keyboard, mouse and gamepad events into the static input state and checks what the
 * queries answer frame by frame. Injected events wait for the next Update, so the tests repeat the
 * cycle inject, update, query; triggered and released hold for a single frame. An attached backend
 * is polled inside Update and receives requests such as cursor moves and rumble. Because the state
 * outlives a test, the fixture sets it up before each one and clears it afterwards.
 */
#include "Util/Input.h"

#include "Util/InputBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Vireo;

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override { Input::Initialize(); }
    void TearDown() override
    {
        // The backend attached by a test is a local of the test body and is already destroyed
        // here, so the pointer has to be dropped before anything else could use it.
        Input::SetBackend(nullptr);
        Input::Uninitialize();
    }
};

TEST_F(InputTest, WithoutADeviceEverythingIsReleased)
{
    Input::Update();
    for (int key = 0; key < key_Count; ++key)
    {
        ASSERT_FALSE(Input::KeyDown(Key(key)));
        ASSERT_TRUE(Input::KeyUp(Key(key)));
        ASSERT_FALSE(Input::KeyTriggered(Key(key)));
        ASSERT_FALSE(Input::KeyReleased(Key(key)));
    }
    // -1 and key_Count lie just outside the key range and must read as released keys.
    EXPECT_FALSE(Input::KeyDown(Key(-1)));
    EXPECT_TRUE(Input::KeyUp(Key(key_Count)));
    EXPECT_FALSE(Input::MouseLeftClickDown());
    EXPECT_EQ(Input::MouseXPosDelta(), 0);
    EXPECT_TRUE(Input::MouseGetCursorVisibility());
    // The last two indices are past the final gamepad slot and have to answer like an unconnected
    // pad.
    for (unsigned pad = 0; pad < Input::k_MaxGamepads + 2; ++pad)
    {
        EXPECT_FALSE(Input::GamepadConnected(pad));
        EXPECT_FALSE(Input::GamepadButtonHeld(btn_A, pad));
        EXPECT_EQ(Input::GamepadLeftXAxis(pad), 0.0f);
        EXPECT_EQ(Input::GamepadRightTrigger(pad), 0.0f);
    }
}

TEST_F(InputTest, KeyEdgesOverAScriptedSequence)
{
    // One row is one frame: what is injected before Update and what the queries must say after it.
    // Rows build on the state left by the row before, so their order matters.
    struct Frame
    {
        const char* what;
        std::function<void()> inject;
        bool down, triggered, released;
    };
    // A tap that starts and ends within one frame must not get lost: the key counts as down and
    // triggered in that frame and its release shows in the next. Pressing a held key gives no
    // second trigger, and releasing a key that is up gives no release edge.
    const Frame frames[] = {
        {"idle", [] {}, false, false, false},
        {"press", [] { Input::PressKey(key_Space); }, true, true, false},
        {"held", [] {}, true, false, false},
        {"press again while held", [] { Input::PressKey(key_Space); }, true, false, false},
        {"release", [] { Input::ReleaseKey(key_Space); }, false, false, true},
        {"up", [] {}, false, false, false},
        {"tap within one frame", [] { Input::PressKey(key_Space); Input::ReleaseKey(key_Space); }, true, true, false},
        {"after the tap", [] {}, false, false, true},
        {"press", [] { Input::PressKey(key_Space); }, true, true, false},
        {"focus lost", [] { Input::ReleaseAll(); }, false, false, true},
        {"release of an up key", [] { Input::ReleaseKey(key_Space); }, false, false, false},
    };
    for (const Frame& frame : frames)
    {
        frame.inject();
        // Injected input waits for the frame to start.
        Input::Update();
        EXPECT_EQ(Input::KeyDown(key_Space), frame.down) << frame.what;
        EXPECT_EQ(Input::KeyUp(key_Space), !frame.down) << frame.what;
        EXPECT_EQ(Input::KeyTriggered(key_Space), frame.triggered) << frame.what;
        EXPECT_EQ(Input::KeyReleased(key_Space), frame.released) << frame.what;
        EXPECT_FALSE(Input::KeyDown(key_A)) << frame.what; // other keys untouched
    }
}

TEST_F(InputTest, InjectionIsSeenFromTheNextUpdate)
{
    Input::Update();
    Input::PressKey(key_Grave);
    EXPECT_FALSE(Input::KeyDown(key_Grave));
    Input::Update();
    EXPECT_TRUE(Input::KeyTriggered(key_Grave));
    // Pins the numeric values of the enum, so renumbering the keys fails here.
    EXPECT_EQ(int(key_Grave), 53);
    EXPECT_EQ(int(key_F1), 58);
    EXPECT_EQ(int(key_A), 4);
}

TEST_F(InputTest, MouseButtonsMotionAndWheel)
{
    Input::MoveMouse(100, 50);
    Input::PressMouseButton(mb_Right);
    // Wheel movements within one frame add up: 2 + 1 gives the 3 expected below.
    Input::ScrollMouse(0, 2);
    Input::ScrollMouse(0, 1);
    Input::Update();
    EXPECT_EQ(Input::MouseXPos(), 100);
    EXPECT_EQ(Input::MouseYPos(), 50);
    // The position starts at 0 after Initialize, so the first move is all delta.
    EXPECT_EQ(Input::MouseXPosDelta(), 100);
    EXPECT_EQ(Input::MouseYScrollDelta(), 3);
    EXPECT_TRUE(Input::MouseRightClickTriggered());
    EXPECT_TRUE(Input::MouseRightClickDown());
    EXPECT_FALSE(Input::MouseLeftClickDown());

    // Of two moves in one frame the last sets the position, and the delta spans the whole frame:
    // from (100, 50) to (95, 65) is -5 and 15. The wheel delta starts again from 0.
    Input::MoveMouse(90, 60);
    Input::MoveMouse(95, 65);
    Input::ReleaseMouseButton(mb_Right);
    Input::Update();
    EXPECT_EQ(Input::MouseXPosDelta(), -5);
    EXPECT_EQ(Input::MouseYPosDelta(), 15);
    EXPECT_EQ(Input::MouseYScrollDelta(), 0);
    EXPECT_TRUE(Input::MouseRightClickReleased());

    // Relative motion (a captured cursor) counts even when the position stays.
    Input::MoveMouse(95, 65, 7, -3);
    Input::Update();
    EXPECT_EQ(Input::MouseXPosDelta(), 7);
    EXPECT_EQ(Input::MouseYPosDelta(), -3);

    // Setting the position works at once, without an Update, and does not count as motion: the
    // jump from 95 to 400 leaves a delta of 0.
    Input::MouseSetPosition(400, 300);
    EXPECT_EQ(Input::MouseXPos(), 400);
    Input::Update();
    EXPECT_EQ(Input::MouseXPos(), 400);
    EXPECT_EQ(Input::MouseXPosDelta(), 0);
}

TEST_F(InputTest, GamepadConnectButtonsAndSticks)
{
    // A gamepad that is not connected has no input to give.
    Input::PressGamepadButton(btn_LeftShoulder, 1);
    Input::SetGamepadAxis(ga_LeftX, 0.5f, 1);
    Input::Update();
    EXPECT_FALSE(Input::GamepadConnected(1));
    EXPECT_FALSE(Input::GamepadButtonHeld(btn_LeftShoulder, 1));
    EXPECT_EQ(Input::GamepadLeftXAxis(1), 0.0f);

    // The connection and the events injected after it may share a frame; the single Update below
    // applies them all.
    Input::ConnectGamepad(1);
    Input::PressGamepadButton(btn_LeftShoulder, 1);
    Input::SetGamepadAxis(ga_LeftX, 0.5f, 1);
    // Values out of range are clamped: -2 on a stick becomes -1 and -0.5 on a trigger becomes 0.
    // NaN reads as 0, so it cannot spread into later arithmetic.
    Input::SetGamepadAxis(ga_LeftY, -2.0f, 1);
    Input::SetGamepadAxis(ga_RightTrigger, -0.5f, 1);
    Input::SetGamepadAxis(ga_LeftTrigger, NAN, 1);
    Input::SetGamepadAxis(ga_RightX, 0.25f, 1);
    Input::Update();
    EXPECT_TRUE(Input::GamepadConnected(1));
    EXPECT_FALSE(Input::GamepadConnected(0));
    EXPECT_TRUE(Input::GamepadButtonTriggered(btn_LeftShoulder, 1));
    EXPECT_FALSE(Input::GamepadButtonHeld(btn_LeftShoulder, 0));
    EXPECT_EQ(Input::GamepadLeftXAxis(1), 0.5f);
    EXPECT_EQ(Input::GamepadLeftYAxis(1), -1.0f);
    EXPECT_EQ(Input::GamepadRightXAxis(1), 0.25f);
    EXPECT_EQ(Input::GamepadRightTrigger(1), 0.0f);
    EXPECT_EQ(Input::GamepadLeftTrigger(1), 0.0f);
    EXPECT_FALSE(Input::GamepadButtonHeld(btn_Invalid, 1));

    Input::ReleaseGamepadButton(btn_LeftShoulder, 1);
    Input::Update();
    EXPECT_TRUE(Input::GamepadButtonReleased(btn_LeftShoulder, 1));

    Input::PressGamepadButton(btn_A, 1);
    Input::Update();
    // btn_A is still held and the stick is still at 0.5 at this point, with no release injected,
    // so the disconnect itself must clear both.
    Input::DisconnectGamepad(1);
    Input::Update();
    EXPECT_FALSE(Input::GamepadConnected(1));
    EXPECT_FALSE(Input::GamepadButtonHeld(btn_A, 1));
    EXPECT_EQ(Input::GamepadLeftXAxis(1), 0.0f);
    Input::ConnectGamepad(1);
    Input::Update();
    EXPECT_FALSE(Input::GamepadButtonHeld(btn_A, 1)); // state did not survive
}

TEST_F(InputTest, BackendIsPolledAndReceivesRequests)
{
    // Records what it is asked to do. The starting values differ from the ones expected later, so
    // a request that never arrives is noticed.
    struct FakeBackend : InputBackend
    {
        int polls = 0;
        int warpX = -1, warpY = -1;
        bool cursor = true;
        unsigned rumbleIndex = 99;
        double rumbleTime = 0;
        float rumbleSpeed = 0;
        void Poll() override
        {
            ++polls;
            // Poll has to run before Update applies the waiting events; otherwise this press would
            // show one frame late.
            Input::PressKey(key_W); // a feeder injecting during the poll
        }
        void SetMousePosition(int x, int y) override { warpX = x, warpY = y; }
        void SetCursorVisibility(bool visible) override { cursor = visible; }
        void Vibrate(unsigned index, double seconds, float speed) override
        {
            rumbleIndex = index, rumbleTime = seconds, rumbleSpeed = speed;
        }
    } backend;
    Input::SetBackend(&backend);
    EXPECT_EQ(Input::GetBackend(), &backend);
    Input::Update();
    EXPECT_EQ(backend.polls, 1);
    EXPECT_TRUE(Input::KeyTriggered(key_W)); // what the poll fed is this frame's

    Input::MouseSetPosition(3, 4);
    Input::MouseSetCursorVisibility(false);
    // The order here is seconds, speed, pad, while the backend gets pad, seconds, speed. The speed
    // of 20 is handed on without clamping.
    Input::GamepadVibrate(0.5, 20.0f, 3);
    EXPECT_EQ(backend.warpX, 3);
    EXPECT_EQ(backend.warpY, 4);
    EXPECT_FALSE(backend.cursor);
    EXPECT_FALSE(Input::MouseGetCursorVisibility());
    EXPECT_EQ(backend.rumbleIndex, 3u);
    EXPECT_EQ(backend.rumbleTime, 0.5);
    EXPECT_EQ(backend.rumbleSpeed, 20.0f);
}

TEST_F(InputTest, UninitializeReleasesEverything)
{
    Input::PressKey(key_A);
    Input::ConnectGamepad(0);
    Input::Update();
    // Clears the state at once, without an Update, and queries stay allowed afterwards. TearDown
    // calls it a second time, so a repeated call must do no harm.
    Input::Uninitialize();
    EXPECT_FALSE(Input::KeyDown(key_A));
    EXPECT_FALSE(Input::GamepadConnected(0));
    Input::Update();
    // Clearing is not a release: the key that was down leaves no edge behind for the next frame.
    EXPECT_FALSE(Input::KeyReleased(key_A));
}
