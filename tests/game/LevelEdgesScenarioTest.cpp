// The edges of the shipped level: a player steered off the wave field or the
// rock field meets a low guard and stays on the floor; one who walks into the
// chasm, which stays open, is ended by the hazard under the level within moments,
// sees the death dimming and is back at his checkpoint the checkpoint's time later.

#include "FrameSteps.h"
#include "GameHarness.h"
#include "LevelVisit.h"
#include "StickSteering.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Game/C_GameCamera.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
using LevelEdges = LevelVisit;

// The seconds a player waits at a checkpoint before he returns.
constexpr unsigned k_CheckpointFrames = 180;
}

TEST_F(LevelEdges, AWalkOffTheWaveFieldOrTheRockFieldIsStoppedByItsGuard)
{
    struct Edge
    {
        const char* Name;
        Vector3 From;
        Vector3 Towards;
        // The edge's line and the side the floor lies on: the player's x (or z) stays on it.
        bool AlongX;
        float Line;
        bool Below;
    };
    // From the layout: the wave field is 100 square about the origin, the rock
    // field 30 wide from z -50 to -92 with the walk to the gallery 14 wide beyond.
    const std::vector<Edge> edges{
        {"the wave field's west edge", {-46.0f, 0.51f, 20.0f}, {-70.0f, 0.51f, 20.0f}, true, -50.0f, false},
        {"the wave field's east edge", {46.0f, 0.51f, -20.0f}, {70.0f, 0.51f, -20.0f}, true, 50.0f, true},
        {"the wave field's far edge", {20.0f, 0.51f, 46.0f}, {20.0f, 0.51f, 70.0f}, false, 50.0f, true},
        {"the wave field's near edge beside the rocks", {30.0f, 0.51f, -46.0f}, {30.0f, 0.51f, -70.0f}, false, -50.0f,
         false},
        {"the rock field's east edge", {11.0f, 0.51f, -70.0f}, {30.0f, 0.51f, -70.0f}, true, 15.0f, true},
        {"the rock field's far edge", {-11.0f, 0.51f, -88.0f}, {-11.0f, 0.51f, -110.0f}, false, -92.0f, false},
        {"the side of the walk to the gallery", {-4.0f, 0.51f, -100.0f}, {-20.0f, 0.51f, -100.0f}, true, -7.0f, false},
    };
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    game.GetInput().ConnectGamepad(game.GetFrame() + 1, 0);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    for (const Edge& edge : edges)
    {
        SCOPED_TRACE(edge.Name);
        StepWith(game, [&] { body->SetPosition(edge.From); });
        // A second and a half: the walk to the guard takes less than one.
        float farthest = edge.AlongX ? edge.From.x : edge.From.z;
        for (unsigned i = 0; i < 90; ++i)
        {
            PushTowards(game, body->GetPosition(), edge.Towards);
            game.RunFrame();
            const float reached = edge.AlongX ? body->GetPosition().x : body->GetPosition().z;
            farthest = edge.Below ? std::max(farthest, reached) : std::min(farthest, reached);
        }
        const Vector3 at = body->GetPosition();
        // He got to the guard, did not pass the edge and still stands on the floor.
        EXPECT_LT(std::fabs(farthest - edge.Line), 1.5f) << "never reached the edge";
        EXPECT_TRUE(edge.Below ? farthest < edge.Line : farthest > edge.Line) << "passed the edge";
        EXPECT_GT(at.y, 0.2f);
        EXPECT_LT(at.y, 0.8f);
    }
    game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, 0.0f);
    game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, 0.0f);
    game.RunFrame();
}

TEST_F(LevelEdges, AFallIntoTheChasmEndsInTheDeathDimmingAndHeReturnsAtTheCheckpoint)
{
    const Handle<CGameCamera> camera = GameComponent<CGameCamera>(space->GetEntity("Camera"), "CGameCamera");
    ASSERT_TRUE(camera.IsValid());
    const Vector3 checkpoint = space->GetEntity("CP_Start")->GetComponent<CTransform>()->GetWorldPosition();
    game.GetInput().ConnectGamepad(game.GetFrame() + 1, 0);
    Handle<CTransform> body = player->GetComponent<CTransform>();
    StepWith(game, [&] { body->SetPosition(Vector3(0.0f, 0.51f, -190.0f)); });
    game.RunFrames(30);
    // Over the near ledge's edge at z -192 and down.
    unsigned over = 0, dead = 0;
    for (unsigned i = 0; i < 600 && dead == 0; ++i)
    {
        const Handle<Entity> alive = GameHarness::GetEntity("Gameplay", "Player");
        if (!alive.IsValid() || alive->IsRemoved())
        {
            dead = game.GetFrame();
            break;
        }
        PushTowards(game, body->GetPosition(), Vector3(0.0f, 0.51f, -205.0f));
        game.RunFrame();
        if (over == 0 && body->GetPosition().z < -192.0f)
            over = game.GetFrame();
    }
    game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, 0.0f);
    game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, 0.0f);
    ASSERT_NE(0u, over) << "never went over the edge";
    ASSERT_NE(0u, dead) << "the fall never ended";
    // Ended within two seconds of going over, not at the death plane far below.
    EXPECT_LE(dead - over, 120u);
    std::printf("over the edge at frame %u, ended %u frames later\n", over, dead - over);
    // The screen dims towards a tenth.
    game.RunFrame();
    EXPECT_EQ(0.1f, camera->shaderChannels[0].target);
    // Back at the checkpoint once its time has run out.
    unsigned back = 0;
    while (back == 0 && game.GetFrame() < dead + k_CheckpointFrames + 30)
    {
        game.RunFrame();
        const Handle<Entity> returned = GameHarness::GetEntity("Gameplay", "Player");
        if (returned.IsValid() && !returned->IsRemoved())
            back = game.GetFrame();
    }
    ASSERT_NE(0u, back) << "never came back";
    EXPECT_LE(back - dead, k_CheckpointFrames + 3);
    body = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    EXPECT_LT((body->GetWorldPosition() - checkpoint).Length(), 0.5f);
}
