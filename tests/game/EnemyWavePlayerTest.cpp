// The enemy-wave player in the running game: beats from the main visualizer's
// MIDI channel, spawns on spring-grid cells, the beat latch, facing, spawn
// sounds and the course of a composition as events.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_MidiEvent.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "Game/EventAs.h"
#include "GameExpect.h"
#include "GameHarness.h"
#include "ZRV_Math/Quaternion.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr float k_Pi = 3.14159265f;

// One event 26 to 30 and the frame it was sent in.
struct WaveEvent
{
    unsigned Frame;
    unsigned Type;
    int OldTrack;
    int NewTrack;
    int Beat;
};

// The spring grid of the yard keeps its first square (it has no transform):
// side 100 about the origin, cell (x, y) at (-50 + 100 x / 24, 0, 50 - 100 y / 24).
Vector3 CellPoint(float x, float y)
{
    return Vector3(-50.0f + 100.0f * x / 24.0f, 1.0f, 50.0f - 100.0f * y / 24.0f);
}

// The rotation about +Y by yaw, as the spawned entity should carry it.
void ExpectYaw(const ZRV_Math::Quaternion& rotation, float yaw, const std::string& what)
{
    EXPECT_NEAR(std::cos(yaw / 2.0f), rotation.w, 1e-5f) << what;
    EXPECT_NEAR(0.0f, rotation.x, 1e-6f) << what;
    EXPECT_NEAR(std::sin(yaw / 2.0f), rotation.y, 1e-5f) << what;
    EXPECT_NEAR(0.0f, rotation.z, 1e-6f) << what;
}

class EnemyWavePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        // The yard brings its own enemies under the shipped names.
        for (const char* name : {"SpiderBot", "Sentry", "Turret", "Rootless"})
            Resources::Unload(ResourceType::Archetype, name);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("WaveYard.scene")));
        composition = CompositionOf("Composition");
        second = CompositionOf("Second");
        midi = GameHarness::GetComponent<CMidiController>("Gameplay", "Music");
        player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
        ASSERT_TRUE(composition.IsValid());
        ASSERT_TRUE(second.IsValid());
        ASSERT_TRUE(midi.IsValid());
        ASSERT_TRUE(player.IsValid());
        game.SetBeforeFrame([this](unsigned frame) {
            const auto script = notes.find(frame);
            if (script != notes.end())
                for (bool on : script->second)
                    SetBeatNote(on);
            const auto action = actions.find(frame);
            if (action != actions.end())
                action->second();
        });
        game.SetProbe([this](unsigned frame) {
            for (const Event* record : EventDispatcher::GetEvents("Gameplay", 0x2000))
                if (const auto* wave = EventAs<EnemyWaveCompositionEvent>(record))
                    events.push_back({frame - 1, wave->Id, wave->OldTrackId, wave->NewTrackId, wave->BeatId});
        });
    }
    void TearDown() override
    {
        game.SetProbe(nullptr);
        game.SetBeforeFrame(nullptr);
    }

    static Handle<CEnemyWaveComposition> CompositionOf(const char* entity)
    {
        return GameComponent<CEnemyWaveComposition>(GameHarness::GetEntity("Gameplay", entity),
                                                    "CEnemyWaveComposition");
    }

    // Note 0 of channel 1 as the sound emitter would set it from the music.
    void SetBeatNote(bool on)
    {
        MidiEvent note;
        note.SetChannel(1);
        note.SetNote(0, 100, on);
        midi->AddEvent(note);
    }
    // A beat in frame: the note goes on before it and off two frames later.
    void BeatAt(unsigned frame)
    {
        notes[frame].push_back(true);
        notes[frame + 2].push_back(false);
    }

    // The spawned entities of a beat of the current first track.
    static std::vector<UniqueId> Alive(const CEnemyWaveComposition& c, std::size_t beat, std::size_t track = 0)
    {
        const auto& ids = c.Tracks[track].Beats[beat].AliveEntities;
        return std::vector<UniqueId>(ids.begin(), ids.end());
    }
    static Handle<Entity> EntityOf(const UniqueId& id) { return GameHarness::GetSpace("Gameplay")->GetEntity(id); }

    std::vector<WaveEvent> EventsOfType(unsigned type) const
    {
        std::vector<WaveEvent> found;
        for (const WaveEvent& e : events)
            if (e.Type == type)
                found.push_back(e);
        return found;
    }
    // The frames in which the event id was posted.
    std::vector<unsigned> PostFrames(std::uint32_t eventId)
    {
        std::vector<unsigned> frames;
        for (const auto& post : game.GetSound().GetPosts())
            if (post.Call.EventId == eventId)
                frames.push_back(post.Frame);
        return frames;
    }

    // One track of single-instance beats (archetype, cell, flags) played once.
    static EnemyWaveTrack TrackOf(const std::vector<EnemySpawnInstance>& beats, int loopAmount = 1)
    {
        EnemyWaveTrack track;
        track.LoopAmount = loopAmount;
        for (const EnemySpawnInstance& instance : beats)
            track.Beats.emplace_back().SpawnInstances.push_back(instance);
        return track;
    }
    static EnemySpawnInstance Instance(const char* archetype, int x, int y, bool facePlayer = false,
                                       bool faceCenter = false, float rotation = 0.0f)
    {
        EnemySpawnInstance instance;
        instance.Archetype = archetype;
        instance.SetGridX(x);
        instance.SetGridY(y);
        instance.FacePlayer = facePlayer;
        instance.FaceCenter = faceCenter;
        instance.Rotation = rotation;
        return instance;
    }

    GameHarness game;
    Handle<CEnemyWaveComposition> composition;
    Handle<CEnemyWaveComposition> second;
    Handle<CMidiController> midi;
    Handle<CTransform> player;
    std::map<unsigned, std::vector<bool>> notes;
    std::map<unsigned, std::function<void()>> actions;
    std::vector<WaveEvent> events;
};

TEST_F(EnemyWavePlayerTest, ATrackOfTwoBeatsPlayedTwiceStartsBeatsFourTimesAndEndsWhenAllFourAreGone)
{
    for (unsigned frame : {5u, 10u, 15u, 20u})
        BeatAt(frame);
    std::vector<UniqueId> spawned;
    actions[21] = [&] {
        spawned = Alive(*composition, 0);
        const std::vector<UniqueId> odd = Alive(*composition, 1);
        spawned.insert(spawned.end(), odd.begin(), odd.end());
        ASSERT_EQ(4u, spawned.size());
        for (std::size_t i = 0; i < 3; ++i)
            GameHarness::GetSpace("Gameplay")->RemoveEntity(spawned[i]);
    };
    actions[26] = [&] { GameHarness::GetSpace("Gameplay")->RemoveEntity(spawned[3]); };
    game.RunFrames(30);

    ASSERT_EQ(8u, events.size());
    const unsigned start = events[0].Frame;
    EXPECT_LE(start, 2u);
    const std::vector<std::vector<int>> expected = {
        {26, -99, -99, -99},   {28, -1, 0, -99},     {30, -99, -99, 0}, {30, -99, -99, 1},
        {30, -99, -99, 0},     {30, -99, -99, 1},    {29, 0, -99, -99}, {27, 0, -99, -99},
    };
    const std::vector<unsigned> frames = {start, start, 5, 10, 15, 20, 26, 26};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i][0], static_cast<int>(events[i].Type)) << i;
        if (expected[i][1] != -99)
        {
            EXPECT_EQ(expected[i][1], events[i].OldTrack) << i;
        }
        if (expected[i][2] != -99)
        {
            EXPECT_EQ(expected[i][2], events[i].NewTrack) << i;
        }
        if (expected[i][3] != -99)
        {
            EXPECT_EQ(expected[i][3], events[i].Beat) << i;
        }
        EXPECT_EQ(frames[i], events[i].Frame) << i;
    }
    EXPECT_EQ(1, composition->CurrentTrack);
    EXPECT_EQ(2, composition->Tracks[0].CurrentLoop);
    EXPECT_EQ(0, composition->Tracks[0].CurrentBeat);
    EXPECT_EQ(2u, composition->Tracks[0].Beats[0].DeadEntities.size());
    EXPECT_EQ(2u, composition->Tracks[0].Beats[1].DeadEntities.size());
    EXPECT_TRUE(composition->Tracks[0].Beats[0].AliveEntities.empty());
    // A finished composition stays finished through later beats.
    BeatAt(32);
    events.clear();
    game.RunFrames(6);
    EXPECT_TRUE(events.empty());
}

TEST_F(EnemyWavePlayerTest, SpawnsStandOnTheirCellsOneUnitUpFacingAsAskedWithTheirSounds)
{
    BeatAt(5);
    BeatAt(10);
    game.RunFrames(12);
    const std::vector<UniqueId> bots = Alive(*composition, 0);
    const std::vector<UniqueId> turrets = Alive(*composition, 1);
    ASSERT_EQ(1u, bots.size());
    ASSERT_EQ(1u, turrets.size());
    const Handle<Entity> bot = EntityOf(bots[0]);
    const Handle<Entity> turret = EntityOf(turrets[0]);
    ASSERT_TRUE(bot.IsValid());
    ASSERT_TRUE(turret.IsValid());
    EXPECT_EQ("SpiderBot", bot->GetName());
    EXPECT_EQ("Turret", turret->GetName());
    // Cell (6, 18) faces the player at (0, 3, 60): the unit vector (25, 2, 85) / 88.62 flattened
    // without normalising again, so yaw = acos(85 / 88.6228) = 0.286916.
    ExpectNear(bot->GetComponent<CTransform>()->GetPosition(), CellPoint(6, 18));
    ExpectYaw(bot->GetComponent<CTransform>()->GetRotation(), 0.286916f, "spider bot");
    // Cell (20, 4) at (33.33, 1, 33.33) faces the grid's centre (the origin): yaw -acos(-0.706947) = -2.355970.
    ExpectNear(turret->GetComponent<CTransform>()->GetPosition(), CellPoint(20, 4));
    ExpectYaw(turret->GetComponent<CTransform>()->GetRotation(), -2.355970f, "turret");
    EXPECT_EQ(std::vector<unsigned>({5}), PostFrames(0x8C529BFDu));
    EXPECT_EQ(std::vector<unsigned>({10}), PostFrames(0x5CD7F887u));
    EXPECT_TRUE(PostFrames(0x00417ED4u).empty());
}

TEST_F(EnemyWavePlayerTest, TheArchetypeKeepsThePlaceOfItsLastSpawn)
{
    composition->Tracks = {};
    composition->Tracks.push_back(TrackOf({Instance("Sentry", 2, 3), Instance("Sentry", 30, -7, false, false, 0.5f)}));
    BeatAt(5);
    BeatAt(10);
    game.RunFrames(12);
    const Handle<Archetype> sentry = Resources::Get<Archetype>("Sentry");
    ASSERT_TRUE(sentry.IsValid());
    ExpectNear(sentry->GetComponent<CTransform>()->GetPosition(), CellPoint(23, 0));
    ExpectYaw(sentry->GetComponent<CTransform>()->GetRotation(), 0.5f, "archetype");
    const Handle<Entity> first = EntityOf(Alive(*composition, 0).at(0));
    ASSERT_TRUE(first.IsValid());
    ExpectNear(first->GetComponent<CTransform>()->GetPosition(), CellPoint(2, 3));
    EXPECT_EQ(std::vector<unsigned>({5, 10}), PostFrames(0x00417ED4u));
}

TEST_F(EnemyWavePlayerTest, FacingTheNearestPlayerTurnsByTheFlatArcCosine)
{
    // All spawn on cell (12, 12), the origin one unit up; the player is moved before each beat.
    struct Case
    {
        const char* Name;
        Vector3 Player;
        float Yaw;
    };
    const Case cases[] = {
        {"AlongPlusZ", {0, 1, 10}, 0.0f},
        {"AlongMinusZ", {0, 1, -10}, -k_Pi},
        {"AlongPlusX", {10, 1, 0}, k_Pi / 2},
        {"AlongMinusX", {-10, 1, 0}, -k_Pi / 2},
        // (10, 10, 10) normalised and flattened: acos(1 / sqrt 3), not 45 degrees.
        {"AboveTheDiagonal", {10, 11, 10}, 0.955317f},
        // Straight above: nothing left after flattening, acos(0) on the negative side.
        {"StraightAbove", {0, 40, 0}, -k_Pi / 2},
    };
    std::vector<EnemySpawnInstance> beats;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        beats.push_back(Instance("SpiderBot", 12, 12, true, false, 2.0f));
    composition->Tracks = {};
    composition->Tracks.push_back(TrackOf(beats));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const unsigned frame = 5 + 5 * static_cast<unsigned>(i);
        BeatAt(frame);
        actions[frame] = [this, position = cases[i].Player] { player->SetPosition(position); };
    }
    game.RunFrames(5 + 5 * static_cast<unsigned>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const std::vector<UniqueId> ids = Alive(*composition, i);
        ASSERT_EQ(1u, ids.size()) << cases[i].Name;
        const Handle<CTransform> spawned = EntityOf(ids[0])->GetComponent<CTransform>();
        ExpectNear(spawned->GetPosition(), CellPoint(12, 12));
        ExpectYaw(spawned->GetRotation(), cases[i].Yaw, cases[i].Name);
    }
}

TEST_F(EnemyWavePlayerTest, ThePlayerWinsOverTheCentreAndNeitherKeepsTheRotation)
{
    // Cell (0, 12) at (-50, 1, 0): the player straight along +z, the centre straight along +x.
    composition->Tracks = {};
    composition->Tracks.push_back(TrackOf({Instance("SpiderBot", 0, 12, true, true, 1.0f),
                                           Instance("SpiderBot", 0, 12, false, true, 1.0f),
                                           Instance("SpiderBot", 0, 12, false, false, 1.0f),
                                           Instance("SpiderBot", 0, 12, true, false, 1.0f)}));
    actions[1] = [this] { player->SetPosition(Vector3(-50, 1, 30)); };
    for (unsigned frame : {5u, 10u, 15u, 20u})
        BeatAt(frame);
    // Without a player the instance's own rotation is used.
    actions[18] = [] { GameHarness::GetSpace("Gameplay")->RemoveEntity(GameHarness::GetEntity("Gameplay", "Player")->GetId()); };
    game.RunFrames(22);
    const float expected[] = {0.0f, k_Pi / 2, 1.0f, 1.0f};
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const std::vector<UniqueId> ids = Alive(*composition, i);
        ASSERT_EQ(1u, ids.size()) << i;
        ExpectYaw(EntityOf(ids[0])->GetComponent<CTransform>()->GetRotation(), expected[i], std::to_string(i));
    }
}

TEST_F(EnemyWavePlayerTest, ANoteHeldOnGivesOneBeat)
{
    notes[5] = {true};
    notes[40] = {false};
    game.RunFrames(45);
    EXPECT_EQ(1u, EventsOfType(30).size());
    EXPECT_EQ(1, composition->Tracks[0].CurrentBeat);
}

TEST_F(EnemyWavePlayerTest, TheLatchOnlySeesTheNoteAsItStandsAtEachBeatTest)
{
    // Off and on again between two tests: still on, no second beat.
    notes[5] = {true};
    notes[6] = {false, true};
    // On and off between two tests: never seen on, no beat.
    notes[10] = {false};
    notes[12] = {true, false};
    // Then a plain beat counts again.
    notes[15] = {true};
    notes[17] = {false};
    game.RunFrames(20);
    const std::vector<WaveEvent> beats = EventsOfType(30);
    ASSERT_EQ(2u, beats.size());
    EXPECT_EQ(5u, beats[0].Frame);
    EXPECT_EQ(15u, beats[1].Frame);
}

TEST_F(EnemyWavePlayerTest, OnlyTheFirstPlayingCompositionTakesTheBeatAndOneWithoutBeatsTakesNone)
{
    // Both play a track of beats; the scene lists "Composition" first, and it gets every beat.
    second->Tracks.push_back(TrackOf({Instance("Turret", 1, 1), Instance("Turret", 2, 2)}));
    BeatAt(5);
    BeatAt(10);
    game.RunFrames(14);
    EXPECT_EQ(1, composition->Tracks[0].CurrentLoop);
    EXPECT_EQ(0, second->Tracks[0].CurrentBeat);
    EXPECT_EQ(0, second->Tracks[0].CurrentLoop);
    EXPECT_TRUE(Alive(*second, 0).empty());
    EXPECT_EQ(2u, EventsOfType(30).size());
}

TEST_F(EnemyWavePlayerTest, ACompositionThatStopsBeforeTheBeatTestTakesNoBeatAway)
{
    // "Composition" comes first: stuck on a track without beats, or finished, it leaves the beat to "Second".
    composition->Tracks = {};
    composition->Tracks.emplace_back();
    second->Tracks.push_back(TrackOf({Instance("Turret", 1, 1), Instance("Turret", 2, 2)}));
    BeatAt(5);
    actions[8] = [this] { composition->CurrentTrack = static_cast<std::int32_t>(composition->Tracks.size()); };
    BeatAt(10);
    game.RunFrames(14);
    EXPECT_EQ(1, second->Tracks[0].CurrentLoop);
    EXPECT_EQ(1u, Alive(*second, 0).size());
    EXPECT_EQ(1u, Alive(*second, 1).size());
}

TEST_F(EnemyWavePlayerTest, TheUpdateOfTheLastBeatOfATrackEndsAfterItsSpawns)
{
    for (unsigned frame : {5u, 10u, 15u, 20u})
        BeatAt(frame);
    // A composition after it in the list starts in the frame of the last beat, unless the update ended.
    actions[20] = [this] { second->Tracks.emplace_back(); };
    game.RunFrames(23);
    std::vector<unsigned> starts;
    for (const WaveEvent& e : EventsOfType(26))
        starts.push_back(e.Frame);
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(21u, starts[1]);
    EXPECT_EQ(20u, EventsOfType(30).back().Frame);
}

TEST_F(EnemyWavePlayerTest, AnUnknownOrRootlessArchetypeIsSkippedAndHoldsItsTrack)
{
    composition->Tracks = {};
    composition->Tracks.push_back(
        TrackOf({Instance("Nobody", 1, 1), Instance("Rootless", 2, 2), Instance("Rootless", 3, 3)}));
    composition->Tracks.push_back(TrackOf({Instance("SpiderBot", 4, 4)}));
    BeatAt(5);
    BeatAt(10);
    BeatAt(15);
    testing::internal::CaptureStderr();
    game.RunFrames(40);
    const std::string messages = testing::internal::GetCapturedStderr();
    // Told once, naming the archetype and the composition's entity.
    const std::string told = "the archetype \"Rootless\" has no CTransform";
    const std::size_t at = messages.find(told);
    ASSERT_NE(std::string::npos, at) << messages;
    EXPECT_EQ(std::string::npos, messages.find(told, at + 1)) << messages;
    EXPECT_NE(std::string::npos, messages.find("\"Composition\"", at)) << messages;
    EXPECT_EQ(std::string::npos, messages.find("Nobody")) << messages;
    // Nothing spawned, and the skipped spawns still count: the track never completes.
    for (std::size_t beat = 0; beat < 3; ++beat)
        EXPECT_TRUE(composition->Tracks[0].Beats[beat].AliveEntities.empty());
    EXPECT_EQ(0, composition->CurrentTrack);
    EXPECT_TRUE(EventsOfType(29).empty());
    EXPECT_TRUE(PostFrames(0x8C529BFDu).empty());
}

TEST_F(EnemyWavePlayerTest, ATrackWithoutPassesCompletesAtOnceWithoutABeat)
{
    composition->Tracks = {};
    composition->Tracks.push_back(TrackOf({Instance("SpiderBot", 4, 4)}, 0));
    composition->Tracks.push_back(TrackOf({Instance("SpiderBot", 5, 5)}, -2));
    composition->Tracks.push_back(TrackOf({Instance("SpiderBot", 6, 6)}, 0));
    notes[1] = {true};
    game.RunFrames(8);
    // Each completes in the first frame it is current; no beat fires for them.
    const std::vector<unsigned> types = [&] {
        std::vector<unsigned> t;
        for (const WaveEvent& e : events)
            t.push_back(e.Type);
        return t;
    }();
    EXPECT_EQ(std::vector<unsigned>({26, 28, 29, 28, 29, 28, 29, 27}), types);
    // Every hand-over names the track left and the track begun.
    const std::vector<WaveEvent> starts = EventsOfType(28);
    ASSERT_EQ(3u, starts.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i - 1, starts[std::size_t(i)].OldTrack) << i;
        EXPECT_EQ(i, starts[std::size_t(i)].NewTrack) << i;
    }
    const std::vector<WaveEvent> completions = EventsOfType(29);
    ASSERT_EQ(3u, completions.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, completions[std::size_t(i)].OldTrack) << i;
    EXPECT_EQ(3, composition->CurrentTrack);
    EXPECT_TRUE(EventsOfType(30).empty());
    EXPECT_TRUE(PostFrames(0x8C529BFDu).empty());
}
}
}

namespace Vireo::Test
{
namespace
{
TEST_F(EnemyWavePlayerTest, CursorsLeftPastTracksOrBeatsErasedInTheEditorPlayNothingOutside)
{
    // Two beats, the cursor left at 7 as if the editor had erased beats under it: the last beat plays.
    composition->Tracks = {};
    composition->Tracks.push_back(TrackOf({Instance("SpiderBot", 1, 1), Instance("Turret", 2, 2)}));
    actions[3] = [this] { composition->Tracks[0].CurrentBeat = 7; };
    // A composition whose current track was erased stays silent and takes no beat.
    second->Tracks.push_back(TrackOf({Instance("Sentry", 3, 3)}));
    second->CurrentTrack = 4;
    BeatAt(5);
    game.RunFrames(8);
    const std::vector<WaveEvent> beats = EventsOfType(30);
    ASSERT_EQ(1u, beats.size());
    EXPECT_EQ(1, beats[0].Beat);
    EXPECT_EQ(1u, Alive(*composition, 1).size());
    EXPECT_EQ(1, composition->Tracks[0].CurrentLoop);
    EXPECT_EQ(4, second->CurrentTrack);
    EXPECT_TRUE(Alive(*second, 0).empty());
}
}
}
