// A run through the shipped arena at 1/60 s: the shipped player walks in from
// the arena's edge, the countdown, three waves whose objects the test breaks,
// the pull drawing the player to the centre while the arena vortex gathers
// the loose crates and flings them, the descent of the marker to the next
// arena 600 below, the old arena gone and the player back at the next arena's
// checkpoint three seconds after the descent took him. A block visualizer beside it turns
// a quarter as the pull begins and back when the transition has finished.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"
#include "Game/C_Health.h"
#include "Game/C_TransitionOrb.h"
#include "Game/C_Vortex.h"
#include "Game/EventAs.h"
#include "Util/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

const Vector3 k_PlayerAt(0.0f, 1.0f, -30.0f);
// The sensor's half size along z.
constexpr float k_SensorHalf = 25.0f;

struct Posted
{
    unsigned Frame;
    unsigned Id;
};

std::vector<Handle<Entity>> Named(const std::string& name)
{
    std::vector<Handle<Entity>> out;
    for (const Handle<Entity>& e : GameHarness::GetSpace("Gameplay")->GetEntities())
        if (e.IsValid() && !e->IsRemoved() && e->GetName() == name)
            out.push_back(e);
    return out;
}

std::vector<Handle<Entity>> Tagged(unsigned tag)
{
    std::vector<Handle<Entity>> out;
    for (const Handle<Entity>& e : GameHarness::GetSpace("Gameplay")->GetEntities())
        if (e.IsValid() && !e->IsRemoved() && e->GetTags().HasTag(tag))
            out.push_back(e);
    return out;
}

Vector3 Up(const Handle<CTransform>& transform)
{
    return transform->GetWorldUp();
}

// Distance of p from the line through a and b.
float OffLine(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 d = (b - a).Normalized();
    const Vector3 w = p - a;
    return (w - d * w.Dot(d)).Length();
}
}

TEST(ArenaScenario, ThroughTheShippedArenaDownToTheNext)
{
    HarnessOptions options;
    options.Seed = 44;
    options.Width = 320;
    options.Height = 180;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("ArenaScenario.scene")));
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Archetype> arenaArchetype = Resources::Get<Archetype>("Arena");
    const Handle<Archetype> playerArchetype = Resources::Get<Archetype>("Player");
    ASSERT_TRUE(arenaArchetype.IsValid() && playerArchetype.IsValid());
    ASSERT_TRUE(Resources::Get<Archetype>("TransitionOrb").IsValid());

    const UniqueId arenaId = Space::CreateEntity(space, "Arena", *arenaArchetype);
    const Handle<Entity> arena = space->GetEntity(arenaId);
    ASSERT_TRUE(arena.IsValid());
    const Handle<Entity> player = space->GetEntity(Space::CreateEntity(space, "Player", *playerArchetype));
    ASSERT_TRUE(player.IsValid());
    player->GetComponent<CTransform>()->SetPosition(k_PlayerAt);
    const Handle<CArenaController> controller = GameComponent<CArenaController>(arena, "CArenaController");
    const Handle<CStateMachineManager> machines = arena->GetComponent<CStateMachineManager>();
    const Handle<CCollider> sensor = arena->GetComponent<CCollider>();
    ASSERT_TRUE(controller.IsValid() && machines.IsValid() && sensor.IsValid());
    const Handle<CTransform> visualizer = GameHarness::GetComponent<CTransform>("Gameplay", "Visualizer");
    ASSERT_TRUE(visualizer.IsValid());
    std::vector<Posted> posted;
    unsigned contactFrame = 0;
    unsigned pullBegan = 0, descentBegan = 0;
    std::vector<std::pair<unsigned, Vector3>> pullPath;
    std::vector<std::pair<unsigned, Vector3>> originPath;
    Vector3 pullStart;
    float crateSpreadAtPull = 0.0f, crateSpreadAtEnd = 0.0f;
    std::vector<std::pair<Vector3, Vector3>> flung;
    Vector3 upBefore, upPulled, upAfter;
    std::vector<Vector3> nextArenaAt, orbTargets, orbsAt;
    std::vector<Vector3> spiderBotsAt;
    UniqueId originId(0xFF);
    unsigned respawnFrame = 0;
    Vector3 respawnAt;
    bool playerDuringDescent = false;

    const Vector3 centre = arena->GetComponent<CTransform>()->GetWorldPosition();
    // The vortex pulls towards a point 5 above itself.
    const Vector3 vortexAt =
        GameHarness::GetComponent<CTransform>("Gameplay", "ArenaVortex")->GetWorldPosition() + Vector3(0, 5, 0);
    auto crateSpread = [&] {
        float sum = 0.0f;
        const std::vector<Handle<Entity>> crates = Tagged(24);
        for (const Handle<Entity>& crate : crates)
            sum += (crate->GetComponent<CTransform>()->GetWorldPosition() - vortexAt).Length();
        return crates.empty() ? 0.0f : sum / float(crates.size());
    };

    game.SetProbe([&](unsigned frame) {
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", 1))
            if (IsPlainEvent(record) && record->Id >= 17 && record->Id <= 24)
                posted.push_back({frame - 1, record->Id});
        if (contactFrame == 0 && sensor.IsValid() && !arena->IsRemoved())
            for (const Collision& contact : sensor->GetCollisions())
                if (contact.State == cs_TriggerStay && contact.EntityId == player->GetId())
                    contactFrame = frame;
        if (descentBegan != 0 && respawnFrame == 0)
        {
            const std::vector<Handle<Entity>> players = Named("Player");
            if (!players.empty())
            {
                respawnFrame = frame;
                respawnAt = players[0]->GetComponent<CTransform>()->GetWorldPosition();
            }
        }
        if (arena->IsRemoved())
            return;
        const StateMachine* transition = machines->GetStateMachine(1);
        if (transition == nullptr)
            return;
        if (transition->GetStateBegin() == 1)
        {
            pullBegan = frame;
            pullStart = controller->TransitionPlayerStart;
            crateSpreadAtPull = crateSpread();
            for (const Handle<Entity>& e : Named("Arena"))
                if (e->GetId() != arenaId)
                    nextArenaAt.push_back(e->GetComponent<CTransform>()->GetWorldPosition());
            for (const Handle<Entity>& orb : Named("TransitionOrb"))
            {
                orbsAt.push_back(orb->GetComponent<CTransform>()->GetWorldPosition());
                orbTargets.push_back(GameComponent<CTransitionOrb>(orb, "CTransitionOrb")->TargetPosition);
            }
        }
        if (pullBegan != 0 && frame == pullBegan + 1)
            upPulled = Up(visualizer);
        if (transition->GetState() == 1 && transition->GetStateBegin() != 1 && player.IsValid() &&
            !player->IsRemoved())
            pullPath.push_back({frame, player->GetComponent<CTransform>()->GetWorldPosition()});
        if (transition->GetStateBegin() == 2)
        {
            descentBegan = frame;
            crateSpreadAtEnd = crateSpread();
            for (const Handle<Entity>& crate : Tagged(24))
                flung.push_back({crate->GetComponent<CTransform>()->GetWorldPosition(),
                                 crate->GetComponent<CRigidBody>()->GetLinearVelocity()});
            originId = controller->TransitionOriginId;
        }
        if (transition->GetState() == 2)
        {
            const Handle<Entity> origin = space->GetEntity(controller->TransitionOriginId);
            if (origin.IsValid())
                originPath.push_back({frame, origin->GetComponent<CTransform>()->GetPosition()});
            if (transition->GetStateBegin() != 2 && respawnFrame == 0 && !Named("Player").empty())
                playerDuringDescent = true;
        }
    });

    upBefore = Up(visualizer);
    game.RunFrames(10);
    EXPECT_FALSE(game.SaveFrame("ArenaAhead").empty());

    // The walk: forward until the arena has begun its countdown.
    const StateMachine* waves = machines->GetStateMachine(0);
    ASSERT_NE(nullptr, waves);
    game.GetInput().PressKey(game.GetFrame() + 1, key_W);
    for (int i = 0; i < 600 && waves->GetState() == 0; ++i)
        game.RunFrame();
    game.GetInput().ReleaseKey(game.GetFrame() + 1, key_W);
    ASSERT_EQ(2u, waves->GetState());
    ASSERT_NE(0u, contactFrame);
    EXPECT_LT(player->GetComponent<CTransform>()->GetWorldPosition().z, -k_SensorHalf + 3.0f);

    // Each wave: once its objects stand, the test breaks them.
    const char* kinds[][2] = {{"ArenaSpiderBot", "ArenaSpiderBot"}, {"ArenaTurret", "ArenaSentry"}, {"ArenaPillar", ""}};
    for (int wave = 0; wave < 3; ++wave)
    {
        SCOPED_TRACE(wave);
        for (int i = 0; i < 400 && !(waves->GetState() == 3 && waves->GetStateBegin() != 3); ++i)
            game.RunFrame();
        ASSERT_EQ(3u, waves->GetState());
        ASSERT_EQ(std::uint32_t(wave), controller->CurrentWave);
        if (wave == 0)
        {
            for (const Handle<Entity>& bot : Named("ArenaSpiderBot"))
                spiderBotsAt.push_back(bot->GetComponent<CTransform>()->GetWorldPosition());
            EXPECT_FALSE(game.SaveFrame("FirstWave").empty());
        }
        for (const char* kind : kinds[wave])
        {
            if (*kind != 0)
            {
                EXPECT_FALSE(Named(kind).empty()) << kind;
            }
        }
        for (const Handle<Entity>& object : Tagged(25))
        {
            const Handle<CHealth> health = GameComponent<CHealth>(object, "CHealth");
            ASSERT_TRUE(health.IsValid()) << object->GetName();
            health->Health = 0.0f;
        }
        for (int i = 0; i < 30 && waves->GetState() == 3; ++i)
            game.RunFrame();
        EXPECT_EQ(4u, waves->GetState());
        EXPECT_TRUE(Tagged(25).empty());
    }

    // The completion and the transition.
    for (int i = 0; i < 400 && pullBegan == 0; ++i)
        game.RunFrame();
    ASSERT_NE(0u, pullBegan);
    game.RunFrames(240);
    EXPECT_FALSE(game.SaveFrame("PullHalfway").empty());
    for (int i = 0; i < 400 && descentBegan == 0; ++i)
        game.RunFrame();
    ASSERT_NE(0u, descentBegan);
    game.RunFrames(20);
    EXPECT_FALSE(game.SaveFrame("CratesFlung").empty());
    for (int i = 0; i < 400 && !arena->IsRemoved() && GameHarness::GetSpace("Gameplay")->GetEntity(arenaId).IsValid();
         ++i)
        game.RunFrame();
    game.RunFrames(2);
    upAfter = Up(visualizer);
    // Down at the next arena.
    GameHarness::GetComponent<CTransform>("Gameplay", "Camera")->SetPosition(Vector3(0, 50 - 600, -50));
    game.RunFrames(2);
    EXPECT_FALSE(game.SaveFrame("NextArena").empty());
    for (int i = 0; i < 300 && respawnFrame == 0; ++i)
        game.RunFrame();
    game.RunFrames(10);
    game.SetProbe(nullptr);

    // The events, each sent once, in the frames the controller and the transition send them
    // (from the respawn on, the next arena's controller runs too).
    std::map<unsigned, std::vector<unsigned>> at, next;
    for (const Posted& p : posted)
        (respawnFrame != 0 && p.Frame >= respawnFrame && p.Id <= 21 ? next : at)[p.Id].push_back(p.Frame);
    ASSERT_EQ(1u, at[17].size());
    EXPECT_EQ(contactFrame + 1, at[17][0]);
    ASSERT_EQ(3u, at[18].size());
    ASSERT_EQ(3u, at[20].size());
    ASSERT_EQ(1u, at[21].size());
    // Three seconds of countdown, counted from the frame after it began.
    EXPECT_GE(at[18][0] - at[17][0], 181u);
    EXPECT_LE(at[18][0] - at[17][0], 182u);
    for (int wave = 0; wave < 3; ++wave)
    {
        // The pause after each wave: three seconds, then the next wave or the end.
        const unsigned next = wave < 2 ? at[18][wave + 1] : at[21][0];
        EXPECT_GE(next - at[20][wave], 181u) << wave;
        EXPECT_LE(next - at[20][wave], 182u) << wave;
    }
    ASSERT_EQ(1u, at[22].size());
    ASSERT_EQ(1u, at[23].size());
    ASSERT_EQ(1u, at[24].size());
    EXPECT_EQ(at[21][0] + 2, at[22][0]);
    EXPECT_EQ(pullBegan, at[22][0]);
    EXPECT_EQ(descentBegan, at[23][0]);
    // 7.92 s of pull: 476 frames of it counted after the frame it began, the
    // descent beginning in the next; 3 s of descent likewise.
    EXPECT_EQ(477u, descentBegan - pullBegan);
    EXPECT_GE(at[24][0] - descentBegan, 181u);
    EXPECT_LE(at[24][0] - descentBegan, 182u);

    // The spider bots stood at their spawners.
    ASSERT_EQ(2u, spiderBotsAt.size());
    for (const Vector3& bot : spiderBotsAt)
        EXPECT_TRUE(bot == Vector3(-14, 1, -10) || bot == Vector3(14, 1, -10)) << bot.x << " " << bot.y << " " << bot.z;

    // An orb for the player at the centre, heading 200 above; the next arena 600 below.
    ASSERT_EQ(1u, orbsAt.size());
    EXPECT_EQ(centre, orbsAt[0]);
    EXPECT_EQ(centre + Vector3(0, 200, 0), orbTargets[0]);
    ASSERT_EQ(1u, nextArenaAt.size());
    EXPECT_EQ(centre + Vector3(0, -600, 0), nextArenaAt[0]);

    // The player's way in: a straight line from its start to the centre, the
    // share of the way the share of the pull's time gone.
    ASSERT_GT(pullPath.size(), 400u);
    for (const auto& [frame, p] : pullPath)
    {
        SCOPED_TRACE(frame);
        EXPECT_LT(OffLine(p, pullStart, centre), 1e-3f);
        const float share = (p - pullStart).Length() / (centre - pullStart).Length();
        EXPECT_NEAR(float(frame - pullBegan) / 475.2f, share, 2e-3f);
    }
    EXPECT_LT((pullPath.back().second - centre).Length(), 0.2f);

    // The crates: gathered off the floor over the pull, flung out from above
    // the arena the frame after it.
    EXPECT_LT(crateSpreadAtEnd, crateSpreadAtPull * 0.8f) << crateSpreadAtPull;
    ASSERT_EQ(6u, flung.size());
    for (const auto& [where, velocity] : flung)
    {
        EXPECT_GT(where.y, 1.5f);
        const float speed = velocity.Length();
        EXPECT_GE(speed, 10.0f);
        EXPECT_LE(speed, 100.0f);
        const Vector3 away = (where - (centre + Vector3(0, 200, 0))).Normalized();
        EXPECT_NEAR(1.0f, velocity.Normalized().Dot(away), 1e-4f);
    }

    // The player gone with the descent; the marker sinking 600 in 3 s onto the next arena.
    EXPECT_FALSE(playerDuringDescent);
    ASSERT_GT(originPath.size(), 170u);
    for (const auto& [frame, p] : originPath)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(centre.x, p.x);
        EXPECT_EQ(centre.z, p.z);
        EXPECT_NEAR(-600.0f * std::min(1.0f, float(frame - descentBegan) / 180.0f), p.y - centre.y, 0.1f);
    }
    EXPECT_EQ(centre + Vector3(0, -600, 0), originPath.back().second);
    const Handle<Entity> origin = space->GetEntity(originId);
    ASSERT_TRUE(origin.IsValid());
    EXPECT_EQ("ArenaTransitionOrigin", origin->GetName());

    // The old arena and its children gone; the next one stands.
    EXPECT_FALSE(space->GetEntity(arenaId).IsValid());
    EXPECT_EQ(1u, Named("Arena").size());
    EXPECT_EQ(1u, Named("ArenaFloor").size());
    EXPECT_EQ(1u, Named("ArenaVortex").size());

    // Three seconds after the descent took him, the newest checkpoint, the next
    // arena's (4 above its floor's centre), brings the player back, who counts
    // that arena down as he lands in it.
    ASSERT_NE(0u, respawnFrame);
    EXPECT_GE(respawnFrame - descentBegan, 180u);
    EXPECT_LE(respawnFrame - descentBegan, 181u);
    EXPECT_EQ(centre + Vector3(0, -600 + 4, 0), respawnAt);
    EXPECT_EQ(1u, Named("Player").size());
    EXPECT_EQ(1u, next[17].size());

    // The visualizer: a quarter turn as the pull begins, and back once finished.
    EXPECT_NEAR(0.0f, upPulled.Dot(upBefore), 1e-4f);
    EXPECT_NEAR(1.0f, std::fabs(upAfter.Dot(upBefore)), 1e-4f);
}
}
