// The player's controls: which device answers, the stick dead zone, the four
// movement keys and the mouse aim, as the player systems read them.

#include "PlayerYard.h"

#include "Core/Core_CTransform.h"
#include "Util/Input.h"

#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Device events are scripted for chosen frames, the game runs up to each of those frames, and the
// player's input handler is then asked for its movement, aim and bindings. The answers belong to
// the frame just run, so they are checked before a later frame changes the devices. A connected
// pad replaces the keys, which is why the table tests first assert which device is in use.
struct StickCase
{
    const char* name;
    float x;
    float y;
    Vector3 movement;
};

// Movement and direction are listed apart because two keys give a movement of length 1.414, which
// only the direction scales back to 1.
struct KeysCase
{
    const char* name;
    std::vector<Key> keys;
    Vector3 movement;
    Vector3 direction;
};
}

TEST_F(PlayerYard, StickComponentsPassOnlyStrictlyBeyondTheDeadZone)
{
    // Each axis is tested alone and passes unscaled: (0.3, 0.1) is longer than 0.25 as a whole,
    // yet its y is dropped and its x stays 0.3. A float holds 0.25 exactly, so the first case sits
    // right on the edge.
    const std::vector<StickCase> cases = {
        {"EdgeOfDeadZone", 0.25f, -0.25f, Vector3(0.0f, 0.0f, 0.0f)},
        {"JustPastIt", 0.2501f, -0.2501f, Vector3(0.2501f, 0.0f, 0.2501f)},
        {"SidewaysWithSmallForward", 0.3f, 0.1f, Vector3(0.3f, 0.0f, 0.0f)},
        // Stick up is forward: negative z.
        {"ForwardWithSmallSideways", 0.1f, 0.9f, Vector3(0.0f, 0.0f, -0.9f)},
    };
    auto& script = game.GetInput();
    script.ConnectGamepad(Frame(1), 0);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const unsigned frame = Frame(2 + static_cast<unsigned>(i));
        // An axis keeps its value until it is set again, so every case sets both; otherwise the y
        // of one case would leak into the next.
        script.SetGamepadAxis(frame, ga_LeftX, cases[i].x, 0);
        script.SetGamepadAxis(frame, ga_LeftY, cases[i].y, 0);
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        RunTo(2 + static_cast<unsigned>(i));
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(input->IsGamepadConnected());
        ExpectNear(input->GetMovement(), cases[i].movement, 0.0f);
    }
}

TEST_F(PlayerYard, MovementKeysGiveUnitAxesThatCancelAndAreNormalisedOnlyByTheDirection)
{
    const std::vector<KeysCase> cases = {
        // Right is +x, as for the stick.
        {"LeftAndBack", {key_A, key_S}, Vector3(-1.0f, 0.0f, 1.0f), Vector3(-0.7071068f, 0.0f, 0.7071068f)},
        {"LeftAndRightCancel", {key_A, key_D}, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
        {"RightAndForward", {key_D, key_W}, Vector3(1.0f, 0.0f, -1.0f), Vector3(0.7071068f, 0.0f, -0.7071068f)},
        {"None", {}, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
    };
    auto& script = game.GetInput();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Cases lie two frames apart, at 2, 4, 6 and 8, with the release in between, so the A of
        // the first case is up before the second presses it again.
        const unsigned frame = Frame(2 + 2 * static_cast<unsigned>(i));
        for (const Key key : cases[i].keys)
        {
            script.PressKey(frame, key);
            script.ReleaseKey(frame + 1, key);
        }
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        RunTo(2 + 2 * static_cast<unsigned>(i));
        SCOPED_TRACE(cases[i].name);
        ASSERT_FALSE(input->IsGamepadConnected());
        ExpectNear(input->GetMovement(), cases[i].movement, 0.0f);
        // Keys that cancel leave a zero movement, and its direction must stay zero too rather than
        // come from a division by a length of 0.
        ExpectNear(input->GetMovementDirection(), cases[i].direction, 1e-6f);
    }
}

TEST_F(PlayerYard, KeysAreNotReadWhileAGamepadIsConnected)
{
    auto& script = game.GetInput();
    script.ConnectGamepad(Frame(1), 0);
    script.PressKey(Frame(1), key_W);
    script.PressKey(Frame(1), key_A);
    RunTo(2);
    ASSERT_TRUE(input->IsGamepadConnected());
    ExpectNear(input->GetMovement(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    // Unplugged, the same keys answer again at the next refresh.
    script.DisconnectGamepad(Frame(3), 0);
    RunTo(3);
    EXPECT_FALSE(input->IsGamepadConnected());
    // Nothing was pressed anew: W and A have been down since frame 1, so the handler reads held
    // keys and not just fresh presses.
    ExpectNear(input->GetMovement(), Vector3(-1.0f, 0.0f, -1.0f), 0.0f);
}

TEST_F(PlayerYard, BindingsAnswerFromTheDeviceInUseAndADisabledHandlerAnswersNothing)
{
    // Slot 0 answers to J on the keyboard and to X on the pad.
    input->SetBinding(0, key_J, btn_X);
    auto& script = game.GetInput();
    script.PressKey(Frame(2), key_J);
    script.ConnectGamepad(Frame(3), 0);
    script.PressGamepadButton(Frame(4), btn_X, 0);
    script.SetGamepadAxis(Frame(4), ga_LeftX, 0.8f, 0);
    script.SetGamepadAxis(Frame(4), ga_RightY, 0.8f, 0);

    RunTo(2);
    EXPECT_TRUE(input->IsHeld(0));
    EXPECT_TRUE(input->IsTriggered(0));
    RunTo(3);
    // The key is still down, but the pad now answers and X is up.
    EXPECT_TRUE(input->IsGamepadConnected());
    EXPECT_FALSE(input->IsHeld(0));
    RunTo(4);
    EXPECT_TRUE(input->IsHeld(0));
    // X goes down in this frame, so the binding triggers a second time, now from the pad.
    EXPECT_TRUE(input->IsTriggered(0));
    ExpectNear(input->GetMovement(), Vector3(0.8f, 0.0f, 0.0f), 0.0f);
    // The pad's aim lies in x and z with stick up as negative z, while the mouse aim tested below
    // lies in x and y.
    ExpectNear(input->GetAim(transform->GetPosition()), Vector3(0.0f, 0.0f, -0.8f), 0.0f);

    // No frame runs before the checks, and X and both sticks are still held, so the getters
    // themselves must look at Enabled. The connection is still reported.
    input->Enabled = false;
    EXPECT_FALSE(input->IsHeld(0));
    EXPECT_FALSE(input->IsTriggered(0));
    EXPECT_FALSE(input->IsReleased(0));
    ExpectNear(input->GetMovement(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    ExpectNear(input->GetMovementDirection(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    ExpectNear(input->GetAim(transform->GetPosition()), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(input->IsGamepadConnected());
    input->Enabled = true;
    script.ReleaseGamepadButton(Frame(5), btn_X, 0);
    RunTo(5);
    // The release is noticed although the handler was disabled for a while after frame 4.
    EXPECT_TRUE(input->IsReleased(0));
}

TEST_F(PlayerYard, MouseAimPointsFromTheWorldPointToTheCursorOnScreen)
{
    // A point on the camera's axis lies at the window's centre pixel (640 x 360).
    const Handle<CTransform> camera = GameHarness::GetComponent<CTransform>("Gameplay", "Camera");
    ASSERT_TRUE(camera.IsValid());
    // Whatever the distance along the axis, here 12, the point projects to the centre, (320, 180).
    const Vector3 onAxis = camera->GetWorldPosition() + camera->GetWorldForward() * 12.0f;
    auto& script = game.GetInput();
    script.MoveMouse(Frame(2), 320, 180);
    script.MoveMouse(Frame(3), 400, 180);
    script.MoveMouse(Frame(4), 320, 100);

    RunTo(2);
    const ZRV_Math::Vector2 centre = GameHarness::WorldToScreen(onAxis);
    // The aim checks below rest on this projection, so a wrong centre ends the test here.
    ASSERT_NEAR(centre.x, 320.0f, 1e-2f);
    ASSERT_NEAR(centre.y, 180.0f, 1e-2f);
    // On the point itself: too short to turn into a direction.
    EXPECT_LT(input->GetAim(onAxis).Length(), 0.0317f);
    RunTo(3);
    // The cursor is 80 pixels to the right, yet the aim has length 1.
    ExpectNear(input->GetAim(onAxis), Vector3(1.0f, 0.0f, 0.0f), 1e-3f);
    // Up on screen (smaller window y) is +y.
    RunTo(4);
    ExpectNear(input->GetAim(onAxis), Vector3(0.0f, 1.0f, 0.0f), 1e-3f);
}

TEST_F(PlayerYard, JoiningPlayerTakesItsControllerIndexAndOnlyTaggedPlayersAreRefreshed)
{
    // The yard's file gives the player's handler ControlIndex 3.
    game.GetInput().ConnectGamepad(Frame(1), 0);
    RunTo(1);
    // Joining at the end of frame 1 replaced the 3 with 0, in time for the refresh of frame 2.
    EXPECT_EQ(input->ControlIndex, 0);
    RunTo(2);
    // Still reading pad 3 would find it unplugged.
    EXPECT_TRUE(input->IsGamepadConnected());
    const Handle<Entity> bystander = GameHarness::GetEntity("Gameplay", "Bystander");
    const Handle<CInputHandler> untagged = GameComponent<CInputHandler>(bystander, "CInputHandler");
    // Without this check, a missing handler would be dereferenced below.
    ASSERT_TRUE(untagged.IsValid());
    RunTo(3);
    EXPECT_FALSE(untagged->IsGamepadConnected());
}
