// The first scene's own player: its humanoid animates, it hears, its
// health is set up, and Left Shoulder hangs the turning ring on a target.

#include "PlayerKit.h"

#include "Core/Animation/Core_CAnimationController.h"
#include "Game/C_Health.h"
#include "Game/C_PlayerTargeting.h"
#include "Util/Input.h"

using namespace Vireo;
using namespace Vireo::Test;

// Loads the gameplay scene, presses one button at frame 20 and inspects the player at frame 20 and
// again at frame 50. The loaded frame is set before the first use of Frame and RunTo. At frame 20
// the lock gives a target and a marker by id, both looked up in the Gameplay space; the later run
// gives the marker time to turn and the listener a last position.
TEST_F(PlayerKit, TheFirstScenesPlayerAnimatesHearsAndLocksOn)
{
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    loaded = game.GetFrame();
    const Handle<Entity> player = Named("Player");
    ASSERT_TRUE(player.IsValid());
    const Handle<CAnimationController> controller = player->GetComponent<CAnimationController>();
    const Handle<CPlayerTargeting> targeting = GameComponent<CPlayerTargeting>(player, "CPlayerTargeting");
    ASSERT_TRUE(controller.IsValid() && targeting.IsValid());
    // All seven clips and the skeleton came in with the scene.
    EXPECT_EQ(controller->GetAnimations().size(), 7u);
    EXPECT_TRUE(controller->GetSkeleton().IsValid());

    auto& input = game.GetInput();
    input.ConnectGamepad(Frame(1), 0);
    input.PressGamepadButton(Frame(20), btn_LeftShoulder, 0);
    RunTo(20);
    ASSERT_TRUE(controller->GetCurrentAnimation().IsValid());
    EXPECT_EQ(controller->GetCurrentAnimation()->GetResourceName(), "Anim_Player_Idle");
    EXPECT_TRUE(controller->Playing);
    EXPECT_FLOAT_EQ(player->GetComponent<CHealth>()->DamageCooldowns.at(14), 1.0f);
    ASSERT_TRUE(targeting->HasLock());
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Entity> target = space->GetEntity(targeting->TargetCandidates.front());
    ASSERT_TRUE(target.IsValid());
    EXPECT_TRUE(target->GetTags().HasTag(50));
    const Handle<Entity> marker = space->GetEntity(targeting->LockMarkerId);
    ASSERT_TRUE(marker.IsValid());
    // Being the target's child, the marker moves with it.
    EXPECT_EQ(marker->GetComponent<CTransform>()->GetParentId(), target->GetId());
    RunTo(50);
    // w is the cosine of half the angle: 1 when unturned, and below 0.9 once the turn passes about
    // 52 degrees.
    EXPECT_LT(marker->GetComponent<CTransform>()->GetRotation().w, 0.9f);
    EXPECT_FALSE(game.SaveFrame("LockedOn").empty());

    const auto listeners = game.GetSound().GetCommands(AudioCommand::ack_Listener);
    ASSERT_FALSE(listeners.empty());
    // Read after the last run, since the newest listener command is compared with where the player
    // stands now.
    const ZRV_Math::Vector3 ears = player->GetComponent<CTransform>()->GetWorldPosition();
    EXPECT_NEAR(listeners.back().Call.Values[0], ears.x, 1e-4f);
    EXPECT_NEAR(listeners.back().Call.Values[2], ears.z, 1e-4f);
}
