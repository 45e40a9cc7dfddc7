// Camera-relative movement: the flattened camera basis, the per-frame slide,
// the dive along the facing, aiming while drawing, and the ascend's stop.

#include "PlayerYard.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Util/Input.h"

#include <cmath>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

TEST_F(PlayerYard, RunFollowsTheFlattenedAxesOfACameraPitchedThirtyDegrees)
{
    struct Case
    {
        const char* name;
        Key key;
        Vector3 velocity;
    };
    // cos 30 = 0.8660254: the flattened forward is that much shorter than the
    // sideways axis. The camera looks down +z, so the screen's right is world -x.
    const std::vector<Case> cases = {
        {"Forward", key_W, Vector3(0.0f, 0.0f, 25.980762f)},
        {"Right", key_D, Vector3(-30.0f, 0.0f, 0.0f)},
        {"Left", key_A, Vector3(30.0f, 0.0f, 0.0f)},
    };
    Vector3 written;
    game.SetProbe([&](unsigned) { written = body->GetLinearVelocity(); });
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const unsigned start = 3 + 12 * unsigned(i);
        game.GetInput().PressKey(Frame(start), cases[i].key);
        game.GetInput().ReleaseKey(Frame(start + 4), cases[i].key);
        RunTo(start + 2);
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(Body()->GetStateBegin(), pbs_Run);
        EXPECT_NEAR(written.x, cases[i].velocity.x, 1e-3f);
        EXPECT_NEAR(written.z, cases[i].velocity.z, 1e-3f);
        RunTo(start + 11);
        ASSERT_EQ(Body()->GetState(), pbs_Idle);
    }
    game.SetProbe(nullptr);
}

TEST_F(PlayerYard, IdleSlidesOnWithTheSpeedShrinkingEveryFrame)
{
    // The component's own walk speed, so Run to Walk keeps 30.
    movement->WalkSpeed = 30.0f;
    game.GetInput().PressKey(Frame(3), key_W);
    game.GetInput().ReleaseKey(Frame(8), key_W);
    RunTo(10);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Idle);
    std::vector<float> speeds{movement->CurrentSpeed};
    for (int i = 0; i < 2; ++i)
    {
        game.RunFrame();
        speeds.push_back(movement->CurrentSpeed);
    }
    // 30 x 0.828, then 0.828 again per frame.
    EXPECT_NEAR(speeds[0], 24.84f, 1e-3f);
    EXPECT_NEAR(speeds[1], 20.56752f, 1e-3f);
    EXPECT_NEAR(speeds[2], 17.02991f, 1e-3f);
}

TEST_F(PlayerYard, DiveGoesAtDiveSpeedAlongTheFacingWhateverTheKeys)
{
    auto& script = game.GetInput();
    // Face right, then dive and steer forward during it.
    script.PressKey(Frame(3), key_D);
    script.ReleaseKey(Frame(6), key_D);
    script.ClickMouseButton(Frame(8), mb_Right);
    script.PressKey(Frame(10), key_W);
    std::vector<Vector3> written;
    game.SetProbe([&](unsigned frame) {
        if (frame >= Frame(9))
            written.push_back(body->GetLinearVelocity());
    });
    RunTo(9);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Dive);
    RunTo(20);
    game.SetProbe(nullptr);
    ASSERT_FALSE(written.empty());
    // Right on screen is world -x.
    for (const Vector3& v : written)
    {
        EXPECT_NEAR(v.x, -48.0f, 1e-3f);
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    }
}

TEST_F(PlayerYard, DrawTurnsThePlayerWithoutBendingTheSlide)
{
    auto& script = game.GetInput();
    script.PressKey(Frame(3), key_W);
    script.PressMouseButton(Frame(6), mb_Left);
    script.ReleaseKey(Frame(7), key_W);
    script.PressKey(Frame(8), key_D);
    RunTo(7);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Draw);
    const Vector3 slide = movement->MoveDirection;
    const float speed = movement->CurrentSpeed;
    ExpectNear(slide, Vector3(0.0f, 0.0f, 0.8660254f));
    RunTo(10);
    ExpectNear(movement->MoveDirection, slide, 0.0f);
    ExpectNear(movement->FacingDirection, Vector3(-1.0f, 0.0f, 0.0f));
    ExpectNear(transform->GetForward(), Vector3(-1.0f, 0.0f, 0.0f));
    // Three draw frames at 0.92 each since the draw began.
    EXPECT_NEAR(movement->CurrentSpeed, speed * 0.92f * 0.92f * 0.92f, 1e-3f);
}

TEST_F(PlayerYard, LaterOfTwoCamerasGivesTheBasis)
{
    // A copy of the camera turned a quarter about y: its forward is +x and its right -z.
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Entity> camera = GameHarness::GetEntity("Gameplay", "Camera");
    const UniqueId id = Space::CreateEntity(space, "SideCamera", *camera);
    const Handle<CTransform> side = space->GetEntity(id)->GetComponent<CTransform>();
    side->SetRotation(ZRV_Math::Quaternion(0.7071068f, 0.0f, 0.7071068f, 0.0f));
    RunTo(2);
    ExpectNear(movement->CameraForward, Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(movement->CameraRight, Vector3(0.0f, 0.0f, -1.0f));
}

TEST_F(PlayerYard, AscendStopsTheHorizontalMotionAtOnce)
{
    game.GetInput().PressKey(Frame(3), key_W);
    Vector3 written;
    game.SetProbe([&](unsigned frame) {
        written = body->GetLinearVelocity();
        if (frame == Frame(6))
            PostAscend();
    });
    RunTo(6);
    ASSERT_EQ(Body()->GetState(), pbs_Run);
    EXPECT_GT(written.z, 20.0f);
    // Read in frame 7 (the held key asks nothing more of a running body), begun in 8.
    RunTo(8);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Ascend);
    EXPECT_EQ(written.x, 0.0f);
    EXPECT_EQ(written.z, 0.0f);
    EXPECT_EQ(movement->CurrentSpeed, 0.0f);
    RunTo(20);
    EXPECT_EQ(body->GetLinearVelocity().z, 0.0f);
    game.SetProbe(nullptr);
}
