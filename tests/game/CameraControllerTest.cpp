// The game camera frame by frame: its first update, the tween and its queue,
// node requests and node areas, the manual orbit and the developer keys.

#include "CameraYard.h"

#include "Util/Input.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Dt = 1.0f / 64.0f;
// Added to every distance until the first change of node.
constexpr float k_StartOffset = 20.0f;

CGameCameraData Framing(float distance)
{
    CGameCameraData d;
    d.DistFromFocus = distance;
    d.AngleWithGround = 0.5f;
    return d;
}
}

TEST_F(CameraYard, TheFirstUpdateLiftsTheLookAtPointAndPresetsTheChannels)
{
    // The camera had no focus: it takes the focus node at (0, 0, 200). The
    // point starts 1200 up and closes a fifth of the gap.
    ExpectNear(firstFocus, Vector3(0, 960, 40));
    // The look-at point of that frame is lifted once more: (0, 2160, 40); the
    // camera stands 5 % of the way from the origin to 120 units along
    // normalise(0.7071, 0.5, 0.7071) from it.
    EXPECT_NEAR(2049.6057f, firstDepthOfField, 0.01f);
    EXPECT_NEAR(0.004f, firstDepthStrength, 1e-6f);
    // Sent before the presets eased: flashes of 0.9, 0 and 0.5 as (ch0, ch2, ch1, dt).
    EXPECT_NEAR(0.9f, firstShaderData.x, 1e-6f);
    EXPECT_NEAR(0.0f, firstShaderData.y, 1e-6f);
    EXPECT_NEAR(0.5f, firstShaderData.z, 1e-6f);
    EXPECT_NEAR(k_Dt, firstShaderData.w, 1e-6f);
    EXPECT_NEAR(0.905f, firstChannels[0].value, 1e-6f);
    EXPECT_NEAR(0.475f, firstChannels[1].value, 1e-6f);
    EXPECT_NEAR(0.95f, firstChannels[2].value, 1e-6f);
    EXPECT_EQ(0.0f, firstChannels[1].target);
    EXPECT_EQ(0.0f, firstChannels[2].target);

    Step();
    ExpectNear(camera->smoothedFocus, Vector3(0, 768, 72), 1e-3f);
    EXPECT_EQ(2, camera->frameCount);
}

TEST_F(CameraYard, TheTweenEasesFastThenEndsOnItsFinalFraming)
{
    struct Case
    {
        const char* name;
        float tweenTime;
        float elapsedAfterTheFrame;
        float distance;
    };
    // From 100 to 200, plus the start offset.
    const std::vector<Case> cases = {
        {"Halfway", 1.0f, 0.5f, 100.0f + 100.0f * 0.7407407f + k_StartOffset},
        {"PastTheEnd", 1.0f, 1.5f, 200.0f + k_StartOffset},
        {"ZeroTimeJumps", 0.0f, 0.25f, 200.0f + k_StartOffset},
        {"NegativeTimeJumps", -1.0f, 1.0f, 200.0f + k_StartOffset},
        {"NegativeTimeMidway", -0.5f, 0.25f, 200.0f + k_StartOffset},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Step([&] {
            camera->dataInitial.DistFromFocus = 100;
            camera->dataFinal.DistFromFocus = 200;
            camera->dataTweenTime = c.tweenTime;
            camera->currentDataTween = c.elapsedAfterTheFrame - k_Dt;
        });
        Step();
        EXPECT_NEAR(c.distance, camera->dataLastFrame.DistFromFocus, 1e-3f);
        EXPECT_TRUE(std::isfinite(camera->dataLastFrame.DistFromFocus));
    }
}

TEST_F(CameraYard, QueuedChangesStartLastInFirstOutEachAfterThePreviousRanItsTime)
{
    Step([&] {
        camera->QueueData(Framing(110), 0.2f);
        camera->QueueData(Framing(120), 0.2f);
        camera->QueueData(Framing(130), 0.3f);
    });
    const unsigned queued = game.GetFrame();
    std::vector<std::pair<unsigned, float>> starts;
    float last = camera->dataFinal.DistFromFocus;
    for (int i = 0; i < 60; ++i)
    {
        Step();
        if (camera->dataFinal.DistFromFocus != last)
        {
            last = camera->dataFinal.DistFromFocus;
            starts.emplace_back(game.GetFrame() - queued, last);
        }
    }
    // 0.3 s runs out after 20 frames of 1/64 s (19.2 rounded up past it), 0.2 s after 13.
    const std::vector<std::pair<unsigned, float>> expected = {{1, 130.0f}, {21, 120.0f}, {34, 110.0f}};
    EXPECT_EQ(expected, starts);
}

TEST_F(CameraYard, RequestsResolveToNodesOrTheDefaultAndUnknownTypesAreDropped)
{
    Step([&] {
        camera->RequestNode(-1, -1);
        camera->RequestNode(7, -1);
        camera->RequestNode(7, 2);
        camera->RequestNode(42, -1);
        camera->RequestNode(-1, 0.25f);
    });
    // Resolved in the next update, appended in request order.
    Step([&] {
        ASSERT_EQ(4u, camera->dataQueue.size());
        const std::vector<std::pair<float, float>> expected = {{100, 1}, {80, 0.75f}, {80, 2}, {100, 0.25f}};
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].first, camera->dataQueue[i].data.DistFromFocus);
            EXPECT_EQ(expected[i].second, camera->dataQueue[i].time);
        }
        EXPECT_TRUE(camera->nodeRequests.empty());
    });
}

TEST_F(CameraYard, ANodeSwitchStartsBeforeTheRequestsOfItsFrame)
{
    Step([&] {
        camera->RequestNode(-1, -1);
        player->SetPosition(45, 0, 0);
    });
    Step([&] {
        ASSERT_EQ(2u, camera->dataQueue.size());
        EXPECT_EQ(100.0f, camera->dataQueue[0].data.DistFromFocus);
        EXPECT_EQ(40.0f, camera->dataQueue[1].data.DistFromFocus);
    });
    Step();
    EXPECT_EQ(40.0f, camera->dataFinal.DistFromFocus);
    EXPECT_EQ(0.5f, camera->dataTweenTime);
}

TEST_F(CameraYard, NodeAreasDecideTheFramingAsTheFocusMoves)
{
    struct Walk
    {
        const char* name;
        float x;
        // The distance queued by the switch; 0 when nothing switches.
        float queued;
        float tweenTime;
    };
    // The focus is the player raised by 5, level with the nodes.
    const std::vector<Walk> walk = {
        {"ExactlyAtTheRadiusIsOutside", 40, 0, 0},
        {"JustInsideTheNearNode", 41, 40, 0.5f},
        {"InsideBothTheLaterWins", 47, 60, 0.25f},
        {"StillInsideBothNothingChanges", 48, 0, 0},
        {"BackToTheNearNodeOnly", 45, 40, 0.5f},
        {"OutsideEveryAreaReturnsToTheDefault", 0, 100, 0.5f},
        {"TheSweepNode", -45, 70, 0.5f},
        {"LeavingTheSweepNode", 0, 100, 0.5f},
        {"TheSweepNodeAgain", -45, 70, 0.5f},
    };
    for (const Walk& w : walk)
    {
        SCOPED_TRACE(w.name);
        Step([&] {
            camera->dataQueue.clear();
            player->SetPosition(w.x, 0, 0);
        });
        Step([&] {
            if (w.queued == 0)
            {
                EXPECT_TRUE(camera->dataQueue.empty());
                return;
            }
            ASSERT_EQ(1u, camera->dataQueue.size());
            EXPECT_EQ(w.queued, camera->dataQueue[0].data.DistFromFocus);
            EXPECT_EQ(w.tweenTime, camera->dataQueue[0].time);
        });
    }
    // The sweep node swept once and became an ordinary node.
    EXPECT_EQ(0, Node("NodeSweep")->nodeType);
    EXPECT_EQ(1, camera->sweepState);
}

TEST_F(CameraYard, LeavingANodeTweensBackToTheDefaultFromTheFramingOnScreen)
{
    Step([&] { player->SetPosition(45, 0, 0); });
    Steps(40);
    // The start offset went with the switch.
    EXPECT_NEAR(40.0f, camera->dataLastFrame.DistFromFocus, 1e-4f);
    Step([&] { player->SetPosition(0, 0, 0); });
    // The switch queues the default; the next update starts it.
    Step();
    Step();
    EXPECT_NEAR(40.0f, camera->dataInitial.DistFromFocus, 1e-4f);
    EXPECT_EQ(100.0f, camera->dataFinal.DistFromFocus);
    EXPECT_LT(camera->dataLastFrame.DistFromFocus, 100.0f);
    // 0.5 s is 32 frames, the starting one included.
    Steps(30);
    EXPECT_LT(camera->dataLastFrame.DistFromFocus, 100.0f);
    Step();
    EXPECT_EQ(100.0f, camera->dataLastFrame.DistFromFocus);
}

TEST_F(CameraYard, TheSweepRunsTenSecondsOnceAndLeavesItsDistance)
{
    Step([&] { player->SetPosition(-45, 0, 0); });
    Step();
    EXPECT_EQ(1, camera->sweepState);
    Step([&] { player->SetPosition(0, 0, 0); });
    // Ten seconds of 1/64 s, and the frame that ends it.
    Steps(10 * 64 + 2);
    EXPECT_EQ(-1, camera->sweepState);
    // Back on the default, with the sweep's distance kept.
    EXPECT_NEAR(110.0f, camera->dataLastFrame.DistFromFocus, 1e-3f);
}

TEST_F(CameraYard, ArrowKeysTiltTheCameraThatSpringsBackWithinItsLimits)
{
    auto& input = game.GetInput();
    auto pitch = [&] { return camera->dataLastFrame.AngleWithGround - 0.5f; };
    input.PressKey(game.GetFrame() + 1, key_Up);
    Steps(64);
    // The first frame from 0 rises by dt, every later one by dt less the spring's 0.45 dt.
    EXPECT_NEAR(k_Dt + 63 * 0.55f * k_Dt, pitch(), 1e-4f);
    input.ReleaseKey(game.GetFrame() + 1, key_Up);
    Steps(32);
    EXPECT_NEAR(0.55703125f - 0.225f, pitch(), 1e-4f);
    input.PressKey(game.GetFrame() + 1, key_Up);
    Steps(200);
    EXPECT_FLOAT_EQ(1.0f, pitch());
    input.ReleaseKey(game.GetFrame() + 1, key_Up);
    input.PressKey(game.GetFrame() + 1, key_Down);
    Steps(400);
    // Clamped at -0.21, then drifting up by 0.5 dt.
    EXPECT_NEAR(-0.21f + 0.5f * k_Dt, pitch(), 1e-5f);
    input.ReleaseKey(game.GetFrame() + 1, key_Down);
    Steps(64);
    EXPECT_NEAR(0.0f, pitch(), 1e-5f);
    // With a gamepad the arrow keys count for nothing.
    input.ConnectGamepad(game.GetFrame() + 1, 0);
    input.PressKey(game.GetFrame() + 1, key_Up);
    Steps(10);
    EXPECT_EQ(0.0f, pitch());
}

TEST_F(CameraYard, AFixedCameraHoldsTheYaw)
{
    auto& input = game.GetInput();
    const Vector3 base = Vector3(-1, 0, -1).Normalized();
    input.PressKey(game.GetFrame() + 1, key_Right);
    for (int frames : {1, 64})
    {
        Steps(frames);
        // Turned by one frame's dt only: the fixed camera clears the yaw each frame.
        const float c = std::cos(k_Dt), s = std::sin(k_Dt);
        ExpectNear(camera->dataLastFrame.ViewDirection, Vector3(base.x * c - base.z * s, 0, base.x * s + base.z * c));
    }
    input.ReleaseKey(game.GetFrame() + 1, key_Right);
    Steps(2);
    ExpectNear(camera->dataLastFrame.ViewDirection, base);
}

TEST_F(CameraYard, DeveloperKeysChooseTheEffectWithinItsFiveIndices)
{
    struct Press
    {
        const char* name;
        std::vector<Key> keys;
        bool rightClick;
        int index;
    };
    const std::vector<Press> presses = {
        {"DownFromZeroWraps", {key_P}, false, 4},
        {"Down", {key_P}, false, 3},
        {"Up", {key_O}, false, 4},
        {"UpPastFourWraps", {key_O}, false, 0},
        {"RightClickCountsUp", {}, true, 1},
        {"TheHighestNumberKeyWins", {key_2, key_4}, false, 3},
        {"NumberKeyOne", {key_1}, false, 0},
    };
    auto& input = game.GetInput();
    input.PressKey(game.GetFrame() + 1, key_LeftShift);
    Step();
    for (const Press& p : presses)
    {
        SCOPED_TRACE(p.name);
        const unsigned frame = game.GetFrame() + 1;
        for (Key key : p.keys)
            input.TapKey(frame, key);
        if (p.rightClick)
            input.ClickMouseButton(frame, mb_Right);
        Step();
        EXPECT_EQ(p.index, Renderer().GetActiveShaderToy());
        Step();
    }
    // Without Left Shift the camera's own effect shows.
    input.ReleaseKey(game.GetFrame() + 1, key_LeftShift);
    Step();
    EXPECT_EQ(0, Renderer().GetActiveShaderToy());
}

TEST_F(CameraYard, HeldDeveloperKeysShiftDistanceAndHeightEveryFrame)
{
    auto& input = game.GetInput();
    const float distance = camera->dataLastFrame.DistFromFocus;
    input.PressKey(game.GetFrame() + 1, key_P);
    input.PressKey(game.GetFrame() + 1, key_L);
    Steps(10);
    EXPECT_NEAR(distance + 10.0f, camera->dataLastFrame.DistFromFocus, 1e-3f);
    EXPECT_NEAR(1.0f, camera->dataLastFrame.HeightOffset, 1e-4f);
}

TEST_F(CameraYard, TheDeveloperShakeRestartsAndFadesOut)
{
    game.GetInput().TapKey(game.GetFrame() + 1, key_X);
    Step();
    EXPECT_NEAR(2.0f - k_Dt, camera->shakeFrequency, 1e-6f);
    EXPECT_NEAR(0.5f - k_Dt, camera->shakeAmplitude, 1e-6f);
    EXPECT_EQ(0.2f, camera->shakeDuration);
    EXPECT_NEAR(k_Dt, camera->shakeElapsed, 1e-6f);
    Steps(40);
    // Spent: at most one frame's time below 0, and faded out in any case.
    EXPECT_LE(camera->shakeAmplitude, 0.0f);
    EXPECT_GE(camera->shakeAmplitude, -k_Dt);
    EXPECT_GT(camera->shakeElapsed, camera->shakeDuration);
}

namespace
{
// A lit floor and a sphere standing in for the player, framed from 10 units.
class CameraFloor : public CameraYard
{
protected:
    const char* Scene() const override { return "CameraFloor.scene"; }
};
}

TEST_F(CameraFloor, AWalkingModelStaysNearTheCentreOfTheFrame)
{
    // The camera follows the player's transform, not a node.
    Step([&] { camera->SetFocus(player); });
    Steps(200);
    for (int i = 0; i < 240; ++i)
        Step([&] { player->SetPosition(player->GetPosition() + Vector3(0.1f, 0, 0.05f)); });
    const auto screen = GameHarness::WorldToScreen(player->GetWorldPosition());
    // Following at a fifth of the gap a frame, the look-at point trails 4 steps behind.
    EXPECT_NEAR(320.0f, screen.x, 40.0f);
    EXPECT_NEAR(180.0f, screen.y, 40.0f);
    EXPECT_FALSE(game.SaveFrame("Walking").empty());
    const FrameImage image = game.ReadFrame();
    // The lit floor fills the lower part of the frame, the model shows where it stands.
    EXPECT_GT(image.Luminance(320, 330), 20.0);
    EXPECT_GT(image.Luminance(unsigned(screen.x), unsigned(screen.y)), 20.0);
}

TEST_F(CameraYard, TheFramingOnScreenCanBecomeTheDefault)
{
    Steps(2);
    Step([&] { camera->MakeDefault = true; });
    // The next update stores the last frame's framing, start offset included.
    Step();
    EXPECT_FALSE(camera->MakeDefault);
    EXPECT_NEAR(100.0f + k_StartOffset, camera->dataDefault.DistFromFocus, 1e-4f);

    // Back and A held on the pad: the framing of that frame, and back out of a node.
    Step([&] { player->SetPosition(45, 0, 0); });
    Steps(40);
    auto& input = game.GetInput();
    const unsigned frame = game.GetFrame() + 1;
    input.ConnectGamepad(frame, 0);
    input.PressGamepadButton(frame, btn_Back, 0);
    input.PressGamepadButton(frame, btn_A, 0);
    Step([&] {
        EXPECT_EQ(camera->dataLastFrame.DistFromFocus, camera->dataDefault.DistFromFocus);
        EXPECT_EQ(camera->dataLastFrame.AngleWithGround, camera->dataDefault.AngleWithGround);
        ASSERT_FALSE(camera->dataQueue.empty());
        EXPECT_EQ(0.5f, camera->dataQueue.back().time);
        EXPECT_EQ(camera->dataDefault.DistFromFocus, camera->dataQueue.back().data.DistFromFocus);
    });
}
