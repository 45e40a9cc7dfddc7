// The MIDI messages an arena's emitter receives, as ArenaMidiEvents in its space.

#include "GameHarness.h"

#include <gtest/gtest.h>

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_EventDispatcher.h"
#include "Audio/Audio.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/EventAs.h"

#include <memory>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
constexpr std::uint32_t k_Midi = 0x10000;
constexpr std::uint32_t k_Marker = 0x4;

EmitterTrigger Note(unsigned char pitch, unsigned char velocity, bool on, unsigned char channel)
{
    EmitterTrigger trigger;
    trigger.CallbackType = k_Midi;
    trigger.Midi.SetChannel(channel);
    trigger.Midi.SetNote(pitch, velocity, on);
    return trigger;
}

struct Seen
{
    unsigned Id;
    unsigned Channels;
    float ParamFloat;
    unsigned ParamChar;
};
}

// An arena with an emitter and a MIDI controller, and a music box with both
// but no arena. The test hands the triggers over before the frame's systems,
// as the sound system left them at its last update.
class ArenaMidi : public testing::Test
{
protected:
    void SetUp() override
    {
        HarnessOptions options;
        options.FrameTime = 1.0 / 64.0;
        game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game->IsStarted());
        ASSERT_TRUE(game->LoadScene(GameHarness::FixturePath("ArenaYard.scene")));
        game->RunFrames(2);
        game->SetProbe([this](unsigned) {
            for (Event* event : EventDispatcher::GetEvents("Gameplay", 0xFFFFFFFFu))
                if (const ArenaMidiEvent* note = EventAs<ArenaMidiEvent>(event))
                    seen.push_back({note->Id, note->Channels, note->ParamFloat, note->ParamChar});
        });
    }
    void TearDown() override
    {
        if (game)
        {
            game->SetProbe(nullptr);
            game->SetBeforeFrame(nullptr);
        }
        game.reset();
    }
    // Frames: the one that reads the triggers, the one whose readers see the events.
    void Deliver(const std::string& entity, const std::vector<EmitterTrigger>& triggers)
    {
        game->SetBeforeFrame([entity, triggers](unsigned) {
            GameHarness::GetComponent<CSoundEmitter>("Gameplay", entity)->Triggers = triggers;
        });
        game->RunFrame();
        game->SetBeforeFrame(nullptr);
        game->RunFrames(2);
    }

    std::unique_ptr<GameHarness> game;
    std::vector<Seen> seen;
};

TEST_F(ArenaMidi, NotesBecomeEventsInOrder)
{
    // Velocity 127 is the whole scale; a note-off carries 0; the channel is not looked at.
    Deliver("MusicArena", {Note(60, 127, true, 3), Note(60, 0, false, 3), Note(72, 64, true, 0)});
    ASSERT_EQ(3u, seen.size());
    const Seen expected[] = {{60, 1, 1.0f, 127}, {60, 1, 0.0f, 0}, {72, 1, 64.0f / 127.0f, 64}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].Id, seen[i].Id) << i;
        EXPECT_EQ(expected[i].Channels, seen[i].Channels) << i;
        EXPECT_FLOAT_EQ(expected[i].ParamFloat, seen[i].ParamFloat) << i;
        EXPECT_EQ(expected[i].ParamChar, seen[i].ParamChar) << i;
    }
}

TEST_F(ArenaMidi, MarkersAndEmittersWithoutAnArenaSendNothing)
{
    EmitterTrigger marker;
    marker.CallbackType = k_Marker;
    marker.Text = "Beat";
    Deliver("MusicArena", {marker});
    EXPECT_TRUE(seen.empty());
    Deliver("MusicBox", {Note(60, 127, true, 1)});
    EXPECT_TRUE(seen.empty());
}

// A controller gives its automation index and value; a message of no kind
// arrives as note and velocity 255, which read as -1.
TEST_F(ArenaMidi, ControllersAndOtherMessagesAreForwardedAsTheyRead)
{
    EmitterTrigger controller;
    controller.CallbackType = k_Midi;
    controller.Midi.SetAutomation(4, 127);
    EmitterTrigger other;
    other.CallbackType = k_Midi;
    Deliver("MusicArena", {controller, other});
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(2u, seen[0].Id);
    EXPECT_FLOAT_EQ(1.0f, seen[0].ParamFloat);
    EXPECT_EQ(127u, seen[0].ParamChar);
    EXPECT_EQ(static_cast<unsigned>(-1), seen[1].Id);
    EXPECT_FLOAT_EQ(-1.0f / 127.0f, seen[1].ParamFloat);
    EXPECT_EQ(255u, seen[1].ParamChar);
}

// Music played on the arena itself: the notes of the tune reach the arena's
// space in order as the sound engine delivers them (120 bpm: note 60 at full
// velocity, its release an eighth later, note 62 at half velocity after it).
TEST_F(ArenaMidi, MusicPlayedOnTheArenaArrivesAsItsEvents)
{
    ASSERT_TRUE(Audio::LoadBank(GameHarness::FixturePath("ArenaTune.json")));
    const Handle<CSoundEmitter> emitter = GameHarness::GetComponent<CSoundEmitter>("Gameplay", "MusicArena");
    ASSERT_TRUE(emitter.IsValid());
    emitter->PushEvent(0x7A0E0001u);
    // Three quarters of a second at 1/64 s.
    game->RunFrames(52);
    ASSERT_EQ(3u, seen.size());
    const Seen expected[] = {{60, 1, 1.0f, 127}, {60, 1, 0.0f, 0}, {62, 1, 64.0f / 127.0f, 64}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].Id, seen[i].Id) << i;
        EXPECT_EQ(expected[i].Channels, seen[i].Channels) << i;
        EXPECT_FLOAT_EQ(expected[i].ParamFloat, seen[i].ParamFloat) << i;
        EXPECT_EQ(expected[i].ParamChar, seen[i].ParamChar) << i;
    }
}
