// The player's lock-on through the gamepad: the press that hangs the marker
// on a target, the release, switching with the right stick, the marker's
// turn, keyboard players and a space without a camera.

#include "PlayerKit.h"

#include "Game/C_PlayerTargeting.h"
#include "Util/Input.h"
#include "ZRV_Math/Quaternion.h"

#include <cmath>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Pi = 3.14159265f;

class LockOn : public PlayerKit
{
protected:
    void Start(const char* scene = "PlayerLockOn.scene")
    {
        Load(scene);
        player = Named("Player");
        targeting = GameComponent<CPlayerTargeting>(player, "CPlayerTargeting");
        ASSERT_TRUE(targeting.IsValid());
        game.GetInput().ConnectGamepad(Frame(1), 0);
        RunTo(3);
    }

    Handle<Entity> Marker() const
    {
        const Handle<Space> space = GameHarness::GetSpace("Gameplay");
        return targeting->HasLock() ? space->GetEntity(targeting->LockMarkerId) : Handle<Entity>();
    }
    static UniqueId IdOf(const char* name) { return Named(name)->GetId(); }
    // The entity whose transform the marker hangs under.
    UniqueId MarkerParent() const
    {
        const Handle<Entity> marker = Marker();
        if (!marker.IsValid())
            return k_ObjectInvalid;
        const Handle<CTransform>& parent = marker->GetComponent<CTransform>()->GetParent();
        return parent.IsValid() ? parent->GetOwnerId() : k_ObjectInvalid;
    }

    // Target 150 ahead, Other ahead and to +x: Other scores below Target
    // straight on (range 43.8 x 1.5 against 50 x 1.5) and above it once a
    // full stick to +x adds 50 x its 0.64 share of +x. Left Shoulder goes
    // down in frame 4 and stays; the right stick holds (x, y) from frame 5.
    void HoldWithStick(float x, float y)
    {
        Start();
        const Vector3 eye = player->GetComponent<CTransform>()->GetWorldPosition();
        TransformOf("Target")->SetPosition(eye + Vector3(0, 0, 150));
        TransformOf("Other")->SetPosition(eye + Vector3(100, 0, 120));
        auto& input = game.GetInput();
        input.PressGamepadButton(Frame(4), btn_LeftShoulder, 0);
        input.SetGamepadAxis(Frame(5), ga_RightX, x, 0);
        input.SetGamepadAxis(Frame(5), ga_RightY, y, 0);
        RunTo(4);
    }

    Handle<Entity> player;
    Handle<CPlayerTargeting> targeting;
};
}

TEST_F(LockOn, APressLocksOnlyOnATargetInRangeAndCone)
{
    Start();
    const Vector3 eye = player->GetComponent<CTransform>()->GetWorldPosition();
    const float off = 70.0f * k_Pi / 180.0f;
    struct Case
    {
        const char* name;
        Vector3 at; // from the player
        bool locks;
    };
    const std::vector<Case> cases{
        {"150 ahead", {0, 0, 150}, true},
        {"250 ahead, past MaxTargetDistance 200", {0, 0, 250}, false},
        {"150 away, 70 degrees off the 60-degree cone", {150 * std::sin(off), 0, 150 * std::cos(off)}, false},
    };
    auto& input = game.GetInput();
    unsigned k = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TransformOf("Target")->SetPosition(eye + c.at);
        input.TapGamepadButton(Frame(k), btn_LeftShoulder, 0);
        RunTo(k);
        EXPECT_EQ(targeting->HasLock(), c.locks);
        if (c.locks)
        {
            ASSERT_TRUE(Marker().IsValid());
            EXPECT_EQ(Marker()->GetName(), "PlayerTargetLock");
            EXPECT_TRUE(Marker()->GetTags().HasTag(1000));
            EXPECT_EQ(MarkerParent(), IdOf("Target"));
            EXPECT_EQ(targeting->TargetCandidates, std::vector<UniqueId>{IdOf("Target")});
        }
        else
        {
            EXPECT_TRUE(targeting->TargetCandidates.empty());
            EXPECT_TRUE(AllNamed("PlayerTargetLock").empty());
        }
        // The button is up in the next frame: the lock ends and its marker goes at that frame's end.
        RunTo(k + 2);
        EXPECT_FALSE(targeting->HasLock());
        EXPECT_EQ(targeting->LockMarkerId, k_ObjectInvalid);
        EXPECT_TRUE(targeting->TargetCandidates.empty());
        EXPECT_TRUE(AllNamed("PlayerTargetLock").empty());
        k += 3;
    }
}

TEST_F(LockOn, TheStickPastItsDeadZoneMovesTheLockEveryFrameAndLeavesOneMarker)
{
    HoldWithStick(1.0f, 0.0f);
    ASSERT_TRUE(targeting->HasLock());
    EXPECT_EQ(MarkerParent(), IdOf("Target"));

    std::vector<UniqueId> markers{targeting->LockMarkerId};
    for (unsigned k = 5; k <= 7; ++k)
    {
        RunTo(k);
        SCOPED_TRACE(k);
        ASSERT_TRUE(targeting->HasLock());
        EXPECT_EQ(targeting->TargetCandidates.front(), IdOf("Other"));
        EXPECT_EQ(MarkerParent(), IdOf("Other"));
        EXPECT_NE(targeting->LockMarkerId, markers.back());
        markers.push_back(targeting->LockMarkerId);
        // The marker of the frame before went at this frame's end.
        EXPECT_EQ(AllNamed("PlayerTargetLock").size(), 1u);
        EXPECT_EQ(TransformOf("Other")->GetChildren().size(), 1u);
    }
    RunTo(8);
    game.GetInput().SetGamepadAxis(Frame(9), ga_RightX, 0.0f, 0);
    RunTo(10);
    // After every switch the flushes leave the one live marker, on Other.
    EXPECT_EQ(AllNamed("PlayerTargetLock").size(), 1u);
    EXPECT_EQ(TransformOf("Other")->GetChildren().size(), 1u);
    EXPECT_TRUE(TransformOf("Target")->GetChildren().empty());
}

TEST_F(LockOn, TheStickInsideItsDeadZoneKeepsTheTarget)
{
    HoldWithStick(0.2f, 0.2f);
    const UniqueId first = targeting->LockMarkerId;
    RunTo(8);
    EXPECT_EQ(targeting->LockMarkerId, first);
    EXPECT_EQ(MarkerParent(), IdOf("Target"));
    EXPECT_EQ(TransformOf("Target")->GetChildren().size(), 1u);
}

TEST_F(LockOn, TheMarkerTurnsHalfATurnASecondFromTheFrameAfterTheLock)
{
    Start();
    const Vector3 eye = player->GetComponent<CTransform>()->GetWorldPosition();
    TransformOf("Target")->SetPosition(eye + Vector3(0, 0, 150));
    game.GetInput().PressGamepadButton(Frame(4), btn_LeftShoulder, 0);
    RunTo(4);
    ASSERT_TRUE(Marker().IsValid());
    const Handle<CTransform> marker = Marker()->GetComponent<CTransform>();
    // The archetype's own rotation in the frame of the lock.
    EXPECT_FLOAT_EQ(marker->GetRotation().w, 1.0f);
    const float step = k_Pi / 60.0f; // half a turn a second at 60 frames a second
    for (unsigned n = 1; n <= 3; ++n)
    {
        RunTo(4 + n);
        SCOPED_TRACE(n);
        const ZRV_Math::Quaternion turn = marker->GetRotation();
        EXPECT_NEAR(turn.w, std::cos(n * step / 2), 1e-5f);
        EXPECT_NEAR(turn.z, std::sin(n * step / 2), 1e-5f);
        EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
        EXPECT_NEAR(turn.y, 0.0f, 1e-6f);
    }
}

TEST_F(LockOn, KeyboardPlayersNeverLock)
{
    Load("PlayerLockOn.scene");
    player = Named("Player");
    targeting = GameComponent<CPlayerTargeting>(player, "CPlayerTargeting");
    const Vector3 eye = player->GetComponent<CTransform>()->GetWorldPosition();
    TransformOf("Target")->SetPosition(eye + Vector3(0, 0, 150));
    auto& input = game.GetInput();
    // No gamepad is connected: every key of the board, and the mouse buttons, go down and up.
    for (int key = 4; key <= 101; ++key)
        input.TapKey(Frame(3 + unsigned(key - 4) % 4), static_cast<Key>(key));
    input.ClickMouseButton(Frame(4), mb_Left);
    input.ClickMouseButton(Frame(5), mb_Right);
    for (unsigned k = 3; k <= 8; ++k)
    {
        RunTo(k);
        EXPECT_FALSE(targeting->HasLock());
        EXPECT_TRUE(AllNamed("PlayerTargetLock").empty());
    }
}

TEST_F(LockOn, ASpaceWithoutACameraStillLocks)
{
    Start("PlayerLockOnNoCamera.scene");
    const Vector3 eye = player->GetComponent<CTransform>()->GetWorldPosition();
    TransformOf("Target")->SetPosition(eye + Vector3(0, 0, 150));
    game.GetInput().TapGamepadButton(Frame(4), btn_LeftShoulder, 0);
    RunTo(4);
    ASSERT_TRUE(targeting->HasLock());
    EXPECT_EQ(MarkerParent(), IdOf("Target"));
    RunTo(6);
    EXPECT_FALSE(targeting->HasLock());
}
