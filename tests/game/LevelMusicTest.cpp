// The level's music and the player's ears, as the captured mix has them: the
// soundtrack at one level wherever the listener goes, and positioned sounds
// panned by the game camera's orientation.

#include "GameHarness.h"
#include "ToneBank.h"

#include "Audio/Audio.h"
#include "Audio/AudioCommand.h"
#include "Core/Core_CTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Vireo;
using Vireo::Test::GameHarness;
using Vireo::Test::HarnessOptions;
using Vireo::Test::MixCapture;

namespace
{
constexpr std::uint32_t k_PlaySoundtrack = 0x0E5D4C0Au;
// From its fifth bar on the soundtrack repeats every eight bars (16 s); the
// first four bars of each cycle are compared.
constexpr double k_FirstCycle = 8.0;
constexpr double k_Cycle = 16.0;
constexpr double k_Window = 8.0;

struct Place
{
    const char* Name;
    float Position[3];
};
// The yard is where the player starts; the arena and the finale lie far beyond the music's old reach.
constexpr Place k_Arena{"arena", {0.0f, 0.0f, -394.0f}};
constexpr Place k_Finale{"finale", {0.0f, -590.0f, -394.0f}};

HarnessOptions SmallCapture()
{
    HarnessOptions options;
    options.Width = 320;
    options.Height = 180;
    options.CaptureMix = true;
    return options;
}

// The clock time the first post of the event was applied at, recorded by a probe.
struct PostWatch
{
    std::optional<double> Time;
    void Look(GameHarness& game, std::uint32_t eventId)
    {
        if (Time)
            return;
        for (const auto& post : game.GetSound().GetPosts())
            if (post.Call.EventId == eventId)
            {
                Time = game.GetSoundClock().Now();
                return;
            }
    }
};

TEST(LevelMusic, TheSoundtrackIsAsLoudInTheArenaAndAtTheFinaleAsInTheYard)
{
    GameHarness game(SmallCapture());
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    // Coarse frames: the player stands still and only the sound is measured.
    game.SetFrameTime(1.0 / 10.0);
    PostWatch soundtrack;
    const Place* heardFrom = nullptr;
    // After the player's ears are placed, the probe carries the listener elsewhere.
    game.SetProbe([&](unsigned) {
        soundtrack.Look(game, k_PlaySoundtrack);
        if (heardFrom != nullptr)
            Audio::SetListenerPosition(heardFrom->Position[0], heardFrom->Position[1], heardFrom->Position[2]);
    });
    while (!soundtrack.Time && game.GetFrame() < 300 && game.IsWindowOpen())
        game.RunFrame();
    ASSERT_TRUE(soundtrack.Time) << "the level did not start its soundtrack";
    const double yard = *soundtrack.Time + k_FirstCycle;
    const auto runUntil = [&](double time) {
        while (game.GetSoundClock().Now() < time - 1.0e-6 && game.IsWindowOpen())
            game.RunFrame();
    };
    runUntil(yard + k_Window);
    heardFrom = &k_Arena;
    runUntil(yard + k_Cycle + k_Window);
    heardFrom = &k_Finale;
    runUntil(yard + 2 * k_Cycle + k_Window);
    game.GetMix().SaveWave("YardArenaFinale");

    const MixCapture& mix = game.GetMix();
    // The same bars each time; a block's gain ramp at each move is left out.
    const double inYard = mix.RmsDbfs(yard + 0.1, yard + k_Window);
    ASSERT_GT(inYard, -50.0) << "the soundtrack is not heard in the yard";
    for (int i = 1; i <= 2; ++i)
    {
        const double start = yard + i * k_Cycle;
        const double there = mix.RmsDbfs(start + 0.1, start + k_Window);
        EXPECT_NEAR(there, inYard, 3.0) << (i == 1 ? k_Arena.Name : k_Finale.Name);
    }
    EXPECT_EQ(mix.CountClipped(0.0, mix.GetSeconds()), 0u);
}

TEST(LevelMusic, APlacedSoundIsPannedByTheGameCamerasOrientation)
{
    GameHarness game(SmallCapture());
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    ASSERT_TRUE(Audio::LoadBank(Vireo::Test::WriteToneBank("LevelMusic/ToneBank", 0.6, 0.5)));
    // The camera settles onto the player first.
    game.RunFrames(150);
    const Handle<Entity> cameraEntity = GameHarness::FindEntity("Camera");
    ASSERT_TRUE(cameraEntity.IsValid());
    const Handle<CTransform> camera = cameraEntity->GetComponent<CTransform>();
    ASSERT_TRUE(camera.IsValid());
    const auto orientations = game.GetSound().GetCommands(AudioCommand::ack_ListenerOrientation);
    const auto listeners = game.GetSound().GetCommands(AudioCommand::ack_Listener);
    ASSERT_FALSE(orientations.empty()) << "the game never turned the listener";
    ASSERT_FALSE(listeners.empty());
    const float* front = orientations.back().Call.Values;
    const ZRV_Math::Vector3 forward = camera->GetWorldForward();
    EXPECT_NEAR(front[0], forward.x, 1e-4);
    EXPECT_NEAR(front[1], forward.y, 1e-4);
    EXPECT_NEAR(front[2], forward.z, 1e-4);
    const ZRV_Math::Vector3 right = camera->GetWorldRight();
    // Only a camera turned away from +z tells its panning from the old fixed one.
    ASSERT_LT(right.x, 0.5f) << "the camera faces +z here";

    // The tone half a metre to the camera's right of the ears, then to its left.
    const float* ears = listeners.back().Call.Values;
    ASSERT_TRUE(Audio::RegisterGameObject(0x7E57));
    double levels[2][2] = {};
    for (int side = 0; side < 2; ++side)
    {
        const float sign = side == 0 ? 0.5f : -0.5f;
        Audio::SetGameObjectTransform(0x7E57, ears[0] + sign * right.x, ears[1] + sign * right.y,
                                      ears[2] + sign * right.z, 0, 0, 0);
        const double start = game.GetSoundClock().Now();
        Audio::PostEvent(Vireo::Test::k_ToneEvent, 0x7E57);
        game.RunFrames(40);
        levels[side][0] = game.GetMix().RmsDbfs(start + 0.05, start + 0.45, MixCapture::mc_Left);
        levels[side][1] = game.GetMix().RmsDbfs(start + 0.05, start + 0.45, MixCapture::mc_Right);
    }
    game.GetMix().SaveWave("RightThenLeft");
    // Fully to one side: the tone (-7.4 dBFS RMS) on that channel, none on the other.
    EXPECT_NEAR(levels[0][1], 20.0 * std::log10(0.6 / std::sqrt(2.0)), 1.0);
    EXPECT_GT(levels[0][1], levels[0][0] + 20.0);
    EXPECT_NEAR(levels[1][0], 20.0 * std::log10(0.6 / std::sqrt(2.0)), 1.0);
    EXPECT_GT(levels[1][0], levels[1][1] + 20.0);
}
}
