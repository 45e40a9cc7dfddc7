// Checkpoints over frames: which one is active, the respawn count-down, the
// new player and its announcement, the pods and the checkpoint lights.

#include "FrameSteps.h"
#include "PlayerYard.h"

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Checkpoint.h"
#include "Game/C_GameManager.h"
#include "Game/PlayerSpawnEvent.h"

#include <functional>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Dt = 1.0f / 64.0f;
const std::vector<std::string> k_Checkpoints = {"CheckpointEast", "CheckpointNorth", "CheckpointLedge"};
}

// A game manager, a player far from everything, checkpoints east and north
// of the origin and, last, one on a ledge: parented, at (0, 5, -30) in the world.
class Checkpoints : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(k_Dt);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("CheckpointYard.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        manager = GameComponent<CGameManager>(GameHarness::GetEntity("Gameplay", "GameManager"), "CGameManager");
        ASSERT_TRUE(manager.IsValid());
        for (const std::string& name : k_Checkpoints)
        {
            const Handle<Entity> entity = GameHarness::GetEntity("Gameplay", name);
            ASSERT_TRUE(entity.IsValid()) << name;
            checkpoints.push_back(GameComponent<CCheckpoint>(entity, "CCheckpoint"));
            lights.push_back(entity->GetComponent<CPointLight>());
            ASSERT_TRUE(checkpoints.back().IsValid() && lights.back().IsValid()) << name;
        }
    }

    void Step(const std::function<void()>& after = nullptr) { StepWith(game, after); }
    void Steps(unsigned n) { StepFrames(game, n); }
    // Runs until every checkpoint has settled: only the ledge is active.
    void Settle()
    {
        for (int i = 0; i < 10 && !(Active() == std::vector<bool>{false, false, true}); ++i)
            Step();
        ASSERT_EQ((std::vector<bool>{false, false, true}), Active());
    }
    std::vector<bool> Active() const
    {
        std::vector<bool> out;
        for (const auto& c : checkpoints)
            out.push_back(c->Active);
        return out;
    }
    std::vector<Handle<Entity>> Players() const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e.IsRemoved() && e->GetName() == "Player")
                out.push_back(e);
        return out;
    }
    Handle<CTransform> PlayerTransform() const { return GameHarness::GetComponent<CTransform>("Gameplay", "Player"); }
    void KillPlayer()
    {
        Step([&] { space->RemoveEntity("Player"); });
    }

    GameHarness game;
    Handle<Space> space;
    Handle<CGameManager> manager;
    std::vector<Handle<CCheckpoint>> checkpoints;
    std::vector<Handle<CPointLight>> lights;
};

TEST_F(Checkpoints, NewCheckpointsAllActivateAndTheLastInOrderWins)
{
    game.SetFrameTime(0.016);
    unsigned frames = 0;
    while (Active() == std::vector<bool>{false, false, false} && frames++ < 5)
        Step();
    // All three began in the same update, each light one step from 0 toward 1.5.
    EXPECT_EQ((std::vector<bool>{true, true, true}), Active());
    for (const auto& light : lights)
        EXPECT_NEAR(0.024f, light->Intensity, 1e-6f);
    Step();
    EXPECT_EQ((std::vector<bool>{true, true, true}), Active());
    Step();
    EXPECT_EQ((std::vector<bool>{false, false, true}), Active());
}

TEST_F(Checkpoints, APlayerWhoComesCloseMakesACheckpointActive)
{
    Settle();
    // 2.9 from the east checkpoint: inside its radius of 3.
    Step([&] { PlayerTransform()->SetPosition(22.9f, 0, 0); });
    // The request, then its switch a frame later.
    Steps(2);
    EXPECT_EQ((std::vector<bool>{true, false, true}), Active());
    Steps(2);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Active());
    // Standing inside an active checkpoint's radius changes nothing.
    Steps(5);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Active());
}

TEST_F(Checkpoints, APlayerInsideTwoRadiiEndsAtTheLaterOfThem)
{
    Settle();
    // The north checkpoint brought beside the east one: (21, 0, 1) is 1.41 from each.
    Step([&] {
        GameHarness::GetComponent<CTransform>("Gameplay", "CheckpointNorth")->SetPosition(22, 0, 2);
        PlayerTransform()->SetPosition(21, 0, 1);
    });
    Steps(2);
    EXPECT_EQ((std::vector<bool>{true, true, true}), Active());
    Steps(2);
    EXPECT_EQ((std::vector<bool>{false, true, false}), Active());
    Steps(5);
    EXPECT_EQ((std::vector<bool>{false, true, false}), Active());
}

TEST_F(Checkpoints, ExactlyAtTheRadiusIsOutside)
{
    Settle();
    Step([&] { PlayerTransform()->SetPosition(23, 0, 0); });
    Steps(4);
    EXPECT_EQ((std::vector<bool>{false, false, true}), Active());
}

TEST_F(Checkpoints, ADesignationTakesOverFromTheActiveCheckpoint)
{
    Settle();
    Step([&] { checkpoints[1]->DesignatedCheckpoint = true; });
    Step();
    EXPECT_FALSE(checkpoints[1]->DesignatedCheckpoint);
    Step();
    EXPECT_TRUE(checkpoints[1]->Active);
    Steps(2);
    EXPECT_EQ((std::vector<bool>{false, true, false}), Active());
}

TEST_F(Checkpoints, ADesignationOfTheActiveCheckpointWaitsUntilItIsInactive)
{
    Settle();
    Step([&] { checkpoints[2]->DesignatedCheckpoint = true; });
    Steps(3);
    EXPECT_TRUE(checkpoints[2]->DesignatedCheckpoint);
    // Another checkpoint takes over; the ledge then asks to be active again.
    Step([&] { checkpoints[0]->DesignatedCheckpoint = true; });
    Steps(4);
    EXPECT_FALSE(checkpoints[2]->DesignatedCheckpoint);
    Steps(3);
    EXPECT_TRUE(checkpoints[2]->Active);
}

TEST_F(Checkpoints, ADeadPlayerReturnsAfterThreeSecondsAtTheActiveCheckpoint)
{
    Settle();
    Step([&] { manager->PodsRemaining = 2; });
    KillPlayer();
    // The frame of the removal still counted the player; 3 s are 192 frames after it.
    Steps(95);
    const float before = lights[2]->Intensity;
    Step();
    // Intensity moves by dt x (target - intensity): the target at the midpoint is 1.5 x 0.5.
    EXPECT_NEAR(0.75f, before + (lights[2]->Intensity - before) / k_Dt, 1e-3f);
    EXPECT_NEAR(1.5f, checkpoints[2]->RespawnTimer, 1e-5f);
    Steps(95);
    EXPECT_TRUE(Players().empty());
    EXPECT_EQ(2, manager->PodsRemaining);
    Handle<Entity> spawned;
    Step([&] {
        const auto players = Players();
        ASSERT_EQ(1u, players.size());
        spawned = players[0];
    });
    ASSERT_TRUE(spawned.IsValid());
    ExpectNear(spawned->GetComponent<CTransform>()->GetWorldPosition(), Vector3(0, 5, -30));
    EXPECT_EQ(1, manager->PodsRemaining);
    EXPECT_EQ(3.0f, checkpoints[2]->RespawnTimer);
    // Announced to the next frame's readers.
    std::vector<Entity*> announced;
    Step([&] {
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", 2))
            if (record->Id == 13)
                announced.push_back(static_cast<const PlayerSpawnEvent*>(record)->PlayerEntity.Get());
    });
    EXPECT_EQ(std::vector<Entity*>{spawned.Get()}, announced);
    // The living player stops the count-down.
    Steps(300);
    EXPECT_EQ(1u, Players().size());
    EXPECT_EQ(3.0f, checkpoints[2]->RespawnTimer);
}

TEST_F(Checkpoints, NoPodLeftStaysAtZeroAndThePlayerStillReturns)
{
    Settle();
    Step([&] { manager->PodsRemaining = 0; });
    KillPlayer();
    Steps(192);
    EXPECT_EQ(1u, Players().size());
    EXPECT_EQ(0, manager->PodsRemaining);
}

TEST_F(Checkpoints, APauseHoldsTheCountDown)
{
    Settle();
    KillPlayer();
    Steps(64);
    EXPECT_NEAR(2.0f, checkpoints[2]->RespawnTimer, 1e-5f);
    Step([] { Core::PauseScene(1000.0f); });
    const float timer = checkpoints[2]->RespawnTimer;
    Steps(300);
    EXPECT_EQ(timer, checkpoints[2]->RespawnTimer);
    EXPECT_TRUE(Players().empty());
    Step([] { Core::ResumeScene(); });
    Steps(140);
    EXPECT_EQ(1u, Players().size());
}

TEST_F(Checkpoints, WithoutThePlayerArchetypeNobodyReturnsAndTheTimerStartsOver)
{
    Settle();
    ASSERT_TRUE(Resources::Unload(ResourceType::Archetype, "Player"));
    KillPlayer();
    Steps(191);
    EXPECT_NEAR(k_Dt, checkpoints[2]->RespawnTimer, 1e-5f);
    Step();
    EXPECT_TRUE(Players().empty());
    EXPECT_EQ(3.0f, checkpoints[2]->RespawnTimer);
}
