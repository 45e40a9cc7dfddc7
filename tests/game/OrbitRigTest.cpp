// The orbit rig: a vortex centre that hears music gets ten stacked rings whose
// radius and speed swell with the first automation value of MIDI channel 0,
// here fed by a real MIDI file played through a test bank.

#include "GameExpect.h"
#include "GameHarness.h"
#include "MidiWriter.h"

#include "Audio/Audio.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_VortexCenter.h"
#include "Game/C_VortexOrbiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr std::uint32_t k_PlayRamp = 0x0B17A3C1u;
// Each frame still sees the controller move: it steps every 2/127 s.
constexpr double k_Frame = 1.0 / 32.0;
// Ring i of ten: weight 1 - |(i / 10 - 0.5) * 2|.
constexpr float k_Weights[10] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};

// Channel 0, controller 1 rising by one every 2/127 s: 0 at the start, 127 at 2 s;
// 127 ticks a quarter at one quarter a second, so value v sits at tick 2v.
Vireo::AssetGenerator::MidiPiece RampPiece()
{
    Vireo::AssetGenerator::MidiPiece piece;
    piece.ticksPerQuarter = 127;
    piece.tempos.push_back({0, 1000000});
    Vireo::AssetGenerator::MidiTrack track;
    for (std::uint32_t v = 0; v <= 127; ++v)
        track.controls.push_back({2 * v, 0, 1, static_cast<std::uint8_t>(v)});
    piece.tracks.push_back(track);
    piece.endTick = 3 * 127;
    return piece;
}

// Writes OrbitRamp.mid beside a copy of the test bank and hands the bank to the sound engine.
bool LoadRampBank()
{
    std::string bytes, error;
    if (!Vireo::AssetGenerator::WriteMidi(RampPiece(), bytes, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    const std::filesystem::path folder = "test-output/game/OrbitRig/bank";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "OrbitRamp.mid", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::filesystem::copy_file("resources/fixtures/game/OrbitRigBank.json", folder / "OrbitRig.json",
                               std::filesystem::copy_options::overwrite_existing);
    return Audio::LoadBank((folder / "OrbitRig.json").generic_string());
}

class OrbitRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(k_Frame);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("OrbitRig.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        rig = GameHarness::GetEntity("Gameplay", "Rig");
        ASSERT_TRUE(rig.IsValid());
    }

    Handle<CVortexCenter> Rings(const Handle<Entity>& entity) const
    {
        return GameComponent<CVortexCenter>(entity, "CVortexCenter");
    }
    float Automation() const { return rig->GetComponent<CMidiController>()->GetChannel(0).automations[0].value; }

    // Radius and speed of every ring as the rig writes them for an automation value.
    void ExpectModulated(const CVortexCenter& center, float value) const
    {
        const std::size_t count = center.OrbitConfigs.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const float weight = 1.0f - std::fabs((static_cast<float>(i) / static_cast<float>(count) - 0.5f) * 2.0f);
            EXPECT_NEAR(value * 5.0f * weight, center.OrbitConfigs[i].OrbitHeight, 1e-5f) << "ring " << i;
            EXPECT_NEAR(value * 0.9f * weight + 0.1f, center.OrbitConfigs[i].OrbitSpeed, 1e-5f) << "ring " << i;
        }
    }

    std::vector<Handle<Entity>> OrbitersOf(const UniqueId& centre) const
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            if (!entity.IsValid() || entity->IsRemoved() || entity->GetName() != "Orbiter")
                continue;
            const Handle<CVortexOrbiter> orbiter = GameComponent<CVortexOrbiter>(entity, "CVortexOrbiter");
            if (orbiter.IsValid() && orbiter->CenterId == centre)
                found.push_back(entity);
        }
        return found;
    }

    // Runs frames until the automation reaches value; false after limit frames.
    bool RunUntilAutomation(float value, unsigned limit)
    {
        for (unsigned i = 0; i < limit; ++i)
        {
            if (Automation() >= value)
                return true;
            game.RunFrame();
        }
        return Automation() >= value;
    }

    GameHarness game;
    Handle<Space> space;
    Handle<Entity> rig;
};

TEST_F(OrbitRig, TheRigStacksTenRingsOfEightRedLightsAndTheSilentCentreGetsNone)
{
    game.RunFrames(3);
    const Handle<CVortexCenter> rings = Rings(rig);
    ASSERT_TRUE(rings.IsValid());
    ASSERT_EQ(10u, rings->OrbitConfigs.size());
    for (std::size_t i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        const VortexOrbitConfig& ring = rings->OrbitConfigs[i];
        EXPECT_EQ(Vector3(0.0f, 10.0f - 2.0f * static_cast<float>(i), 0.0f), ring.OrbitOffset);
        EXPECT_EQ(8u, ring.GetNumOrbiters());
        const Handle<Component> light = ring.OrbiterArchetype.GetComponent("CPointLight");
        ASSERT_TRUE(light.IsValid());
        EXPECT_EQ(Vector3(1, 0, 0), light.StaticCast<CPointLight>()->Color);
        EXPECT_EQ(3.0f, light.StaticCast<CPointLight>()->Radius);
        EXPECT_EQ(1.0f, light.StaticCast<CPointLight>()->Intensity);
        EXPECT_TRUE(ring.OrbiterArchetype.GetComponent("CModel").IsValid());
    }
    // Eighty orbiters, eight to a ring, each ring at its own height.
    const std::vector<Handle<Entity>> orbiters = OrbitersOf(rig->GetId());
    ASSERT_EQ(80u, orbiters.size());
    std::vector<int> perRing(10, 0);
    for (const Handle<Entity>& orbiter : orbiters)
    {
        const int ring = GameComponent<CVortexOrbiter>(orbiter, "CVortexOrbiter")->RingIndex;
        ASSERT_TRUE(ring >= 0 && ring < 10);
        ++perRing[static_cast<std::size_t>(ring)];
        EXPECT_FLOAT_EQ(10.0f - 2.0f * static_cast<float>(ring), orbiter->GetComponent<CTransform>()->GetPosition().y);
    }
    EXPECT_EQ(std::vector<int>(10, 8), perRing);

    // Without a sound emitter the centre is no rig.
    const Handle<Entity> silent = GameHarness::GetEntity("Gameplay", "Silent");
    ASSERT_TRUE(Rings(silent).IsValid());
    EXPECT_TRUE(Rings(silent)->OrbitConfigs.empty());
    EXPECT_TRUE(OrbitersOf(silent->GetId()).empty());
}

TEST_F(OrbitRig, TheRingsSwellWithTheRampOfTheMidiFileMostInTheMiddle)
{
    game.RunFrames(2);
    const Handle<CVortexCenter> rings = Rings(rig);
    ASSERT_EQ(10u, rings->OrbitConfigs.size());
    // Before the music: no automation, no radius, the floor speed.
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(0.0f, rings->OrbitConfigs[i].OrbitHeight) << i;
        EXPECT_FLOAT_EQ(0.1f, rings->OrbitConfigs[i].OrbitSpeed) << i;
    }
    // Every orbiter of a ring of radius 0 sits on the centre's axis at its ring's height.
    for (const Handle<Entity>& orbiter : OrbitersOf(rig->GetId()))
    {
        const Vector3 at = orbiter->GetComponent<CTransform>()->GetPosition();
        EXPECT_EQ(0.0f, at.x);
        EXPECT_EQ(0.0f, at.z);
    }

    ASSERT_TRUE(LoadRampBank());
    game.RunFrame();
    rig->GetComponent<CSoundEmitter>()->PushEvent(k_PlayRamp);

    // Each frame the rig writes what the controller holds: the probe runs after it and before the hand-over.
    float last = 0.0f;
    unsigned rising = 0;
    bool midway = false;
    game.SetProbe([&](unsigned) {
        const float value = Automation();
        EXPECT_GE(value, last);
        rising += value > last ? 1 : 0;
        last = value;
        ExpectModulated(*rings, value);
        midway = midway || (value > 0.3f && value < 0.7f);
    });
    game.RunFrames(16);
    // Half a second in: about a quarter of the ramp, read from the file.
    EXPECT_GT(Automation(), 0.15f);
    EXPECT_LT(Automation(), 0.35f);
    ASSERT_TRUE(RunUntilAutomation(1.0f, 80));
    game.RunFrames(2);
    game.SetProbe(nullptr);
    EXPECT_TRUE(midway);
    // The controller moves in steps of one: most frames of the ramp see a new value.
    EXPECT_GT(rising, 50u);

    // At the top of the ramp: the middle ring 5 spans 5 at speed 1, the first stays shut.
    EXPECT_FLOAT_EQ(1.0f, Automation());
    const float heights[10] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f};
    const float speeds[10] = {0.1f, 0.28f, 0.46f, 0.64f, 0.82f, 1.0f, 0.82f, 0.64f, 0.46f, 0.28f};
    for (std::size_t i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heights[i], rings->OrbitConfigs[i].OrbitHeight, 1e-5f);
        EXPECT_NEAR(speeds[i], rings->OrbitConfigs[i].OrbitSpeed, 1e-5f);
        EXPECT_NEAR(k_Weights[i] * 5.0f, rings->OrbitConfigs[i].OrbitHeight, 1e-5f);
    }
    EXPECT_EQ(5.0f, rings->OrbitConfigs[5].OrbitHeight);
    EXPECT_EQ(1.0f, rings->OrbitConfigs[5].OrbitSpeed);
    // The orbiters follow: each stands its ring's radius out from the axis, at its ring's height.
    for (const Handle<Entity>& orbiter : OrbitersOf(rig->GetId()))
    {
        const int ring = GameComponent<CVortexOrbiter>(orbiter, "CVortexOrbiter")->RingIndex;
        const Vector3 at = orbiter->GetComponent<CTransform>()->GetPosition();
        EXPECT_NEAR(heights[ring], std::hypot(at.x, at.z), 1e-4f) << "ring " << ring;
        EXPECT_FLOAT_EQ(10.0f - 2.0f * static_cast<float>(ring), at.y);
    }
}

TEST_F(OrbitRig, ARigThatLeavesAndComesBackGetsTenMoreRings)
{
    game.RunFrames(3);
    ASSERT_EQ(10u, Rings(rig)->OrbitConfigs.size());
    ASSERT_EQ(80u, OrbitersOf(rig->GetId()).size());
    const UniqueId id = rig->GetId();
    const Archetype copy(*rig);
    space->RemoveEntity(id);
    game.RunFrame();
    // The centre's orbiters stay behind, still.
    EXPECT_EQ(80u, OrbitersOf(id).size());
    rig = space->AddEntity(copy, "Rig", id);
    ASSERT_TRUE(rig.IsValid());
    game.RunFrames(3);
    const Handle<CVortexCenter> rings = Rings(rig);
    ASSERT_EQ(20u, rings->OrbitConfigs.size());
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(Vector3(0.0f, 10.0f - 2.0f * static_cast<float>(i % 10), 0.0f), rings->OrbitConfigs[i].OrbitOffset)
            << i;
    // Same id, same record: the copied rings' rebuild takes the old orbiters away.
    EXPECT_EQ(160u, OrbitersOf(id).size());
    // Twenty rings weigh 1 at ring 10.
    rig->GetComponent<CMidiController>()->channels[0].automations[0].value = 1.0f;
    game.RunFrame();
    EXPECT_EQ(5.0f, rings->OrbitConfigs[10].OrbitHeight);
    EXPECT_EQ(0.0f, rings->OrbitConfigs[0].OrbitHeight);
    ExpectModulated(*rings, 1.0f);
    // Written before the orbiters move in the same frame: ring 10 is already 5 wide.
    unsigned ringTen = 0;
    for (const Handle<Entity>& orbiter : OrbitersOf(id))
    {
        if (GameComponent<CVortexOrbiter>(orbiter, "CVortexOrbiter")->RingIndex != 10)
            continue;
        ++ringTen;
        const Vector3 at = orbiter->GetComponent<CTransform>()->GetPosition();
        EXPECT_NEAR(5.0f, std::hypot(at.x, at.z), 1e-4f);
    }
    EXPECT_EQ(8u, ringTen);
}

TEST_F(OrbitRig, ACircleOfRedLightsShowsInTheFrame)
{
    game.RunFrames(2);
    ASSERT_TRUE(LoadRampBank());
    game.RunFrame();
    rig->GetComponent<CSoundEmitter>()->PushEvent(k_PlayRamp);
    ASSERT_TRUE(RunUntilAutomation(0.75f, 80));
    game.RunFrames(8);
    const std::string path = game.SaveFrame("RigCircling");
    EXPECT_FALSE(path.empty());
    const FrameImage image = game.ReadFrame();
    ASSERT_GT(image.Width, 0u);
    // The orbiters of the widest ring stand out of the dark around them.
    unsigned seen = 0, lit = 0;
    for (const Handle<Entity>& orbiter : OrbitersOf(rig->GetId()))
    {
        if (GameComponent<CVortexOrbiter>(orbiter, "CVortexOrbiter")->RingIndex != 5)
            continue;
        const ZRV_Math::Vector2 screen = GameHarness::WorldToScreen(orbiter->GetComponent<CTransform>()->GetPosition());
        if (screen.x < 0 || screen.y < 0 || screen.x >= image.Width || screen.y >= image.Height)
            continue;
        ++seen;
        lit += image.Luminance(unsigned(screen.x), unsigned(screen.y)) > 20.0 ? 1 : 0;
    }
    EXPECT_EQ(8u, seen);
    EXPECT_GE(lit, 6u);
}
}
}
