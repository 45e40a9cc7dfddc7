// Arenas over frames: what starts one, the events of its countdown, waves and
// pauses counted in frames, and the waves an arena is given on joining.

#include "GameHarness.h"

#include <gtest/gtest.h>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_System.h"
#include "Core/Resources/Core_Archetype.h"
#include "Reflection/Reflection.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_ArenaController.h"
#include "Game/EventAs.h"

#include <memory>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Binary frame times keep the counted times exact.
constexpr double k_Dt = 1.0 / 64.0;
// Four frames of countdown and of pause.
constexpr float k_Short = 4.0f / 64.0f;

struct Seen
{
    unsigned Frame;
    unsigned Id;
    bool operator==(const Seen&) const = default;
};
}

// Two arenas far apart (sensor boxes of half-size 5 at x = -100 and 100), a
// player (tag 100) and a stranger (tag 7), both at the origin, outside both.
class Arenas : public testing::Test
{
protected:
    void SetUp() override
    {
        HarnessOptions options;
        options.FrameTime = k_Dt;
        game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game->IsStarted());
        ASSERT_TRUE(game->LoadScene(GameHarness::FixturePath("ArenaYard.scene")));
        west = GameComponent<CArenaController>(GameHarness::GetEntity("Gameplay", "ArenaWest"), "CArenaController");
        east = GameComponent<CArenaController>(GameHarness::GetEntity("Gameplay", "ArenaEast"), "CArenaController");
        ASSERT_TRUE(west.IsValid() && east.IsValid());
        // The arenas join their systems and their machines settle in idle.
        game->RunFrames(2);
        ASSERT_EQ(0u, State("ArenaWest"));
        game->SetProbe([this](unsigned frame) {
            for (Event* event : EventDispatcher::GetEvents("Gameplay", 1))
                if (EventAs<ArenaMidiEvent>(event) == nullptr &&
                    (event->Id == 17 || event->Id == 18 || event->Id == 20 || event->Id == 21))
                    seen.push_back({frame, event->Id});
        });
    }
    void TearDown() override
    {
        if (game)
            game->SetProbe(nullptr);
        game.reset();
    }

    static std::uint32_t State(const std::string& arena)
    {
        const Handle<CStateMachineManager> machines =
            GameHarness::GetComponent<CStateMachineManager>("Gameplay", arena);
        StateMachine* machine = machines.IsValid() ? machines->GetStateMachine(0) : nullptr;
        return machine != nullptr ? machine->GetState() : StateMachine::k_NoState;
    }
    static void Move(const std::string& who, const Vector3& to)
    {
        GameHarness::GetComponent<CTransform>("Gameplay", who)->SetWorldPosition(to);
    }
    static void Waves(Handle<CArenaController>& arena, const std::vector<ArenaWaveConditions>& conditions)
    {
        arena->GetWaves().clear();
        for (const ArenaWaveConditions c : conditions)
            arena->AddWave({aot_None, c});
        arena->CountdownDuration = k_Short;
        arena->PauseDuration = k_Short;
    }
    // An arena object that lives on: while it does, no wave's enemies count as cleared.
    static UniqueId HoldWaves()
    {
        Archetype holder;
        holder.AddComponent<CTransform>()->SetPosition(Vector3(0, 50, 0));
        holder.GetTags().AddTag(25);
        return Space::CreateEntity(GameHarness::GetSpace("Gameplay"), "Holder", holder);
    }
    static std::uint32_t Machine(const Handle<Entity>& arena, std::uint32_t id)
    {
        const Handle<CStateMachineManager> machines = arena->GetComponent<CStateMachineManager>();
        const StateMachine* machine = machines.IsValid() ? machines->GetStateMachine(id) : nullptr;
        return machine != nullptr ? machine->GetState() : StateMachine::k_NoState;
    }
    // Frames run until the arena leaves idle; fails after a second.
    unsigned RunUntilStarted(const std::string& arena)
    {
        for (int i = 0; i < 64 && State(arena) == 0; ++i)
            game->RunFrame();
        EXPECT_EQ(2u, State(arena));
        return game->GetFrame();
    }
    // The events seen, their frames counted from the first 17.
    std::vector<Seen> Relative() const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            out.push_back({s.Frame - seen.front().Frame, s.Id});
        return out;
    }

    std::unique_ptr<GameHarness> game;
    Handle<CArenaController> west;
    Handle<CArenaController> east;
    std::vector<Seen> seen;
};

TEST_F(Arenas, JoiningWithoutWavesGivesTheGamesThree)
{
    for (Handle<CArenaController>* arena : {&west, &east})
    {
        const std::vector<ArenaWave>& waves = (*arena)->GetWaves();
        ASSERT_EQ(3u, waves.size());
        const std::uint32_t kinds[] = {2, 9, 4};
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(kinds[i], std::uint32_t(waves[i].ObjectTypes)) << i;
            EXPECT_EQ(1u, std::uint32_t(waves[i].Conditions)) << i;
        }
        EXPECT_EQ(0u, (*arena)->CurrentWave);
    }
}

// Copies of the west arena join later: one given a wave keeps it, one
// without waves gets the three.
TEST_F(Arenas, OnlyAnArenaWithoutWavesIsGivenThem)
{
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Entity> original = GameHarness::GetEntity("Gameplay", "ArenaWest");
    west->GetWaves().clear();
    west->AddWave({aot_Sentry, awc_None});
    const UniqueId kept = Space::CreateEntity(space, "ArenaKept", *original);
    west->GetWaves().clear();
    const UniqueId filled = Space::CreateEntity(space, "ArenaFilled", *original);
    game->RunFrames(2);
    const auto keptArena = GameComponent<CArenaController>(space->GetEntity(kept), "CArenaController");
    const auto filledArena = GameComponent<CArenaController>(space->GetEntity(filled), "CArenaController");
    ASSERT_TRUE(keptArena.IsValid() && filledArena.IsValid());
    ASSERT_EQ(1u, keptArena->GetWaves().size());
    EXPECT_EQ(aot_Sentry, keptArena->GetWaves()[0].ObjectTypes);
    EXPECT_EQ(3u, filledArena->GetWaves().size());
    // The original is not visited again.
    EXPECT_TRUE(west->GetWaves().empty());
}

TEST_F(Arenas, OnlyThePlayerStartsAnArena)
{
    Move("Stranger", {-100, 0, 0});
    const Handle<CCollider> sensor = GameHarness::GetComponent<CCollider>("Gameplay", "ArenaWest");
    bool inside = false;
    for (int i = 0; i < 20; ++i)
    {
        game->RunFrame();
        for (const Collision& contact : sensor->GetCollisions())
            inside = inside || (contact.State == cs_TriggerStay && contact.Tags != nullptr && contact.Tags->HasTag(7));
    }
    EXPECT_TRUE(inside);
    EXPECT_EQ(0u, State("ArenaWest"));
    EXPECT_TRUE(seen.empty());

    Move("Player", {-100, 0, 0});
    RunUntilStarted("ArenaWest");
    game->RunFrames(2);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(17u, seen[0].Id);
    EXPECT_EQ(0u, State("ArenaEast"));
}

// A solid collider's contacts with the player are of other kinds than a
// sensor's ongoing one: they do not start the arena.
TEST_F(Arenas, ASolidContactDoesNotStartAnArena)
{
    Move("Player", {0, 0, 100});
    const Handle<CCollider> solid = GameHarness::GetComponent<CCollider>("Gameplay", "ArenaSolid");
    ASSERT_TRUE(solid.IsValid());
    bool touched = false;
    for (int i = 0; i < 20; ++i)
    {
        game->RunFrame();
        for (const Collision& contact : solid->GetCollisions())
            if (contact.Tags != nullptr && contact.Tags->HasTag(100))
            {
                touched = true;
                EXPECT_NE(cs_TriggerStay, contact.State);
            }
    }
    EXPECT_TRUE(touched);
    EXPECT_EQ(0u, State("ArenaSolid"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(Arenas, LeavingAfterTheStartChangesNothing)
{
    Waves(west, {awc_None});
    Move("Player", {-100, 0, 0});
    RunUntilStarted("ArenaWest");
    Move("Player", {0, 0, 0});
    game->RunFrames(20);
    EXPECT_EQ(6u, State("ArenaWest"));
}

TEST_F(Arenas, WavesAndPausesCountedInFrames)
{
    struct Case
    {
        std::vector<ArenaWaveConditions> Waves;
        std::vector<Seen> Expected;
    };
    // Countdown: its first frame plus four of 1/64 s; a wave ended by awc_None
    // lasts one frame; each pause its first frame plus four.
    const Case cases[] = {
        {{awc_None}, {{0, 17}, {5, 18}, {6, 20}, {11, 21}}},
        {{awc_None, awc_None}, {{0, 17}, {5, 18}, {6, 20}, {11, 18}, {12, 20}, {17, 21}}},
    };
    for (const Case& c : cases)
    {
        // A fresh game for each case.
        TearDown();
        seen.clear();
        SetUp();
        Waves(west, c.Waves);
        Move("Player", {-100, 0, 0});
        RunUntilStarted("ArenaWest");
        game->RunFrames(30);
        EXPECT_EQ(c.Expected, Relative()) << c.Waves.size() << " waves";
        EXPECT_EQ(6u, State("ArenaWest"));
        EXPECT_EQ(c.Waves.size() - 1, west->CurrentWave);
    }
}

TEST_F(Arenas, AWaveEndsOnlyWhenItsConditionsMatchExactly)
{
    // The first wave asks for nothing; a cleared mark then no longer matches.
    HoldWaves();
    Waves(west, {awc_EnemiesCleared, awc_None});
    Move("Player", {-100, 0, 0});
    RunUntilStarted("ArenaWest");
    game->RunFrames(30);
    EXPECT_EQ(3u, State("ArenaWest"));
    west->MarkEnemiesCleared();
    game->RunFrame();
    game->RunFrame();
    EXPECT_EQ(4u, State("ArenaWest"));
    // Into the second wave, marked cleared before it can end: it waits.
    for (int i = 0; i < 10 && west->CurrentWave == 0; ++i)
        game->RunFrame();
    ASSERT_EQ(1u, west->CurrentWave);
    west->MarkEnemiesCleared();
    game->RunFrames(30);
    EXPECT_EQ(3u, State("ArenaWest"));
}

// The east arena starts while the west is in its first wave; each keeps its
// own machine, wave and timers.
TEST_F(Arenas, TwoArenasRunIndependently)
{
    HoldWaves();
    Waves(west, {awc_EnemiesCleared});
    Waves(east, {awc_None, awc_None});
    Move("Player", {-100, 0, 0});
    RunUntilStarted("ArenaWest");
    game->RunFrames(10);
    ASSERT_EQ(3u, State("ArenaWest"));
    Move("Player", {100, 0, 0});
    RunUntilStarted("ArenaEast");
    game->RunFrames(30);
    EXPECT_EQ(6u, State("ArenaEast"));
    EXPECT_EQ(1u, east->CurrentWave);
    EXPECT_EQ(3u, State("ArenaWest"));
    EXPECT_EQ(0u, west->CurrentWave);
    west->MarkEnemiesCleared();
    game->RunFrames(10);
    EXPECT_EQ(6u, State("ArenaWest"));
}

TEST_F(Arenas, WithoutWavesTheCountdownNeverEnds)
{
    west->GetWaves().clear();
    west->CountdownDuration = k_Short;
    Move("Player", {-100, 0, 0});
    RunUntilStarted("ArenaWest");
    game->RunFrames(60);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(17u, seen[0].Id);
    EXPECT_EQ(2u, State("ArenaWest"));
    EXPECT_LT(west->CountdownTimer, 0.0f);
    EXPECT_EQ(0u, west->CurrentWave);
}

// A completed arena joining again, as a copy, starts over in idle with its
// fields kept; its transition machine is idle again too.
TEST_F(Arenas, JoiningAgainStartsOverInIdle)
{
    Waves(west, {awc_None, awc_None});
    Move("Player", {-100, 0, 0});
    RunUntilStarted("ArenaWest");
    game->RunFrames(30);
    ASSERT_EQ(6u, State("ArenaWest"));
    Move("Player", {0, 0, 0});
    // The completion's transition takes the original: keep it before it begins.
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const UniqueId copy = Space::CreateEntity(space, "ArenaAgain", *GameHarness::GetEntity("Gameplay", "ArenaWest"));
    const Handle<Entity> again = space->GetEntity(copy);
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(6u, Machine(again, 0));
    game->RunFrames(2);
    EXPECT_EQ(0u, Machine(again, 0));
    EXPECT_EQ(0u, Machine(again, 1));
    const auto controller = GameComponent<CArenaController>(again, "CArenaController");
    EXPECT_EQ(1u, controller->CurrentWave);
    EXPECT_EQ(2u, controller->GetWaves().size());
    EXPECT_EQ(k_Short, controller->PauseDuration);
}

// The materialise system, on or off, leaves the run of an arena as it was.
TEST_F(Arenas, TheSameRunWithAndWithoutTheMaterialiseSystem)
{
    std::vector<std::vector<Seen>> runs;
    for (const bool enabled : {true, false})
    {
        // A fresh game for each run.
        TearDown();
        seen.clear();
        SetUp();
        const Handle<Class> type = Reflection::GetType("SArenaMaterialize").DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        System* materialize = static_cast<System*>(Core::GetSystem(*type).GetObject());
        ASSERT_NE(nullptr, materialize);
        materialize->Enabled = enabled;
        Waves(west, {awc_None, awc_None});
        Move("Player", {-100, 0, 0});
        RunUntilStarted("ArenaWest");
        game->RunFrames(30);
        EXPECT_EQ(6u, State("ArenaWest"));
        runs.push_back(Relative());
    }
    EXPECT_EQ(runs[0], runs[1]);
    const std::vector<Seen> expected = {{0, 17}, {5, 18}, {6, 20}, {11, 18}, {12, 20}, {17, 21}};
    EXPECT_EQ(expected, runs[0]);
}

TEST(ArenaController, AddingAWaveOfItsOwnListCopiesIt)
{
    CArenaController arena;
    arena.AddWave({aot_Sentry, awc_EnemiesCleared});
    // Enough copies of the first element that the list moves at least once.
    for (int i = 0; i < 40; ++i)
        arena.AddWave(arena.GetWaves()[0]);
    for (const ArenaWave& wave : arena.GetWaves())
    {
        EXPECT_EQ(aot_Sentry, wave.ObjectTypes);
        EXPECT_EQ(awc_EnemiesCleared, wave.Conditions);
    }
}

TEST(ArenaController, AdvanceStopsAtTheLastWave)
{
    CArenaController arena;
    arena.AddWave({aot_Turret, awc_None});
    arena.AddWave({aot_Pillar, awc_EnemiesCleared});
    arena.WaveConditions = awc_EnemiesCleared;
    EXPECT_TRUE(arena.AdvanceWave());
    EXPECT_EQ(1u, arena.CurrentWave);
    EXPECT_EQ(awc_None, arena.WaveConditions);
    EXPECT_TRUE(arena.ConsumeWaveChanged());
    EXPECT_FALSE(arena.ConsumeWaveChanged());
    EXPECT_FALSE(arena.AdvanceWave());
    EXPECT_EQ(1u, arena.CurrentWave);
    EXPECT_FALSE(arena.ConsumeWaveChanged());
}
