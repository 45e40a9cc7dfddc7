// The visualizer's camera shots on a grid of side 100 centred at the origin
// (corners A (-50, 0, 50), B (50, 0, 50), C (-50, 0, -50)) and the controller
// that puts the game camera on one of them while no player exists.

#include "GameHarness.h"

#include "GameExpect.h"

#include "Audio/AudioCallbackInfo.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Game/C_Visualizer.h"
#include "Game/C_VisualizerCamera.h"
#include "Rendering/Rendering.h"
#include "Util/Key.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderDirectionalLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr float k_Dt = 1.0f / 60.0f;

class VisualizerCamera : public testing::Test
{
protected:
    void Load(const char* scene)
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        space = GameHarness::GetSpace("Gameplay");
        // After each frame: the shots the controller used (the frame before's) and this frame's.
        game.SetProbe([this](unsigned) {
            const Handle<CVisualizerCamera> watched = Shots(watchedShots);
            if (!watched.IsValid())
                return;
            previous = latest;
            latest = *watched;
        });
        // The shots are made when the camera arrives at the end of frame 1 and laid out from frame 2.
        game.RunFrames(3);
        shots = Shots("Shots");
        ASSERT_TRUE(shots.IsValid());
    }

    static Handle<CVisualizerCamera> Shots(const char* entity)
    {
        return GameComponent<CVisualizerCamera>(GameHarness::GetEntity("Gameplay", entity), "CVisualizerCamera");
    }
    static ZRV_Engine::CameraAPI& Renderer() { return Rendering::GetRenderAPI()->CameraAPI; }

    // Where the controller stands a camera for a shot: 10 behind its position along its direction.
    static Vector3 CameraFor(const StationaryCameraShot& shot)
    {
        return shot.Position - shot.Direction.Normalized() * 10.0f;
    }

    // The shot the camera was put on this frame, trench shots first; -1 for none.
    int ShotOnCamera(const char* camera = "Camera") const
    {
        const Vector3 at = GameHarness::GetComponent<CTransform>("Gameplay", camera)->GetWorldPosition();
        int index = 0;
        for (const TrenchCameraShot& shot : previous.TrenchShots)
        {
            if (at.Distance(CameraFor(shot)) < 1e-3f)
                return index;
            ++index;
        }
        for (const StationaryCameraShot& shot : previous.StationaryShots)
        {
            if (at.Distance(CameraFor(shot)) < 1e-3f)
                return index;
            ++index;
        }
        return -1;
    }

    // A frame with input scripted into it and one to let go; the shot the camera is on after them.
    int Step(const std::function<void(unsigned)>& script)
    {
        script(game.GetFrame() + 1);
        game.RunFrames(2);
        return ShotOnCamera();
    }

    void Mark(const char* label)
    {
        const unsigned frame = game.GetFrame() + 1;
        const std::string text = label;
        game.SetBeforeFrame([frame, text](unsigned now) {
            if (now != frame)
                return;
            const Handle<CSoundEmitter> emitter = GameHarness::GetComponent<CSoundEmitter>("Gameplay", "Shots");
            EmitterTrigger trigger;
            trigger.CallbackType = act_Marker;
            trigger.Text = text;
            emitter->Triggers.push_back(trigger);
        });
    }

    GameHarness game;
    Handle<Space> space;
    Handle<CVisualizerCamera> shots;
    const char* watchedShots = "Shots";
    CVisualizerCamera previous;
    CVisualizerCamera latest;
};

TEST_F(VisualizerCamera, TheBuiltInShotsStandOnTheGrid)
{
    Load("VisualizerShots.scene");
    ASSERT_EQ(2u, shots->StationaryShots.size());
    ASSERT_EQ(4u, shots->TrenchShots.size());
    // Lifted 150 above the plane, looking from corner A at the far corner and from the centre at the A-B edge.
    ExpectNear(shots->StationaryShots[0].Position, Vector3(-50, 150, 50));
    ExpectNear(shots->StationaryShots[0].Direction, Vector3(100, 0, -100));
    ExpectNear(shots->StationaryShots[1].Position, Vector3(0, 150, 0));
    ExpectNear(shots->StationaryShots[1].Direction, Vector3(0, 0, 50));
    // Trench shot 3 (lanes 12, 0 to 12, 12, heights 1000 and 0, flags 6), laid out twice: pushed in by
    // 0.75 x 20 along x and z; its Z fraction pulled up to 0.1, then one slide up; X two slides past 0.5.
    const float slide = k_Dt / 20.0f;
    const TrenchCameraShot& high = shots->TrenchShots[2];
    EXPECT_NEAR(0.1f + slide, high.PositionZ, 1e-6f);
    EXPECT_NEAR(0.5f + 2.0f * slide, high.PositionX, 1e-6f);
    ExpectNear(high.Position, Vector3(15.0f + 200.0f * slide, 1000, 55.0f - 100.0f * slide), 1e-3f);
    ExpectNear(high.Direction, Vector3(-200.0f * slide, -1000, -40.0f + 100.0f * slide), 1e-3f);
    // It turned from Z down to Z up at the band's low end and keeps X up.
    EXPECT_EQ(2u | 8u, high.MotionFlags);
    // The low shot: lanes 0, 12 to 24, 12 at height 80, X up.
    const TrenchCameraShot& low = shots->TrenchShots[3];
    EXPECT_NEAR(0.1f + slide, low.PositionX, 1e-6f);
    EXPECT_NEAR(0.5f, low.PositionZ, 1e-6f);
    ExpectNear(low.Direction, Vector3(100.0f * (1.0f - low.PositionX), 0, 0), 1e-3f);
}

TEST_F(VisualizerCamera, ATrenchShotBouncesBetweenATenthAndNineTenthsOfItsEdge)
{
    Load("VisualizerShots.scene");
    // Half a second a frame: 0.025 of the edge per frame at 20 s an edge.
    game.SetFrameTime(0.5);
    std::vector<float> x;
    std::vector<float> z;
    std::vector<std::uint32_t> flags;
    float lowest = 1.0f;
    float highest = 0.0f;
    game.RunFrames(80, [&](unsigned) {
        const TrenchCameraShot& shot = shots->TrenchShots[0];
        x.push_back(shot.PositionX);
        z.push_back(shot.PositionZ);
        flags.push_back(shot.MotionFlags);
        lowest = std::min(lowest, shot.PositionX);
        highest = std::max(highest, shot.PositionX);
    });
    EXPECT_NEAR(0.1f, lowest, 1e-5f);
    EXPECT_NEAR(0.9f, highest, 1e-5f);
    // It climbs by 0.025 a frame to 0.9, then turns and falls by the same.
    std::size_t top = 0;
    while (top < x.size() && x[top] < 0.9f - 1e-5f)
        ++top;
    ASSERT_LT(top + 2, x.size());
    EXPECT_NEAR(0.9f - 0.025f, x[top + 1], 1e-5f);
    EXPECT_NEAR(0.9f - 0.05f, x[top + 2], 1e-5f);
    EXPECT_EQ(2u, flags[top]);
    EXPECT_EQ(1u, flags[top + 1]);
    for (const float value : z)
        EXPECT_NEAR(0.5f, value, 1e-6f);
}

TEST_F(VisualizerCamera, KeysAndClicksStepThroughTheFourTrenchShots)
{
    Load("VisualizerShots.scene");
    auto& input = game.GetInput();
    EXPECT_EQ(0, ShotOnCamera());
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(Step([&](unsigned f) { input.TapKey(f, key_V); }));
    EXPECT_EQ(std::vector<int>({1, 2, 3, 0}), seen);
    // A step back from the first shot stays on it.
    EXPECT_EQ(0, Step([&](unsigned f) { input.TapKey(f, key_B); }));
    // Key and click in one frame are one step; forward and back cancel.
    EXPECT_EQ(1, Step([&](unsigned f) {
                  input.TapKey(f, key_V);
                  input.ClickMouseButton(f, mb_Left);
              }));
    EXPECT_EQ(1, Step([&](unsigned f) {
                  input.TapKey(f, key_V);
                  input.TapKey(f, key_B);
              }));
    EXPECT_EQ(2, Step([&](unsigned f) { input.ClickMouseButton(f, mb_Left); }));
}

TEST_F(VisualizerCamera, TheCameraStandsTenBehindTheFocusLookingAlongTheShot)
{
    Load("VisualizerShots.scene");
    game.RunFrame();
    const TrenchCameraShot& shot = previous.TrenchShots[0];
    const Handle<CTransform> camera = GameHarness::GetComponent<CTransform>("Gameplay", "Camera");
    const Vector3 d = shot.Direction.Normalized();
    ExpectNear(camera->GetWorldPosition(), shot.Position - d * 10.0f, 1e-3f);
    ExpectNear(camera->GetForward(), d, 1e-4f);
    EXPECT_NEAR(10.0f, Renderer().GetDOFDist(), 1e-4f);
    EXPECT_NEAR(0.004f, Renderer().GetDOFStr(), 1e-6f);
    ExpectNear(ZRV_Engine::RenderDirectionalLight::GetGodRayPosition(), shot.Position - d * 100.0f, 1e-2f);
}

TEST_F(VisualizerCamera, ClicksAndKeysGoRoundTheShaderEffectsBothWays)
{
    Load("VisualizerShots.scene");
    auto& input = game.GetInput();
    EXPECT_EQ(0, Renderer().GetActiveShaderToy());
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
    {
        input.ClickMouseButton(game.GetFrame() + 1, mb_Right);
        game.RunFrames(2);
        seen.push_back(Renderer().GetActiveShaderToy());
    }
    EXPECT_EQ(std::vector<int>({1, 2, 3, 4, 0}), seen);
    // Back from the first effect goes round to the last, then on down.
    input.TapKey(game.GetFrame() + 1, key_P);
    game.RunFrames(2);
    EXPECT_EQ(4, Renderer().GetActiveShaderToy());
    input.TapKey(game.GetFrame() + 1, key_P);
    game.RunFrames(2);
    EXPECT_EQ(3, Renderer().GetActiveShaderToy());
    input.TapKey(game.GetFrame() + 1, key_O);
    game.RunFrames(2);
    EXPECT_EQ(4, Renderer().GetActiveShaderToy());
}

TEST_F(VisualizerCamera, TheFieldOfViewPulsesAndShiftARestartsIt)
{
    Load("VisualizerShots.scene");
    // 0.015 sin(2 pi 2.1666667 t): one swing in 0.46 s.
    const auto pulse = [](float t) { return 0.015f * std::sin(t * 2.0f * 3.14159f * 2.1666667f); };
    auto& input = game.GetInput();
    const unsigned f = game.GetFrame() + 1;
    input.PressKey(f, key_LeftShift);
    input.TapKey(f, key_A);
    game.RunFrame();
    EXPECT_EQ(0.0f, Renderer().GetFOV());
    game.RunFrames(2);
    EXPECT_NEAR(pulse(2 * k_Dt), Renderer().GetFOV(), 1e-6f);
    game.RunFrames(10);
    EXPECT_NEAR(pulse(12 * k_Dt), Renderer().GetFOV(), 1e-6f);
    // A alone does not restart it.
    input.ReleaseKey(game.GetFrame() + 1, key_LeftShift);
    input.TapKey(game.GetFrame() + 2, key_A);
    game.RunFrames(2);
    EXPECT_NEAR(pulse(14 * k_Dt), Renderer().GetFOV(), 1e-6f);
}

TEST_F(VisualizerCamera, OnlyALowerCaseCMarkerCuts)
{
    Load("VisualizerShots.scene");
    struct Case
    {
        const char* label;
        int shot;
    };
    for (const Case& c : {Case{"cut", 1}, Case{"Cut", 1}, Case{"", 1}, Case{"c", 2}, Case{"Visualizer_Init", 2}})
    {
        Mark(c.label);
        game.RunFrame();
        EXPECT_EQ(c.shot, ShotOnCamera()) << '"' << c.label << '"';
    }
    // A marker and a key in one frame are still one step.
    Mark("cut");
    game.GetInput().TapKey(game.GetFrame() + 1, key_V);
    game.RunFrame();
    EXPECT_EQ(3, ShotOnCamera());
}

TEST_F(VisualizerCamera, WithTwoShotsTheIndexStaysBelowTheCount)
{
    Load("VisualizerShots.scene");
    shots->TrenchShots.clear();
    game.RunFrame();
    auto& input = game.GetInput();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(Step([&](unsigned f) { input.TapKey(f, key_V); }));
    // Shots 0 and 1 are now the stationary ones.
    EXPECT_EQ(std::vector<int>({1, 0, 1, 0}), seen);
    EXPECT_EQ(0, Step([&](unsigned f) { input.TapKey(f, key_B); }));
}

TEST_F(VisualizerCamera, ALaterVisualizerCameraDecidesAndEveryCameraIsPlaced)
{
    watchedShots = "LaterShots";
    Load("VisualizerShotsPair.scene");
    // The later camera's shots, lifted twice as high, are the ones used, by both cameras.
    const Handle<CVisualizerCamera> later = Shots("LaterShots");
    EXPECT_EQ(0, ShotOnCamera("Camera"));
    EXPECT_EQ(0, ShotOnCamera("SecondCamera"));
    EXPECT_NEAR(400.0f, previous.TrenchShots[0].Position.y, 1e-3f);

    // The later one's switch off turns the controller off even with the earlier one's on.
    later->OverrideGameplayCamera = false;
    game.GetInput().TapKey(game.GetFrame() + 1, key_V);
    game.RunFrames(3);
    EXPECT_EQ(-1, ShotOnCamera("Camera"));
    // Back on: the key pressed while off did not count.
    later->OverrideGameplayCamera = true;
    game.RunFrames(2);
    EXPECT_EQ(0, ShotOnCamera("Camera"));
}

TEST_F(VisualizerCamera, APlayerKeepsTheGameplayCameraAndTheKeysAreNotRead)
{
    Load("VisualizerShotsPlayer.scene");
    auto& input = game.GetInput();
    input.TapKey(game.GetFrame() + 1, key_V);
    input.ClickMouseButton(game.GetFrame() + 2, mb_Right);
    game.RunFrames(3);
    EXPECT_EQ(-1, ShotOnCamera());
    EXPECT_EQ(0, Renderer().GetActiveShaderToy());
    // Without the player the camera takes the first shot: the key above was not counted.
    space->RemoveEntity(space->GetEntity("StandIn")->GetId());
    game.RunFrames(2);
    EXPECT_EQ(0, ShotOnCamera());
}
}
}
