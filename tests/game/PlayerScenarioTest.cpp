// A play session on the shipped first scene at 1/60 s: once the game camera
// has come down onto him, the player walks, runs into a wall, strafes left and
// right as the screen shows it, dives into a wall, draws and throws the orb at
// a target, and calls it back. Moves are along the camera's flattened view.

#include "PlayerYard.h"
#include "WalkKeys.h"

#include "Core/Core_Space.h"
#include "Game/C_Orb.h"
#include "Util/Input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Radius = 0.25f;
// The first scene's walls have their inner faces 10 from the middle on every side.
constexpr float k_InnerFace = 10.0f;
// The frames the game camera takes to come down onto the player.
constexpr unsigned k_Settled = 150;
const Vector3 k_DummyAt(-8.5f, 1.0f, 0.0f);

// How far the player's surface is from the nearest wall (negative: inside it).
float WallGap(const Vector3& at)
{
    return k_InnerFace - k_Radius - std::max(std::fabs(at.x), std::fabs(at.z));
}

Handle<Entity> Orb()
{
    return GameHarness::GetEntity("Gameplay", "Orb");
}

const StateMachine* OrbMachine()
{
    const Handle<Entity> orb = Orb();
    if (!orb.IsValid() || orb->IsRemoved())
        return nullptr;
    const Handle<CStateMachineManager> machines = orb->GetComponent<CStateMachineManager>();
    return machines.IsValid() ? machines->GetStateMachine(k_OrbMachine) : nullptr;
}
}

TEST(PlayerScenario, FirstScenePlaySession)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    const Handle<CStateMachineManager> machines = player->GetComponent<CStateMachineManager>();
    const Handle<CTransform> transform = player->GetComponent<CTransform>();
    const Handle<CRigidBody> body = player->GetComponent<CRigidBody>();
    const Handle<COrbLauncher> launcher = GameComponent<COrbLauncher>(player, "COrbLauncher");
    ASSERT_TRUE(machines.IsValid() && transform.IsValid() && body.IsValid() && launcher.IsValid());
    const Handle<Entity> cameraEntity = GameHarness::GetEntity("Gameplay", "Camera");
    ASSERT_TRUE(cameraEntity.IsValid());
    const Handle<CTransform> camera = cameraEntity->GetComponent<CTransform>();
    ASSERT_TRUE(camera.IsValid());
    auto bodyMachine = [&] { return machines->GetStateMachine(k_PlayerBodyMachine); };
    auto launcherMachine = [&] { return machines->GetStateMachine(k_OrbLauncherMachine); };
    auto& script = game.GetInput();

    // The velocity the movement wrote in each frame, before the fixed steps, and
    // the camera's flattened view it was taken along.
    Vector3 written;
    Vector3 standing;
    Vector3 view;
    game.SetProbe([&](unsigned) {
        written = body->GetLinearVelocity();
        standing = transform->GetWorldPosition();
        view = Flat(camera->GetWorldForward());
    });

    // The player stands while the camera comes down onto him.
    game.RunFrames(k_Settled);
    ASSERT_NE(bodyMachine(), nullptr);
    ASSERT_NE(launcherMachine(), nullptr);
    EXPECT_EQ(bodyMachine()->GetState(), pbs_Idle);
    EXPECT_EQ(launcherMachine()->GetState(), ols_Ready);

    // W: walk, then run along the camera's flattened view at 30.
    const unsigned s = k_Settled;
    script.PressKey(s + 1, key_W);
    script.ReleaseKey(s + 59, key_W);
    game.RunFrames(2);
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Walk);
    game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Run);
    ExpectNear(Flat(written), view * 30.0f, 1e-3f);
    // The camera looks down on the yard: its flattened view is shorter than 1.
    EXPECT_LT(view.Length(), 0.99f);
    EXPECT_GT(view.Length(), 0.5f);
    // At most 17 units to a wall at more than 15 a second: a wall holds it well before 55 more frames.
    float closest = 100.0f;
    for (int i = 0; i < 55; ++i)
    {
        game.RunFrame();
        closest = std::min(closest, WallGap(transform->GetWorldPosition()));
    }
    EXPECT_EQ(bodyMachine()->GetState(), pbs_Run);
    EXPECT_GT(closest, 0.0f);
    EXPECT_LT(WallGap(transform->GetWorldPosition()), 0.03f);

    // D for 20 frames, then A for 20: the player goes right on the screen the
    // following camera shows, then left.
    const unsigned strafe = game.GetFrame() + 1;
    script.PressKey(strafe, key_D);
    script.ReleaseKey(strafe + 20, key_D);
    script.PressKey(strafe + 20, key_A);
    script.ReleaseKey(strafe + 40, key_A);
    const float startX = GameHarness::WorldToScreen(transform->GetWorldPosition()).x;
    game.RunFrames(20);
    const float rightX = GameHarness::WorldToScreen(transform->GetWorldPosition()).x;
    game.RunFrames(10);
    EXPECT_FALSE(game.SaveFrame("Strafing").empty());
    game.RunFrames(10);
    const float leftX = GameHarness::WorldToScreen(transform->GetWorldPosition()).x;
    // Along the wall it slides a little slower, and the camera follows: less than 100 on screen.
    EXPECT_GT(rightX, startX + 40.0f);
    EXPECT_LT(leftX, rightX - 100.0f);
    // Never through a wall.
    EXPECT_GT(WallGap(transform->GetWorldPosition()), 0.0f);

    // Right click: a dive along the facing (to the screen's left) at 48, into a wall.
    const unsigned dive = game.GetFrame() + 9;
    script.ClickMouseButton(dive, mb_Right);
    while (game.GetFrame() < dive + 1)
        game.RunFrame();
    ASSERT_EQ(bodyMachine()->GetStateBegin(), pbs_Dive);
    const Vector3 screenRight = Vector3(-view.z, 0.0f, view.x).Normalized();
    ExpectNear(Flat(written), screenRight * -48.0f, 1e-3f);
    float nearest = 100.0f;
    while (game.GetFrame() < dive + 55)
    {
        game.RunFrame();
        nearest = std::min(nearest, WallGap(transform->GetWorldPosition()));
    }
    EXPECT_GT(nearest, 0.0f);
    EXPECT_LT(WallGap(transform->GetWorldPosition()), 0.03f);
    ASSERT_EQ(bodyMachine()->GetState(), pbs_Idle);

    // Left button for 50 frames, the keys towards the target held meanwhile to turn to it.
    const std::vector<Key> toTarget = KeysToward(view, Flat(k_DummyAt - transform->GetWorldPosition()));
    ASSERT_FALSE(toTarget.empty());
    const unsigned draw = dive + 60;
    script.PressMouseButton(draw, mb_Left);
    for (const Key key : toTarget)
    {
        script.PressKey(draw + 2, key);
        script.ReleaseKey(draw + 50, key);
    }
    script.ReleaseMouseButton(draw + 50, mb_Left);
    while (game.GetFrame() < draw + 1)
        game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Draw);
    game.RunFrame();
    EXPECT_EQ(launcherMachine()->GetStateBegin(), ols_Drawing);
    while (game.GetFrame() < draw + 49)
        game.RunFrame();
    // The facing the held keys give: the camera's flattened view of this frame
    // (shorter than 1) and its level right (of length 1), added as held.
    const Vector3 aside = Vector3(-view.z, 0.0f, view.x).Normalized();
    Vector3 turned;
    for (const Key key : toTarget)
        turned += key == key_W ? view : key == key_S ? -view : key == key_D ? aside : -aside;
    turned = turned.Normalized();
    EXPECT_EQ(launcherMachine()->GetState(), ols_Drawing);
    EXPECT_FLOAT_EQ(launcher->DrawTimer, 0.75f);
    // At full draw the launcher marks its lock-on: a line from 2 above it to 2 above the target.
    const auto& lines = game.GetDebugLines();
    bool toDummy = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    {
        const Vector3 end(lines[i + 1].Position.x, lines[i + 1].Position.y, lines[i + 1].Position.z);
        toDummy = toDummy || (end - (k_DummyAt + Vector3(0.0f, 2.0f, 0.0f))).Length() < 1e-3f ||
                  (end - k_DummyAt).Length() < 1e-3f;
    }
    EXPECT_TRUE(toDummy);
    const Vector3 forward = transform->GetWorldForward();
    ExpectNear(forward, turned, 1e-3f);

    // Release: the orb leaves the next frame, 2 ahead and 2 up, at 100 towards the target.
    game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetNextState(), pbs_Idle);
    game.RunFrame();
    // Where the launcher stood when the shot left (it still slides a little while drawing).
    const Vector3 launcherAt = standing;
    const Handle<Entity> orb = Orb();
    ASSERT_TRUE(orb.IsValid());
    const Handle<CRigidBody> orbBody = orb->GetComponent<CRigidBody>();
    const Handle<CTransform> orbTransform = orb->GetComponent<CTransform>();
    const Vector3 spawn = launcherAt + forward * 2.0f + Vector3(0.0f, 2.0f, 0.0f);
    // The facing a pitched camera gives is shorter than 1 and the transform takes
    // it as it is, so the launch point may fall a little short of 2 ahead.
    ExpectNear(orbTransform->GetWorldPosition(), spawn, 0.1f);
    // Aimed from the launcher's own position at the point 2 above the target.
    const Vector3 aim = ((k_DummyAt + Vector3(0.0f, 2.0f, 0.0f)) - launcherAt).Normalized();
    ExpectNear(orbBody->GetLinearVelocity(), aim * 100.0f, 0.5f);
    EXPECT_FALSE(game.SaveFrame("OrbThrown").empty());

    // Across the 20-unit yard at 100 it strikes a wall within its 0.5 s
    // flight: loose then, under gravity scale 10, slowing down on the floor.
    bool loose = false;
    for (int i = 0; i < 30 && !loose; ++i)
    {
        game.RunFrame();
        loose = OrbMachine() != nullptr && OrbMachine()->GetState() == os_Loose;
    }
    ASSERT_TRUE(loose);
    EXPECT_EQ(orbBody->GravityScale, 10.0f);
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i)
    {
        game.RunFrame();
        landed = orbTransform->GetWorldPosition().y < 1.0f && std::fabs(orbBody->GetLinearVelocity().y) < 1.0f;
    }
    ASSERT_TRUE(landed);
    const float speedBefore = orbBody->GetLinearVelocity().Length();
    game.RunFrames(5);
    EXPECT_LT(orbBody->GetLinearVelocity().Length(), speedBefore);

    // Left button held again: the recall, the launcher's 4 in the same frame, the orb's 2 in the next.
    const unsigned press = game.GetFrame() + 2;
    script.PressMouseButton(press, mb_Left);
    while (game.GetFrame() < press + 1)
        game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Recall);
    EXPECT_EQ(launcherMachine()->GetStateBegin(), ols_RecallRequested);
    game.RunFrame();
    ASSERT_NE(OrbMachine(), nullptr);
    EXPECT_EQ(OrbMachine()->GetStateBegin(), os_Recalling);
    const unsigned recallBegan = game.GetFrame();
    while (Orb().IsValid() && !Orb()->IsRemoved() && game.GetFrame() < recallBegan + 40)
        game.RunFrame();
    EXPECT_FALSE(Orb().IsValid() && !Orb()->IsRemoved());
    EXPECT_NEAR(double(game.GetFrame() - recallBegan), 30.0, 1.0);
    game.RunFrame();
    EXPECT_EQ(launcherMachine()->GetStateBegin(), ols_Ready);
    game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Idle);
    game.SetProbe(nullptr);
}
