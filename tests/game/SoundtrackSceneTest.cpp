// The first scene on its soundtrack at 1/60 s: the two cube fields, the
// lights following the music's controllers, the enemy waves on the beat, and,
// without a player, the visualizer camera cutting between its trench shots on
// the music's "cut" markers. Music time counts from the frame the soundtrack
// is posted, on the harness's sound clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Game/C_GameVisualizer.h"
#include "Game/C_Visualizer.h"
#include "Game/C_VisualizerCamera.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "Game/EventAs.h"
#include "Game/S_VisualizerLights.h"
#include "GameExpect.h"
#include "GameHarness.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"
#include "Util/Key.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr std::uint32_t k_PlaySoundtrack = 0x0E5D4C0A;
constexpr std::uint32_t k_SpiderBotSpawnSound = 0x8C529BFD;
constexpr double k_Dt = 1.0 / 60.0;

// A composition event as the probe saw it: its type, the beat it names and the frame it was sent in.
struct SentWave
{
    unsigned Type;
    int Beat;
    unsigned Frame;
};

class SoundtrackScene : public testing::Test
{
protected:
    void Start(const char* fixture = nullptr)
    {
        ASSERT_TRUE(game.IsStarted());
        if (fixture != nullptr)
        {
            ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(fixture)));
        }
        else
        {
            ASSERT_TRUE(game.LoadGameplay());
        }
        game.SetFrameTime(k_Dt);
        game.SetProbe([this](unsigned frame) { Probe(frame); });
    }
    void TearDown() override { game.SetProbe(nullptr); }

    static Handle<Space> Gameplay() { return GameHarness::GetSpace("Gameplay"); }

    std::size_t CountNamed(const std::string& name) const
    {
        std::size_t count = 0;
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
            count += entity.IsValid() && !entity.IsRemoved() && entity->GetName() == name ? 1 : 0;
        return count;
    }
    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
            if (entity.IsValid() && !entity.IsRemoved() && entity->GetName() == name)
                found.push_back(entity);
        return found;
    }

    // Seconds of music at the probe of this frame; negative before the soundtrack is posted.
    double MusicTime() { return musicStart < 0.0 ? -1.0 : game.GetSoundClock().Now() - musicStart; }

    // Runs until the music passes t seconds; false when that takes over limit frames.
    bool RunUntilMusic(double t, unsigned limit = 20000)
    {
        for (unsigned i = 0; i < limit; ++i)
        {
            game.RunFrame();
            if (MusicTime() >= t)
                return true;
        }
        return false;
    }

    void Probe(unsigned frame)
    {
        if (musicStart < 0.0)
            for (const auto& post : game.GetSound().GetPosts())
                if (post.Call.EventId == k_PlaySoundtrack)
                    musicStart = game.GetSoundClock().Now();
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", 0x2000))
            if (const auto* wave = EventAs<EnemyWaveCompositionEvent>(record))
                events.push_back({wave->Id, wave->BeatId, frame - 1});
        if (extra)
            extra(frame);
    }

    GameHarness game;
    double musicStart = -1.0;
    std::vector<SentWave> events;
    std::function<void(unsigned)> extra;
};

TEST_F(SoundtrackScene, TheFirstScenePlaysItsWavesLightsAndCubeFieldsOnTheMusic)
{
    Start();
    game.RunFrames(2);
    // Both cube fields are up by frame 2, and the six lights hang over the note grid.
    EXPECT_EQ(1152u, CountNamed("GridBlock"));
    EXPECT_EQ(4u, CountNamed("VisualizerPointLight"));
    EXPECT_EQ(1u, CountNamed("VisualizerPointLightMain"));
    EXPECT_EQ(1u, CountNamed("VisualizerEdgeLight"));

    const Handle<Entity> main = GameHarness::GetEntity("Gameplay", "Visualizer");
    const Handle<Entity> springOwner = GameHarness::GetEntity("Gameplay", "GameVisualizer");
    ASSERT_TRUE(main.IsValid());
    ASSERT_TRUE(springOwner.IsValid());
    const Handle<CMidiController> midi = main->GetComponent<CMidiController>();
    const Handle<CVisualizer> notes = GameComponent<CVisualizer>(main, "CVisualizer");
    const Handle<CGameVisualizer> spring = GameComponent<CGameVisualizer>(springOwner, "CGameVisualizer");
    const Handle<CEnemyWaveComposition> composition =
        GameComponent<CEnemyWaveComposition>(GameHarness::GetEntity("Gameplay", "WaveComposition"),
                                             "CEnemyWaveComposition");
    ASSERT_TRUE(midi.IsValid());
    ASSERT_TRUE(notes.IsValid());
    ASSERT_TRUE(spring.IsValid());
    ASSERT_TRUE(composition.IsValid());

    // Every frame from here: the main and corner lights are five times the channel-0 automation
    // handed over last (the sound emitter hands over after this probe), the edge light the value.
    const Handle<Class> lightsType = Reflection::GetType("SVisualizerLights").DynamicCast<Class>();
    ASSERT_TRUE(lightsType.IsValid());
    const auto* lights = static_cast<const SVisualizerLights*>(Core::GetSystem(*lightsType).GetObject());
    unsigned sampled = 0;
    unsigned brightSamples = 0;
    unsigned leadLanesLit = 0;
    extra = [&](unsigned frame) {
        const MidiChannel& channel = midi->GetChannel(0);
        const Handle<Space> space = Gameplay();
        // A death's blink of pause holds the lights while the music hands over: no sample then.
        if (frame % 7 == 0 && !Core::IsPaused() && lights->CornerLightIds.size() == 4)
        {
            ++sampled;
            const Handle<Entity> mainLight = space->GetEntity(lights->MainLightId);
            ASSERT_TRUE(mainLight.IsValid());
            const float mainIntensity = mainLight->GetComponent<CPointLight>()->Intensity;
            EXPECT_NEAR(5.0f * channel.automations[0].value, mainIntensity, 1e-5f) << "frame " << frame;
            brightSamples += mainIntensity > 0.5f ? 1 : 0;
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(5.0f * channel.automations[2 + i].value,
                            space->GetEntity(lights->CornerLightIds[i])->GetComponent<CPointLight>()->Intensity,
                            1e-5f)
                    << "corner " << i << " frame " << frame;
            EXPECT_NEAR(channel.automations[1].value,
                        space->GetEntity(lights->EdgeLightId)->GetComponent<CEdgeLight>()->Intensity, 1e-5f);
        }
        // The lead (channel byte 5, pitches 72 to 95) runs in from side 3: lane m is column 23 - m.
        const MidiChannel& lead = midi->GetChannel(5);
        for (int pitch = 72; pitch < 96; ++pitch)
        {
            if (!lead.notes[pitch].on)
                continue;
            const int lane = pitch % 24;
            float brightest = 0.0f;
            for (int row = 0; row < 24; ++row)
                brightest = std::max(brightest, notes->GridData.GetCell(23 - lane, row));
            if (!notes->GridData.Sides[3].Lanes[lane].empty() && brightest > 0.01f)
                ++leadLanesLit;
        }
    };

    // 2.2 s after the music passes its start marker every spring cell is down and the block tops lie in the plane.
    ASSERT_TRUE(RunUntilMusic(0.5));
    game.RunFrames(132);
    for (const GameVisualizerCell& cell : spring->GridData.Cells)
        ASSERT_EQ(0.0f, cell.Height);
    const float plane = springOwner->GetComponent<CTransform>()->GetWorldPosition().y;
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 24; x += 7)
        {
            const Handle<Entity> block = Gameplay()->GetEntity(spring->BlockIds[y * 24 + x]);
            ASSERT_TRUE(block.IsValid());
            const Handle<CTransform> t = block->GetComponent<CTransform>();
            EXPECT_NEAR(plane, t->GetWorldPosition().y + t->GetWorldScale().y * 0.5f, 1e-3f) << x << ", " << y;
        }

    // The first beat note at 4 s: within three frames event 30 for beat 0 and a spider bot at cell (6, 18), 1 up.
    ASSERT_TRUE(RunUntilMusic(4.0));
    const unsigned passed = game.GetFrame();
    game.GetSound().Clear();
    game.RunFrames(3);
    const auto beat = std::find_if(events.begin(), events.end(), [](const SentWave& e) { return e.Type == 30; });
    ASSERT_NE(events.end(), beat);
    EXPECT_EQ(0, beat->Beat);
    EXPECT_LE(beat->Frame, passed + 3);
    const std::vector<Handle<Entity>> bots = Named("SpiderBot");
    ASSERT_EQ(1u, bots.size());
    const Handle<CTransform> bot = bots[0]->GetComponent<CTransform>();
    const Vector3 cell(-50.0f + 100.0f * 6.0f / 24.0f, 1.0f, 50.0f - 100.0f * 18.0f / 24.0f);
    ExpectNear(Vector3(bot->GetPosition().x, 0.0f, bot->GetPosition().z), Vector3(cell.x, 0.0f, cell.z), 1e-3f);
    EXPECT_NEAR(1.0f, Resources::Get<Archetype>("SpiderBot")->GetComponent<CTransform>()->GetPosition().y, 1e-6f);
    // Facing the player: its forward points at him.
    const Vector3 player = GameHarness::GetComponent<CTransform>("Gameplay", "Player")->GetWorldPosition();
    Vector3 toPlayer = player - cell;
    toPlayer.y = 0.0f;
    ExpectNear(bot->GetForward(), toPlayer.Normalized(), 1e-3f);
    bool spawnSound = false;
    for (const auto& post : game.GetSound().GetPosts())
        spawnSound = spawnSound || post.Call.EventId == k_SpiderBotSpawnSound;
    EXPECT_TRUE(spawnSound);

    // After 8 s the second bot is out; the debug kill clears track 0 and the composition moves on.
    ASSERT_TRUE(RunUntilMusic(8.5));
    EXPECT_EQ(2u, CountNamed("SpiderBot"));
    events.clear();
    game.GetInput().TapKey(game.GetFrame() + 1, key_K);
    game.RunFrames(30);
    std::vector<unsigned> types;
    for (const SentWave& e : events)
        if (e.Type == 29 || e.Type == 28)
            types.push_back(e.Type);
    ASSERT_EQ(std::vector<unsigned>({29, 28}), types);
    EXPECT_EQ(1, composition->CurrentTrack);

    EXPECT_GT(sampled, 50u);
    EXPECT_GT(brightSamples, 0u) << "the main light never followed a beat";
    EXPECT_GT(leadLanesLit, 0u) << "no lead note lit its lane";

    const std::string path = game.SaveFrame("FirstSceneOnTheSoundtrack");
    EXPECT_FALSE(path.empty());
    // The cube floor in the lower band is lit: brighter than the sky above the walls, and not one flat value.
    const FrameImage image = game.ReadFrame();
    ASSERT_GT(image.Width, 0u);
    double sky = 0.0;
    double floor = 0.0;
    double lowest = 255.0;
    double highest = 0.0;
    unsigned skySamples = 0;
    unsigned floorSamples = 0;
    for (unsigned x = 0; x < image.Width; x += 8)
    {
        sky += image.Luminance(x, 4);
        ++skySamples;
        for (unsigned y = image.Height * 2 / 3; y < image.Height - 4; y += 8)
        {
            const double l = image.Luminance(x, y);
            floor += l;
            lowest = std::min(lowest, l);
            highest = std::max(highest, l);
            ++floorSamples;
        }
    }
    EXPECT_GT(floor / floorSamples, sky / skySamples + 2.0);
    EXPECT_GT(highest - lowest, 20.0);
}

// Without a player the visualizer camera takes the game camera; each "cut" marker of the
// soundtrack (every eight seconds from 4 s) moves it on to the next trench shot.
TEST_F(SoundtrackScene, WithoutThePlayerEachCutMovesTheCameraToTheNextTrenchShot)
{
    Start("SoundtrackNoPlayer.scene");
    // Thirty frames a second: the cuts are what is timed here, not the springs.
    game.SetFrameTime(1.0 / 30.0);
    const Handle<Entity> main = GameHarness::GetEntity("Gameplay", "Visualizer");
    const Handle<CVisualizerCamera> shots = GameComponent<CVisualizerCamera>(main, "CVisualizerCamera");
    const Handle<CTransform> camera = GameHarness::GetComponent<CTransform>("Gameplay", "Camera");
    ASSERT_TRUE(shots.IsValid());
    ASSERT_TRUE(camera.IsValid());
    // The controller places the camera from the shots as the frame before left them.
    CVisualizerCamera before;
    CVisualizerCamera latest;
    std::vector<int> seen;
    std::vector<double> changedAt;
    extra = [&](unsigned) {
        before = latest;
        latest = *shots;
        const Vector3 at = camera->GetWorldPosition();
        int found = -1;
        for (std::size_t i = 0; i < before.TrenchShots.size(); ++i)
        {
            const TrenchCameraShot& shot = before.TrenchShots[i];
            if (at.Distance(shot.Position - shot.Direction.Normalized() * 10.0f) < 1e-3f)
                found = static_cast<int>(i);
        }
        if (found < 0)
            return;
        if (seen.empty() || seen.back() != found)
        {
            seen.push_back(found);
            changedAt.push_back(MusicTime());
        }
    };
    ASSERT_TRUE(RunUntilMusic(29.0));
    ASSERT_EQ(std::vector<int>({0, 1, 2, 3, 0}), seen);
    // Each change follows its marker within three frames.
    const double cuts[4] = {4.0, 12.0, 20.0, 28.0};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_GE(changedAt[i + 1], cuts[i]) << "cut " << i;
        EXPECT_LE(changedAt[i + 1], cuts[i] + 3.0 / 30.0 + 1e-6) << "cut " << i;
    }
    const std::string path = game.SaveFrame("TheVisualizerCameraOnItsFirstTrenchShot");
    EXPECT_FALSE(path.empty());
}
}
}
