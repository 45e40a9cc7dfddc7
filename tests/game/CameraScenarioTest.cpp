// The first scene with its game camera: the camera comes down onto the
// player; a death pulls it back, the player returns at the start checkpoint
// after three seconds and is framed again.

#include "FrameSteps.h"
#include "PlayerYard.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Game/C_GameCamera.h"
#include "Game/C_GameManager.h"
#include "Game/DeathEvent.h"
#include "Game/GameEntityTags.h"

#include <cmath>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
void ExpectNearTheCentre(const Vector3& world, const char* what)
{
    const auto screen = GameHarness::WorldToScreen(world);
    EXPECT_NEAR(320.0f, screen.x, 64.0f) << what;
    EXPECT_NEAR(180.0f, screen.y, 72.0f) << what;
}
}

TEST(CameraScenario, DeathAndRespawnOnTheFirstScene)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    const Handle<Entity> cameraEntity = GameHarness::GetEntity("Gameplay", "Camera");
    const Handle<CGameCamera> camera = GameComponent<CGameCamera>(cameraEntity, "CGameCamera");
    const Handle<CGameManager> manager =
        GameComponent<CGameManager>(GameHarness::GetEntity("Gameplay", "GameManager"), "CGameManager");
    ASSERT_TRUE(camera.IsValid());
    ASSERT_TRUE(manager.IsValid());
    const Vector3 start = GameHarness::GetComponent<CTransform>("Gameplay", "Player")->GetWorldPosition();

    game.RunFrames(59);
    // The camera has come down onto the player and frames him.
    Handle<CTransform> player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    EXPECT_LT((camera->smoothedFocus - player->GetPosition()).Length(), 1.0f);

    // Frame 60: the player dies as the health system ends him: removed, his death broadcast.
    StepWith(game, [&] {
        manager->PodsRemaining = 3;
        const Handle<Entity> dead = GameHarness::GetEntity("Gameplay", "Player");
        DeathEvent death;
        death.Position = dead->GetComponent<CTransform>()->GetWorldPosition();
        death.EntityTags = dead->GetTags();
        GameHarness::GetSpace("Gameplay")->RemoveEntity(dead->GetId());
        EventDispatcher::Broadcast(death);
    });
    StepWith(game, [&] {
        EXPECT_EQ(300.0f, camera->dataFinal.DistFromFocus);
        EXPECT_EQ(10.0f, camera->dataTweenTime);
        EXPECT_EQ(0.1f, camera->shaderChannels[0].target);
    });
    // No player until the frame times since the death reach 3 s.
    unsigned waited = 1;
    while (!GameHarness::GetEntity("Gameplay", "Player").IsValid() && waited < 400)
    {
        game.RunFrame();
        ++waited;
    }
    // 180 frames of 1/60 s; the count-down's float sum may need one more.
    EXPECT_GE(waited, 180u);
    EXPECT_LE(waited, 181u);
    player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    ExpectNear(player->GetWorldPosition(), start, 1e-3f);
    EXPECT_EQ(2, manager->PodsRemaining);
    // The announcement is read the frame after: the camera follows the new player, back to its default.
    StepWith(game, [&] {
        EXPECT_EQ(player.Get(), camera->focusTarget.Get());
        ASSERT_EQ(1u, camera->nodeRequests.size());
        EXPECT_EQ(-1, camera->nodeRequests[0].nodeType);
        EXPECT_EQ(-1.0f, camera->nodeRequests[0].time);
    });
    unsigned framed = 0;
    while ((camera->smoothedFocus - player->GetPosition()).Length() >= 1.0f && framed < 120)
    {
        game.RunFrame();
        ++framed;
    }
    EXPECT_LT(framed, 120u);
    game.RunFrames(120);
    ExpectNearTheCentre(player->GetWorldPosition(), "the player after his return");
    EXPECT_FALSE(game.SaveFrame("Respawned").empty());
}
