// A play session on the shipped first scene at 1/60 s: the player walks,
// runs into the far wall, strafes left and right as the screen shows it,
// dives into a wall, draws and throws the orb at a target, and calls it back.

#include "PlayerYard.h"

#include "Core/Core_Space.h"
#include "Game/C_Orb.h"
#include "Util/Input.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// The first scene's camera is pitched by 2 asin(0.1891075): its flattened
// forward has the length cos = 1 - 2 x 0.1891075^2.
constexpr float k_FlatForward = 1.0f - 2.0f * 0.1891075f * 0.1891075f;
constexpr float k_Radius = 0.25f;
// Inner faces of the first scene's walls.
constexpr float k_FarFace = 10.0f;
constexpr float k_RightFace = -10.0f;
const Vector3 k_DummyAt(-8.5f, 1.0f, 0.0f);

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
    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    const Handle<CStateMachineManager> machines = player->GetComponent<CStateMachineManager>();
    const Handle<CTransform> transform = player->GetComponent<CTransform>();
    const Handle<CRigidBody> body = player->GetComponent<CRigidBody>();
    const Handle<COrbLauncher> launcher = GameComponent<COrbLauncher>(player, "COrbLauncher");
    ASSERT_TRUE(machines.IsValid() && transform.IsValid() && body.IsValid() && launcher.IsValid());
    auto bodyMachine = [&] { return machines->GetStateMachine(k_PlayerBodyMachine); };
    auto launcherMachine = [&] { return machines->GetStateMachine(k_OrbLauncherMachine); };
    auto& script = game.GetInput();

    // The velocity the movement wrote in each frame, before the fixed steps.
    Vector3 written;
    Vector3 standing;
    game.SetProbe([&](unsigned) {
        written = body->GetLinearVelocity();
        standing = transform->GetWorldPosition();
    });

    // Frame 2: the player stands.
    game.RunFrames(2);
    ASSERT_NE(bodyMachine(), nullptr);
    ASSERT_NE(launcherMachine(), nullptr);
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Idle);
    EXPECT_EQ(launcherMachine()->GetStateBegin(), ols_Ready);

    // W from frame 3: walk, then run along the flattened camera forward.
    script.PressKey(3, key_W);
    script.ReleaseKey(61, key_W);
    game.RunFrames(2);
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Walk);
    game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Run);
    EXPECT_NEAR(written.x, 0.0f, 1e-4f);
    EXPECT_NEAR(written.z, 30.0f * k_FlatForward, 1e-3f);
    // Fifteen units at 27.85: the far wall holds it well before frame 60.
    game.RunFrames(55);
    EXPECT_EQ(bodyMachine()->GetState(), pbs_Run);
    const float farGap = k_FarFace - (transform->GetWorldPosition().z + k_Radius);
    EXPECT_GT(farGap, 0.0f);
    EXPECT_LT(farGap, 0.03f);

    // A for 20 frames, then D for 20: the player goes left on screen, then right.
    script.PressKey(61, key_A);
    script.ReleaseKey(81, key_A);
    script.PressKey(81, key_D);
    script.ReleaseKey(101, key_D);
    const float startX = GameHarness::WorldToScreen(transform->GetWorldPosition()).x;
    game.RunFrames(20);
    const float leftX = GameHarness::WorldToScreen(transform->GetWorldPosition()).x;
    game.RunFrames(10);
    EXPECT_FALSE(game.SaveFrame("Strafing").empty());
    game.RunFrames(10);
    const float rightX = GameHarness::WorldToScreen(transform->GetWorldPosition()).x;
    EXPECT_LT(leftX, startX - 100.0f);
    EXPECT_GT(rightX, leftX + 100.0f);
    // Still pressed against the far wall, never through it.
    EXPECT_LT(transform->GetWorldPosition().z + k_Radius, k_FarFace);

    // Right click: a dive along the facing (to the screen's right) at 48, into the right wall.
    script.ClickMouseButton(110, mb_Right);
    while (game.GetFrame() < 111)
        game.RunFrame();
    ASSERT_EQ(bodyMachine()->GetStateBegin(), pbs_Dive);
    EXPECT_NEAR(written.x, -48.0f, 1e-3f);
    EXPECT_NEAR(written.z, 0.0f, 1e-3f);
    float nearest = 100.0f;
    while (game.GetFrame() < 165)
    {
        game.RunFrame();
        nearest = std::min(nearest, transform->GetWorldPosition().x - k_Radius - k_RightFace);
    }
    EXPECT_GT(nearest, 0.0f);
    EXPECT_LT(transform->GetWorldPosition().x - k_Radius - k_RightFace, 0.03f);
    ASSERT_EQ(bodyMachine()->GetState(), pbs_Idle);

    // Left button for 50 frames, S held meanwhile to turn back towards the target ahead of the camera.
    script.PressMouseButton(170, mb_Left);
    script.PressKey(172, key_S);
    script.ReleaseMouseButton(220, mb_Left);
    script.ReleaseKey(220, key_S);
    while (game.GetFrame() < 171)
        game.RunFrame();
    EXPECT_EQ(bodyMachine()->GetStateBegin(), pbs_Draw);
    game.RunFrame();
    EXPECT_EQ(launcherMachine()->GetStateBegin(), ols_Drawing);
    while (game.GetFrame() < 219)
        game.RunFrame();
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
    ExpectNear(forward, Vector3(0.0f, 0.0f, -1.0f), 1e-3f);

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

    // Across the 20-unit yard at 100 it strikes the wall behind the camera
    // within its 0.5 s flight: loose then, under gravity scale 10, slowing down on the floor.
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
    EXPECT_FALSE(game.SaveFrame("OrbLoose").empty());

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
