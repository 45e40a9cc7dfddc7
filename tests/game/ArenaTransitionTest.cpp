// The hand-over from a completed arena to the next, frame by frame: the
// pull draws the players in while an orb rises and the next arena appears
// 600 below, the descent lowers a marker to it, and the old arena goes.
// Arenas are made in code and their machine 0 is set by hand, so only the
// transition runs them; the completion is posted by the test.

#include "ArenaYard.h"

#include "Core/Core_EventDispatcher.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_ArenaController.h"
#include "Game/C_TransitionOrb.h"
#include "Game/EventAs.h"

#include <functional>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Binary frames; a pull of 16 frames and a descent of 8 keep every share exact.
constexpr double k_Dt = 1.0 / 64.0;
constexpr float k_Pull = 16.0f / 64.0f;
constexpr float k_Descent = 8.0f / 64.0f;

const Vector3 k_Centre(8.0f, 4.0f, 8.0f);
const Vector3 k_Start(40.0f, 4.0f, -24.0f);

struct Seen
{
    unsigned Frame;
    unsigned Id;
    bool operator==(const Seen&) const = default;
};

class Transitions : public ArenaYard
{
protected:
    void SetUp() override
    {
        ArenaYard::SetUp();
        game.SetFrameTime(k_Dt);
        for (const char* name : {"TransitionOrb", "Arena"})
        {
            if (!Resources::Get<Archetype>(name).IsValid())
            {
                ASSERT_TRUE(Resources::Load<Archetype>(std::string(name) + ".archetype", name, false,
                                                       UniqueId::Generate())
                                .IsValid())
                    << name;
            }
        }
        game.SetProbe([this](unsigned frame) {
            for (const Event* record : EventDispatcher::GetEvents("Gameplay", 1))
                if (IsPlainEvent(record) && record->Id >= 22 && record->Id <= 24)
                    seen.push_back({frame - posted, record->Id});
            if (post)
            {
                post();
                post = nullptr;
                posted = frame;
            }
        });
    }
    void TearDown() override { game.SetProbe(nullptr); }

    // An arena without a collider: its controller's system leaves it alone.
    UniqueId MakeArena(const Vector3& at)
    {
        Archetype archetype;
        archetype.AddComponent<CTransform>()->SetPosition(at);
        archetype.AddComponent<CStateMachineManager>();
        EXPECT_TRUE(AddGameComponent(archetype, "CArenaController"));
        return Space::CreateEntity(space, "TestArena", archetype);
    }
    Handle<CArenaController> Controller(const UniqueId& id) const
    {
        return GameComponent<CArenaController>(Get(id), "CArenaController");
    }
    StateMachine* Machine(const UniqueId& id, std::uint32_t machine) const
    {
        const Handle<Entity> entity = Get(id);
        if (!entity.IsValid())
            return nullptr;
        const Handle<CStateMachineManager> machines = entity->GetComponent<CStateMachineManager>();
        return machines.IsValid() ? machines->GetStateMachine(machine) : nullptr;
    }
    void Shorten(const UniqueId& id)
    {
        Controller(id)->TransitionDelay = k_Pull;
        Controller(id)->TransitionMoveDuration = k_Descent;
    }
    // The arena's own machine reaches its final state, as its controller leaves it.
    void Complete(const UniqueId& id)
    {
        ASSERT_NE(nullptr, Machine(id, 0));
        Machine(id, 0)->SetState(6);
    }
    UniqueId MakePlayer(const Vector3& at) { return Make("Player", at, {}, {100}); }
    // The completion as the controller sends it, from this frame's probe.
    void PostCompletion()
    {
        post = [] {
            Event record;
            record.Id = 21;
            record.Channels = 1;
            EventDispatcher::Broadcast(record);
        };
    }
    // Frames run until the probe has posted; frames below count from it.
    void RunPost()
    {
        game.RunFrame();
        ASSERT_EQ(nullptr, post);
    }
    // Runs to the frame `frame` after the post.
    void RunTo(unsigned frame)
    {
        while (game.GetFrame() < posted + frame)
            game.RunFrame();
    }
    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e->IsRemoved() && e->GetName() == name)
                out.push_back(e);
        return out;
    }
    UniqueId Ready(const Vector3& at)
    {
        const UniqueId arena = MakeArena(at);
        game.RunFrame();
        Get(arena)->GetComponent<CStateMachineManager>()->CreateStateMachine(0, 0);
        Shorten(arena);
        game.RunFrame();
        return arena;
    }

    std::function<void()> post;
    unsigned posted = 0;
    std::vector<Seen> seen;
};

TEST_F(Transitions, JoiningGivesTheArenaAnIdleTransitionMachine)
{
    const UniqueId arena = MakeArena(k_Centre);
    game.RunFrames(2);
    ASSERT_NE(nullptr, Machine(arena, 1));
    EXPECT_EQ(0u, Machine(arena, 1)->GetState());
}

// The whole run against its timeline, one player standing off the centre.
TEST_F(Transitions, FollowsTheTimelineFrameByFrame)
{
    const UniqueId arena = Ready(k_Centre);
    const UniqueId player = MakePlayer(k_Start);
    Complete(arena);
    game.RunFrame();
    PostCompletion();
    RunPost();

    RunTo(1);
    EXPECT_EQ(0u, Machine(arena, 1)->GetState());
    EXPECT_TRUE(Named("TransitionOrb").empty());
    EXPECT_TRUE(Named("Arena").empty());

    RunTo(2);
    EXPECT_EQ(1u, Machine(arena, 1)->GetStateBegin());
    EXPECT_EQ(k_Start, Controller(arena)->TransitionPlayerStart);
    EXPECT_EQ(k_Pull, Controller(arena)->TransitionDelayTimer);
    // Not moved in the pull's first frame.
    EXPECT_EQ(k_Start, TransformOf(player)->GetPosition());
    const std::vector<Handle<Entity>> orbs = Named("TransitionOrb");
    ASSERT_EQ(1u, orbs.size());
    EXPECT_EQ(k_Centre, orbs[0]->GetComponent<CTransform>()->GetWorldPosition());
    EXPECT_EQ(Vector3(8, 204, 8), GameComponent<CTransitionOrb>(orbs[0], "CTransitionOrb")->TargetPosition);
    const std::vector<Handle<Entity>> next = Named("Arena");
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(Vector3(8, -596, 8), next[0]->GetComponent<CTransform>()->GetWorldPosition());

    // The pull: a straight line, 1/16 of the way each frame.
    for (unsigned frame = 3; frame <= 18; ++frame)
    {
        RunTo(frame);
        SCOPED_TRACE(frame);
        const float share = float(frame - 2) / 16.0f;
        EXPECT_EQ(k_Start + (k_Centre - k_Start) * share, TransformOf(player)->GetPosition());
        EXPECT_EQ(1u, Machine(arena, 1)->GetState());
        // Halfway at a ratio of one half.
        if (frame == 10)
        {
            EXPECT_EQ(0.5f * k_Pull, Controller(arena)->TransitionDelayTimer);
            EXPECT_EQ(Vector3(24, 4, -8), TransformOf(player)->GetPosition());
        }
    }
    EXPECT_EQ(k_Centre, TransformOf(player)->GetPosition());
    EXPECT_TRUE(Get(player).IsValid());

    // The descent begins: players gone, the marker made at the centre.
    RunTo(19);
    EXPECT_EQ(2u, Machine(arena, 1)->GetStateBegin());
    EXPECT_FALSE(Get(player).IsValid() && !Get(player)->IsRemoved());
    const Handle<Entity> origin = Get(Controller(arena)->TransitionOriginId);
    ASSERT_TRUE(origin.IsValid());
    EXPECT_EQ("ArenaTransitionOrigin", origin->GetName());
    EXPECT_TRUE(origin->GetTags().HasTag(26));
    EXPECT_EQ(k_Centre, origin->GetComponent<CTransform>()->GetPosition());
    EXPECT_EQ(k_Centre, Controller(arena)->TransitionStart);
    EXPECT_EQ(Vector3(8, -596, 8), Controller(arena)->TransitionEnd);

    // Sinking 600 in eight frames, 75 a frame, exactly to the next arena.
    for (unsigned frame = 20; frame <= 27; ++frame)
    {
        RunTo(frame);
        SCOPED_TRACE(frame);
        EXPECT_EQ(Vector3(8.0f, 4.0f - 75.0f * float(frame - 19), 8.0f), origin->GetComponent<CTransform>()->GetPosition());
    }
    EXPECT_EQ(next[0]->GetComponent<CTransform>()->GetWorldPosition(), origin->GetComponent<CTransform>()->GetPosition());
    EXPECT_TRUE(Get(arena).IsValid());

    // Finished in the next frame: the old arena goes at its end, the marker
    // and the next arena stay.
    RunTo(28);
    EXPECT_FALSE(Get(arena).IsValid());
    RunTo(29);
    EXPECT_TRUE(Get(origin->GetId()).IsValid());
    EXPECT_EQ(1u, Named("Arena").size());

    const std::vector<Seen> expected = {{3, 22}, {20, 23}, {29, 24}};
    EXPECT_EQ(expected, seen);
}

// The old arena's children go with it.
TEST_F(Transitions, TheFinishedArenaLeavesWithItsChildren)
{
    const UniqueId arena = Ready(k_Centre);
    const UniqueId child = Make("ArenaChild", Vector3(1, 0, 0), {});
    TransformOf(child)->SetParent(TransformOf(arena));
    Complete(arena);
    game.RunFrame();
    PostCompletion();
    RunPost();
    RunTo(29);
    EXPECT_FALSE(Get(arena).IsValid());
    EXPECT_FALSE(Get(child).IsValid());
}

// With two players an orb each, both drawn from the last one's start; with
// none no orb, and the rest goes on.
TEST_F(Transitions, OrbsPerPlayerFromTheLastPlayersStart)
{
    struct Case
    {
        std::vector<Vector3> Players;
        std::size_t Orbs;
    };
    const Case cases[] = {{{Vector3(-24, 4, 8), k_Start}, 2}, {{}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Orbs);
        seen.clear();
        for (const Handle<Entity>& e : Named("TransitionOrb"))
            space->RemoveEntity(e->GetId());
        const UniqueId arena = Ready(k_Centre);
        std::vector<UniqueId> players;
        for (const Vector3& at : c.Players)
            players.push_back(MakePlayer(at));
        Complete(arena);
        game.RunFrame();
        PostCompletion();
        RunPost();
        RunTo(2);
        EXPECT_EQ(c.Orbs, Named("TransitionOrb").size());
        RunTo(10);
        if (!c.Players.empty())
        {
            EXPECT_EQ(c.Players.back(), Controller(arena)->TransitionPlayerStart);
        }
        for (const UniqueId& player : players)
            EXPECT_EQ(Vector3(24, 4, -8), TransformOf(player)->GetPosition());
        RunTo(29);
        EXPECT_FALSE(Get(arena).IsValid());
        const std::vector<Seen> expected = {{3, 22}, {20, 23}, {29, 24}};
        EXPECT_EQ(expected, seen);
        for (const Handle<Entity>& e : Named("Arena"))
            space->RemoveEntity(e->GetId());
        for (const Handle<Entity>& e : Named("ArenaTransitionOrigin"))
            space->RemoveEntity(e->GetId());
        game.RunFrame();
    }
}

// A player recorded at exactly the origin is left where it stands.
TEST_F(Transitions, APlayerStartingAtTheOriginIsNotMoved)
{
    const UniqueId arena = Ready(k_Centre);
    const UniqueId player = MakePlayer(Vector3::zero);
    Complete(arena);
    game.RunFrame();
    PostCompletion();
    RunPost();
    RunTo(10);
    EXPECT_EQ(Vector3::zero, Controller(arena)->TransitionPlayerStart);
    EXPECT_EQ(Vector3::zero, TransformOf(player)->GetPosition());
}

// Only a completed arena whose transition has not begun answers a
// completion; a MIDI note of the same number is no completion.
TEST_F(Transitions, OnlyACompletedIdleArenaAnswersTheCompletion)
{
    const UniqueId done = Ready(k_Centre);
    const UniqueId waiting = Ready(Vector3(200, 0, 0));
    const UniqueId other = Ready(Vector3(-200, 0, 0));
    Machine(other, 0)->SetState(3);
    game.RunFrame();

    // A note 21 on the arena's channel.
    Complete(done);
    game.RunFrame();
    post = [] {
        ArenaMidiEvent note;
        note.Id = 21;
        note.Channels = 1;
        note.ParamFloat = 1.0f;
        note.ParamChar = 127;
        EventDispatcher::Broadcast(note);
    };
    RunPost();
    RunTo(4);
    ASSERT_EQ(0u, Machine(done, 1)->GetState());
    EXPECT_TRUE(Named("Arena").empty());

    // The completion: only the completed arena starts.
    PostCompletion();
    RunPost();
    RunTo(3);
    EXPECT_EQ(1u, Machine(done, 1)->GetState());
    EXPECT_EQ(0u, Machine(waiting, 1)->GetState());
    EXPECT_EQ(0u, Machine(other, 1)->GetState());
    EXPECT_EQ(1u, Named("Arena").size());

    // Another completion in the descent: the descent goes on, no further arena.
    RunTo(19);
    ASSERT_EQ(2u, Machine(done, 1)->GetState());
    PostCompletion();
    RunPost();
    RunTo(3);
    EXPECT_EQ(2u, Machine(done, 1)->GetState());
    EXPECT_EQ(1u, Named("Arena").size());
    std::size_t pulls = 0;
    for (const Seen& s : seen)
        pulls += s.Id == 22 ? 1 : 0;
    EXPECT_EQ(1u, pulls);
}

// An orb or next arena whose archetype cannot serve is skipped with one
// message, and the transition goes on.
TEST_F(Transitions, AnArchetypeThatCannotServeIsSkippedWithAMessage)
{
    struct Case
    {
        const char* Name;
        const char* Fixture;
        const char* Message;
    };
    const Case cases[] = {
        {"TransitionOrb", "OrblessTransitionOrb.archetype",
         "Game: the archetype \"TransitionOrb\" has no CTransitionOrb; the transition makes no orb\n"},
        {"Arena", "PlacelessArena.archetype",
         "Game: the archetype \"Arena\" has no CTransform; the transition makes no next arena\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        seen.clear();
        Resources::Unload(ResourceType::Archetype, c.Name);
        ASSERT_TRUE(
            Resources::Load<Archetype>(GameHarness::FixturePath(c.Fixture), c.Name, true, UniqueId::Generate())
                .IsValid());
        const UniqueId arena = Ready(k_Centre);
        MakePlayer(k_Start);
        Complete(arena);
        game.RunFrame();
        PostCompletion();
        RunPost();
        testing::internal::CaptureStderr();
        RunTo(2);
        const std::string printed = testing::internal::GetCapturedStderr();
        std::size_t messages = 0;
        for (std::size_t at = printed.find(c.Message); at != std::string::npos; at = printed.find(c.Message, at + 1))
            ++messages;
        EXPECT_EQ(1u, messages) << printed;
        EXPECT_TRUE(Named(c.Name).empty());
        RunTo(29);
        EXPECT_FALSE(Get(arena).IsValid());
        const std::vector<Seen> expected = {{3, 22}, {20, 23}, {29, 24}};
        EXPECT_EQ(expected, seen);
        Resources::Unload(ResourceType::Archetype, c.Name);
        ASSERT_TRUE(
            Resources::Load<Archetype>(std::string(c.Name) + ".archetype", c.Name, false, UniqueId::Generate())
                .IsValid());
        for (const char* name : {"TransitionOrb", "Arena", "ArenaTransitionOrigin"})
            for (const Handle<Entity>& e : Named(name))
                space->RemoveEntity(e->GetId());
        game.RunFrame();
    }
}

// Listed or not, the materialise system changes nothing of an arena's run.
TEST_F(Transitions, TheMaterialiseSystemChangesNothing)
{
    System* materialize = GameSystem("SArenaMaterialize");
    ASSERT_NE(nullptr, materialize);
    std::vector<std::vector<Seen>> runs;
    std::vector<Vector3> ends;
    for (const bool enabled : {true, false})
    {
        materialize->Enabled = enabled;
        seen.clear();
        const UniqueId arena = Ready(k_Centre);
        const UniqueId player = MakePlayer(k_Start);
        Complete(arena);
        game.RunFrame();
        PostCompletion();
        RunPost();
        RunTo(10);
        ends.push_back(TransformOf(player)->GetPosition());
        RunTo(29);
        EXPECT_FALSE(Get(arena).IsValid());
        runs.push_back(seen);
        for (const char* name : {"TransitionOrb", "Arena", "ArenaTransitionOrigin"})
            for (const Handle<Entity>& e : Named(name))
                space->RemoveEntity(e->GetId());
        game.RunFrame();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(ends[0], ends[1]);
    const std::vector<Seen> expected = {{3, 22}, {20, 23}, {29, 24}};
    EXPECT_EQ(expected, runs[0]);
}
}
}
