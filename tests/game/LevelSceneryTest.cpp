// The level's scenery animators in the running game: levitating objects,
// ambient swings of lights, sprites and models, the beacon sprites' pulse,
// the inert torches and the colour roll's conversion.

#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_AmbientFx.h"
#include "Game/C_Levitate.h"
#include "Game/HSVColor.h"
#include "Game/S_Beacon.h"
#include "Reflection/Reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{

Handle<CTransform> TransformOf(const char* name, const char* space = "Gameplay")
{
    return GameHarness::GetComponent<CTransform>(space, name);
}

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

class Scenery : public testing::Test
{
protected:
    void Load(const char* scene, double dt)
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(dt);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        // A loaded scene's entities join the systems at the end of its first frame.
        game.RunFrame();
    }
    float Y(const char* name, const char* space = "Gameplay") { return TransformOf(name, space)->GetPosition().y; }

    GameHarness game;
};
}

TEST_F(Scenery, TheFirstUpdateRaisesADefaultObjectByTenTimesTheSineOfOneAndTheStep)
{
    Load("LevitationYard.scene", 0.016);
    game.RunFrame();
    // 10 x sin(1 + 0.016).
    EXPECT_NEAR(8.500077f, Y("Bob"), 1e-5f);
    const Handle<CLevitate> bob = GameComponent<CLevitate>(GameHarness::GetEntity("Gameplay", "Bob"), "CLevitate");
    ASSERT_TRUE(bob.IsValid());
    EXPECT_EQ(Vector3(0, 0, 0), bob->StartPosition);
}

TEST_F(Scenery, LevitationAddsToTheHeightEveryUpdateAndLeavesXAndZ)
{
    Load("LevitationYard.scene", 0.016);
    std::vector<float> twinA{Y("TwinA")}, twinB{Y("TwinB")}, shifted{Y("Shifted")};
    float clock = 0.0f;
    float drift = 0.0f;
    for (int frame = 1; frame <= 4; ++frame)
    {
        game.RunFrame();
        clock += 0.016f;
        twinA.push_back(Y("TwinA"));
        twinB.push_back(Y("TwinB"));
        shifted.push_back(Y("Shifted"));
        // Speed 0: amplitude x sin(offset) every update.
        drift += 10.0f * std::sin(1.0f);
        EXPECT_NEAR(drift, Y("Drift"), 1e-4f) << frame;
        const float step = twinA[size_t(frame)] - twinA[size_t(frame) - 1];
        EXPECT_NEAR(std::sin(2.0f * clock + 0.5f), step, 1e-5f) << frame;
        // The twins move in step from wherever they stand; the shifted one a radian ahead.
        EXPECT_NEAR(step, twinB[size_t(frame)] - twinB[size_t(frame) - 1], 1e-5f) << frame;
        EXPECT_NEAR(std::sin(2.0f * clock + 1.5f), shifted[size_t(frame)] - shifted[size_t(frame) - 1], 1e-5f) << frame;
    }
    // Amplitude 0: written back unchanged.
    EXPECT_EQ(Vector3(3, 5, 1), TransformOf("Still")->GetPosition());
    EXPECT_EQ(-5.0f, TransformOf("TwinA")->GetPosition().x);
    EXPECT_EQ(4.0f, TransformOf("TwinB")->GetPosition().z);
}

TEST_F(Scenery, TwoSpacesOfLevitatingObjectsAdvanceTheSharedClockTwiceAFrame)
{
    Load("LevitationSpaces.scene", 0.016);
    game.RunFrame();
    std::vector<float> heights{Y("Bob", "Gameplay"), Y("Bob", "Second")};
    std::sort(heights.begin(), heights.end());
    // One space sees the clock at dt, the other at 2 dt.
    EXPECT_NEAR(10.0f * std::sin(1.016f), heights[0], 1e-5f);
    EXPECT_NEAR(10.0f * std::sin(1.032f), heights[1], 1e-5f);
}

TEST_F(Scenery, WhilePausedNoObjectMovesAndTheClockStandsStill)
{
    Load("LevitationYard.scene", 0.016);
    game.RunFrame();
    const float before = Y("Bob");
    Core::PauseScene(std::numeric_limits<float>::max());
    game.RunFrames(20);
    EXPECT_EQ(before, Y("Bob"));
    Core::ResumeScene();
    game.RunFrame();
    // The clock takes up where it stood: 2 dt, not 22 dt.
    EXPECT_NEAR(before + 10.0f * std::sin(1.032f), Y("Bob"), 1e-4f);
}

TEST_F(Scenery, AmbientLightsBlendTheirEndsByTheSineAndAreTinted)
{
    Load("AmbientYard.scene", 1.0 / 60.0);
    const Handle<CAmbientFx> tinted =
        GameComponent<CAmbientFx>(GameHarness::GetEntity("Gameplay", "LampTinted"), "CAmbientFx");
    ASSERT_TRUE(tinted.IsValid());
    tinted->ColorTint = Vector3(0, 1, 2);
    game.RunFrames(3);
    struct Case
    {
        const char* lamp;
        Vector3 color;
        float intensity;
    };
    // Speed 0 holds each at the weight of its offset: pi/2 the first end, -pi/2 the second, 0 the mean.
    const std::vector<Case> cases = {
        {"LampTop", Vector3(1, 0, 0), 4.0f},
        {"LampBottom", Vector3(0, 0, 1), 2.0f},
        {"LampMid", Vector3(0.5f, 0, 0.5f), 3.0f},
        {"LampPlain", Vector3(0.2f, 0.2f, 0.2f), 7.0f},
        {"LampTinted", Vector3(0, 0.5f, 0.5f), 7.0f},
        // Weight 1/4 is a hue of 90 degrees: yellow-green.
        {"LampRainbow", Vector3(0.5f, 1, 0), 7.0f},
    };
    for (const Case& c : cases)
    {
        const Handle<Entity> entity = GameHarness::GetEntity("Gameplay", c.lamp);
        ASSERT_TRUE(entity.IsValid()) << c.lamp;
        const Handle<CPointLight> light = entity->GetComponent<CPointLight>();
        ExpectNear(c.color, light->Color, 1e-5f, c.lamp);
        EXPECT_NEAR(c.intensity, light->Intensity, 1e-5f) << c.lamp;
    }
    // A light with no sprite or model is never moved or scaled.
    EXPECT_EQ(Vector3(1, 2, 3), TransformOf("LampPlain")->GetPosition());
    EXPECT_EQ(Vector3(2, 2, 2), TransformOf("LampPlain")->GetScale());
    const Handle<CAmbientFx> plain =
        GameComponent<CAmbientFx>(GameHarness::GetEntity("Gameplay", "LampPlain"), "CAmbientFx");
    EXPECT_NEAR(3.0f / 60.0f, plain->ElapsedTime, 1e-6f);
    EXPECT_TRUE(plain->MakePos2);
}

TEST_F(Scenery, SpritesTakeTheirEndsOnceAndSwingBetweenThem)
{
    Load("AmbientYard.scene", 1.0 / 60.0);
    game.RunFrame();
    // s = 0 in the first pass: halfway between the start and the authored end.
    ExpectNear(Vector3(1, 3, 0), TransformOf("SpriteSwing")->GetPosition(), 1e-6f, "swing");
    const Handle<CAmbientFx> swing =
        GameComponent<CAmbientFx>(GameHarness::GetEntity("Gameplay", "SpriteSwing"), "CAmbientFx");
    EXPECT_EQ(Vector3(0, 1, 0), swing->Pos1);
    EXPECT_FALSE(swing->MakePos1);
    EXPECT_EQ(Vector3(3, 3, 3), TransformOf("SpriteScale")->GetScale());
    const Handle<Entity> colored = GameHarness::GetEntity("Gameplay", "SpriteColor");
    EXPECT_EQ(Vector3(0, 1, 0), colored->GetComponent<CSprite>()->Color);

    // Both ends taken from where it stood: pinned there against any other move.
    StepWith(game, [] { TransformOf("SpritePinned")->SetPosition(7, 7, 7); });
    EXPECT_EQ(Vector3(7, 7, 7), TransformOf("SpritePinned")->GetPosition());
    game.RunFrame();
    EXPECT_EQ(Vector3(2, 1, -3), TransformOf("SpritePinned")->GetPosition());

    game.RunFrames(30);
    // The 33rd pass reads the clock at 32 frames.
    const float w = (std::sin(32.0f / 60.0f) + 1.0f) * 0.5f;
    ExpectNear(Vector3(0, 1, 0) * w + Vector3(2, 5, 0) * (1.0f - w), TransformOf("SpriteSwing")->GetPosition(), 1e-4f,
               "later");
}

TEST_F(Scenery, ASpriteAndAModelOnOneEntityMoveItTwiceAndTheModelWritesLast)
{
    const float dt = 1.0f / 60.0f;
    Load("AmbientYard.scene", dt);
    game.RunFrame();
    const Handle<CAmbientFx> both = GameComponent<CAmbientFx>(GameHarness::GetEntity("Gameplay", "Both"), "CAmbientFx");
    // The sprite pass at phase 0, the model pass a frame's time on: 10 x (1 - w).
    EXPECT_NEAR(5.0f - 5.0f * std::sin(dt), TransformOf("Both")->GetPosition().y, 1e-5f);
    EXPECT_NEAR(2.0f * dt, both->ElapsedTime, 1e-7f);

    // Everything at its default: nothing visible changes.
    EXPECT_EQ(Vector3(4, 4, 4), TransformOf("Defaults")->GetPosition());
    EXPECT_EQ(Vector3(2, 3, 4), TransformOf("Defaults")->GetScale());
}

TEST_F(Scenery, TheColourRollConvertsHuesSectorBySector)
{
    struct Case
    {
        float h, s, v;
        Vector3 rgb;
    };
    const std::vector<Case> cases = {
        {0, 1, 1, Vector3(1, 0, 0)},          {60, 1, 1, Vector3(1, 1, 0)},       {90, 1, 1, Vector3(0.5f, 1, 0)},
        {150, 1, 1, Vector3(0, 1, 0.5f)},     {210, 1, 1, Vector3(0, 0.5f, 1)},   {270, 1, 1, Vector3(0.5f, 0, 1)},
        {330, 1, 1, Vector3(1, 0, 0.5f)},     {30, 0.5f, 0.8f, Vector3(0.8f, 0.6f, 0.4f)},
        // No saturation: grey at the value, whatever the hue.
        {200, 0, 0.3f, Vector3(0.3f, 0.3f, 0.3f)},
        // Not wrapped: a full turn and beyond, or below 0, land in the last sector's formula.
        {360, 1, 1, Vector3(1, 0, 1)},        {390, 1, 1, Vector3(1, 0, 0.5f)},   {-30, 1, 1, Vector3(1, 0, 0.5f)},
    };
    for (const Case& c : cases)
        ExpectNear(c.rgb, HSVToRGB(c.h, c.s, c.v), 1e-5f, std::to_string(c.h) + " " + std::to_string(c.s));
}

TEST_F(Scenery, BeaconSpritesPulseOnOneClockThatEachOfThemAdvances)
{
    const float dt = 1.0f / 60.0f;
    // A while without beacon sprites first: the clock does not move.
    Load("LevitationYard.scene", dt);
    game.RunFrames(30);
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("BeaconYard.scene")));
    game.RunFrame();
    for (int frame = 1; frame <= 3; ++frame)
    {
        game.RunFrame();
        // Two beacon sprites: each reads the clock right after its own step.
        const Vector3 beam = TransformOf("Beam")->GetScale();
        const Vector3 both = TransformOf("BeamMonolith")->GetScale();
        EXPECT_NEAR(std::sin(float(2 * frame - 1) * dt) + 10.0f, beam.x, 1e-5f) << frame;
        EXPECT_NEAR(std::sin(float(2 * frame) * dt) + 10.0f, both.x, 1e-5f) << frame;
        EXPECT_EQ(200.0f, beam.y);
        EXPECT_EQ(5.0f, beam.z);
        EXPECT_EQ(7.0f, both.z);
    }
    // Monoliths and beacon lights stay as authored.
    EXPECT_EQ(Vector3(2, 50, 1), TransformOf("Monolith")->GetScale());
    const Handle<CPointLight> light = GameHarness::GetEntity("Gameplay", "BeaconLight")->GetComponent<CPointLight>();
    EXPECT_EQ(3.0f, light->Intensity);
}

TEST_F(Scenery, ActivatedBeaconsNarrowTheirSpritesAndRaiseTheMonoliths)
{
    const float dt = 1.0f / 60.0f;
    Load("BeaconYard.scene", dt);
    game.RunFrame();
    const Handle<Class> type = Reflection::GetType("SBeacon").DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid());
    SBeacon* beacons = static_cast<SBeacon*>(Core::GetSystem(*type).GetObject());
    ASSERT_NE(nullptr, beacons);
    EXPECT_FALSE(beacons->BeaconsActivated);
    beacons->BeaconsActivated = true;
    float beam = TransformOf("Beam")->GetScale().x;
    float monolith = 50.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        game.RunFrame();
        beam += dt * -beam * 1.5f;
        monolith += dt * (1000.0f - monolith) * 0.1f;
        EXPECT_NEAR(beam, TransformOf("Beam")->GetScale().x, 1e-5f) << frame;
        EXPECT_NEAR(monolith, TransformOf("Monolith")->GetScale().y, 1e-3f) << frame;
    }
    beacons->BeaconsActivated = false;
    game.RunFrame();
    // The clock stood still meanwhile: frame 1 ended it at 2 dt, this frame's first sprite reads 3 dt.
    EXPECT_NEAR(std::sin(3.0f * dt) + 10.0f, TransformOf("Beam")->GetScale().x, 1e-5f);
}

TEST_F(Scenery, TorchesKeepTheirLightsAsAuthored)
{
    Load("BeaconYard.scene", 1.0 / 60.0);
    game.RunFrames(10);
    for (const char* name : {"Torch", "TorchWithoutSlot"})
    {
        const Handle<CEdgeLight> light = GameHarness::GetEntity("Gameplay", name)->GetComponent<CEdgeLight>();
        ASSERT_TRUE(light.IsValid()) << name;
        EXPECT_EQ(Vector3(1.0f, 0.5f, 0.1f), light->Color) << name;
        EXPECT_EQ(2.5f, light->Intensity) << name;
    }
}
