// The power-node puzzle in play: orbs thrown through the outer node's sensor
// open its window and complete it, the bridge slides in, and what stops it.

#include "FrameSteps.h"
#include "GameExpect.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_Bridge.h"
#include "Game/C_PowerNodeInner.h"
#include "Game/C_PowerNodeOuter.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace
{
// Used for the shell's expected angle; widened to double there so that rounding stays well under
// the tolerance.
constexpr float k_Dt = 1.0f / 60.0f;
// 60 degrees a second.
constexpr double k_Rate = 1.0471975511965976;

// Each test calls Load with its scene before it touches the handles; SetUp only checks that the
// game started. Hits come from Pass, one orb at a time by default, or from LeaveTogether, which
// makes two in one go.
class PowerNodes : public testing::Test
{
protected:
    void Load(const char* scene)
    {
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        outer = GameComponent<CPowerNodeOuter>(GameHarness::GetEntity("Gameplay", "Outer"), "CPowerNodeOuter");
        inner = GameComponent<CPowerNodeInner>(GameHarness::GetEntity("Gameplay", "Inner"), "CPowerNodeInner");
        bridge = GameComponent<CBridge>(GameHarness::GetEntity("Gameplay", "Bridge"), "CBridge");
        ASSERT_TRUE(outer.IsValid() && inner.IsValid() && bridge.IsValid());
        // Tests begin one frame into the scene, not on the freshly loaded state.
        game.RunFrame();
    }
    void SetUp() override { ASSERT_TRUE(game.IsStarted()); }

    // Looks the entity up by name at each call, so the tests read the current transform without
    // keeping a handle per entity.
    static Handle<CTransform> Pose(const char* name) { return GameHarness::GetComponent<CTransform>("Gameplay", name); }

    // Orbs thrown side by side along +z through the outer node at (0, 5, 0);
    // runs until they are well past it and removes them. Returns the frames run.
    unsigned Pass(const std::vector<float>& lanes = {0.0f})
    {
        const Handle<Archetype> orb = Resources::GetArchetypeByName("Orb");
        EXPECT_TRUE(orb.IsValid());
        if (!orb.IsValid())
            return 0;
        std::vector<Handle<Entity>> thrown;
        for (const float x : lanes)
        {
            // The position is written into the archetype itself, and the entity added next starts
            // from it. The archetype keeps the last value, so whoever spawns an orb has to set it
            // again first.
            orb->GetComponent<CTransform>()->SetPosition(x, 5, -6);
            thrown.push_back(space->AddEntity(*orb, "Orb", UniqueId::Generate()));
            thrown.back()->GetComponent<CRigidBody>()->SetLinearVelocity(Vector3(0, 0, 30));
        }
        unsigned frames = 0;
        // Only the first orb is watched, so lanes must not be empty; the others fly level with it.
        // From z -6 to 4 at 30 a second takes a third of a second, about 20 frames of 1/60 s. The
        // cap of 60 ends the loop for an orb that never gets through.
        while (thrown.front()->GetComponent<CTransform>()->GetPosition().z < 4.0f && frames < 60)
        {
            game.RunFrame();
            ++frames;
        }
        game.RunFrame();
        for (const Handle<Entity>& e : thrown)
            space->RemoveEntity(e->GetId());
        game.RunFrame();
        // The two extra frames are the one before the removal and the one after it.
        return frames + 2;
    }

    // Two orbs resting inside the outer node, moved out of it in one frame.
    void LeaveTogether()
    {
        const Handle<Archetype> orb = Resources::GetArchetypeByName("Orb");
        ASSERT_TRUE(orb.IsValid());
        std::vector<Handle<Entity>> orbs;
        for (const float x : {-0.5f, 0.5f})
        {
            orb->GetComponent<CTransform>()->SetPosition(x, 5, 0);
            orbs.push_back(space->AddEntity(*orb, "Orb", UniqueId::Generate()));
        }
        // Gives the sensor frames in which to register both orbs; a contact has to exist before
        // leaving can end it.
        game.RunFrames(4);
        // Both orbs jump 8 along z between the same two frames, so neither hit comes a frame ahead
        // of the other.
        for (const Handle<Entity>& e : orbs)
            e->GetComponent<CTransform>()->SetPosition(e->GetComponent<CTransform>()->GetPosition() + Vector3(0, 0, 8));
        game.RunFrames(2);
        for (const Handle<Entity>& e : orbs)
            space->RemoveEntity(e->GetId());
        game.RunFrame();
    }

    // Declared first and so destroyed last: the handles below go before the game they point into.
    GameHarness game;
    Handle<Space> space;
    Handle<CPowerNodeOuter> outer;
    Handle<CPowerNodeInner> inner;
    Handle<CBridge> bridge;
};
}

TEST_F(PowerNodes, TwoPassesInTheWindowCompleteThePuzzleAndTheBridgeStopsAtMinus31)
{
    Load("PowerNodes.scene");
    const Quaternion outerStart = Pose("Outer")->GetRotation();
    Pass();
    ASSERT_TRUE(outer->Active);
    EXPECT_FALSE(inner->Active);
    // The pass takes about a third of a second, so a window of ten seconds must still have more
    // than nine left.
    EXPECT_GT(outer->WindowTimer, 9.0f);
    EXPECT_NE(outerStart, Pose("Outer")->GetRotation());
    EXPECT_EQ(-40.0f, Pose("Bridge")->GetPosition().z);

    // The second pass, frame by frame: the bridge first moves in the frame after.
    const Handle<Archetype> orb = Resources::GetArchetypeByName("Orb");
    orb->GetComponent<CTransform>()->SetPosition(0, 5, -6);
    const Handle<Entity> thrown = space->AddEntity(*orb, "Orb", UniqueId::Generate());
    thrown->GetComponent<CRigidBody>()->SetLinearVelocity(Vector3(0, 0, 30));
    // Pass would run on beyond the hit and miss the start of the slide. This loop stops in the
    // very frame that activates the bridge, which is why it is still at -40 below.
    for (int i = 0; i < 60 && !bridge->Active; ++i)
        game.RunFrame();
    ASSERT_TRUE(bridge->Active);
    EXPECT_TRUE(inner->Active);
    EXPECT_EQ(-40.0f, Pose("Bridge")->GetPosition().z);
    const Quaternion innerStart = Pose("Inner")->GetRotation();
    std::vector<float> z;
    for (int i = 0; i < 12; ++i)
    {
        game.RunFrame();
        z.push_back(Pose("Bridge")->GetPosition().z);
    }
    // One unit a frame: nine frames take the bridge from -40 to -31, and the last three show that
    // it stays there.
    const std::vector<float> expected{-39, -38, -37, -36, -35, -34, -33, -32, -31, -31, -31, -31};
    EXPECT_EQ(expected, z);
    EXPECT_NE(innerStart, Pose("Inner")->GetRotation());
    // Complete for good: more hits change nothing.
    Pass();
    EXPECT_TRUE(inner->Active && outer->Active && bridge->Active);
    EXPECT_EQ(-31.0f, Pose("Bridge")->GetPosition().z);
}

TEST_F(PowerNodes, TheShellTurnsSixtyDegreesASecondAboutY)
{
    Load("PowerNodes.scene");
    const Handle<CTransform> shell = Pose("Shell");
    // Starting from no rotation makes the angle after 45 frames the whole angle turned.
    shell->SetRotation(Quaternion());
    game.RunFrames(45);
    // A quaternion holds half the angle: 45 frames are 0.75 s, so 45 degrees, and the half is
    // 22.5. That gives w about 0.924 and y about 0.383, with x and z at 0 for a turn about y
    // alone.
    const double half = 45 * double(k_Dt) * k_Rate / 2;
    const Quaternion q = shell->GetRotation();
    EXPECT_NEAR(std::cos(half), q.w, 1e-5);
    EXPECT_NEAR(std::sin(half), q.y, 1e-5);
    EXPECT_NEAR(0.0, q.x, 1e-6);
    EXPECT_NEAR(0.0, q.z, 1e-6);
}

TEST_F(PowerNodes, AWindowThatRunsOutStopsTheNodeAndTheNextPassOpensAFreshOne)
{
    Load("PowerNodes.scene");
    Pass();
    ASSERT_TRUE(outer->Active);
    unsigned frames = 0;
    // The count goes up only while the node is active, so it equals the frames run here. Ten
    // seconds at 60 a second are 600 frames, less those that Pass still ran after the hit; 700
    // only bounds a window that never closes.
    while (outer->Active && frames++ < 700)
        game.RunFrame();
    // Ten seconds of frames after the hit, give or take the pass.
    EXPECT_GE(frames, 590u);
    EXPECT_LE(frames, 605u);
    // The timer is not put back to 0 when the window closes; it stays at the value that fell below
    // it.
    EXPECT_LT(outer->WindowTimer, 0.0f);
    const Quaternion stopped = Pose("Outer")->GetRotation();
    game.RunFrames(5);
    EXPECT_EQ(stopped, Pose("Outer")->GetRotation());

    Pass();
    EXPECT_TRUE(outer->Active);
    // A hit after the window ran out counts as a first one again, so the inner node must stay off.
    EXPECT_FALSE(inner->Active);
    EXPECT_GT(outer->WindowTimer, 9.0f);
}

TEST_F(PowerNodes, SettingsComeFromTheScenesSystemsEntry)
{
    Load("PowerNodesTuned.scene");
    const Handle<Class> type = Reflection::GetType("SPowerNode").DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid());
    // These four differ from what the other scene shows in play (ten seconds, a stop at -31, one
    // unit a frame), so the checks below cannot pass on those settings.
    EXPECT_EQ(0.0f, Core::GetSystemProperty(*type, "ActivationWindowLength").GetValue<float>());
    EXPECT_EQ(-35.0f, Core::GetSystemProperty(*type, "EndBridgeZPosition").GetValue<float>());
    EXPECT_EQ(2.0f, Core::GetSystemProperty(*type, "BridgeMoveSpeed").GetValue<float>());
    EXPECT_EQ(5.0f, Core::GetSystemProperty(*type, "rotationSpeed").GetValue<float>());

    // A window of 0 closes in the frame after it opened: passes apart never complete.
    Pass();
    EXPECT_FALSE(outer->Active);
    Pass();
    EXPECT_FALSE(inner->Active);
    EXPECT_FALSE(bridge->Active);

    // Two orbs leaving the sensor in the same step: both hits in one list.
    LeaveTogether();
    ASSERT_TRUE(inner->Active);
    ASSERT_TRUE(bridge->Active);
    // 2 a frame while z is at most -35, whatever the spin setting.
    std::vector<float> z{Pose("Bridge")->GetPosition().z};
    // The end value is tested before a step, not after it: at -36 the bridge is still at most -35
    // and moves by 2 to -34, where it stops. The size limit keeps a stuck bridge from looping
    // forever.
    while (z.back() < -34.0f && z.size() < 10)
    {
        game.RunFrame();
        z.push_back(Pose("Bridge")->GetPosition().z);
    }
    for (std::size_t i = 1; i < z.size(); ++i)
        EXPECT_EQ(z[i - 1] + 2.0f, z[i]);
    game.RunFrames(3);
    EXPECT_EQ(-34.0f, Pose("Bridge")->GetPosition().z);
}

TEST_F(PowerNodes, WithoutAShellNothingCountsAndNothingTurns)
{
    Load("PowerNodes.scene");
    StepWith(game, [&] { space->RemoveEntity("Shell"); });
    // Taken once the shell is gone; two passes would complete the puzzle with it, yet here the
    // outer node must keep exactly this rotation.
    const Quaternion start = Pose("Outer")->GetRotation();
    Pass();
    Pass();
    EXPECT_FALSE(outer->Active);
    EXPECT_FALSE(inner->Active);
    EXPECT_EQ(start, Pose("Outer")->GetRotation());
}

TEST_F(PowerNodes, ASolidContactThatEndsIsNoHit)
{
    Load("PowerNodes.scene");
    // The box now collides instead of sensing. The orb may be stopped by it, in which case Pass
    // ends through its frame cap.
    GameHarness::GetEntity("Gameplay", "Outer")->GetComponent<CBoxCollider>()->SetSensor(false);
    Pass();
    EXPECT_FALSE(outer->Active);
}

TEST_F(PowerNodes, WhileThePlayIsPausedNothingTurnsNorSlides)
{
    Load("PowerNodes.scene");
    Pass();
    Pass();
    ASSERT_TRUE(bridge->Active);
    // The longest possible pause cannot run out during the 20 frames; only ResumeScene ends it.
    StepWith(game, [] { Core::PauseScene(std::numeric_limits<float>::max()); });
    const std::vector<const char*> names{"Shell", "Outer", "Inner"};
    std::vector<Quaternion> before;
    for (const char* name : names)
        before.push_back(Pose(name)->GetRotation());
    const float z = Pose("Bridge")->GetPosition().z;
    const float timer = outer->WindowTimer;
    game.RunFrames(20);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(before[i], Pose(names[i])->GetRotation()) << names[i];
    EXPECT_EQ(z, Pose("Bridge")->GetPosition().z);
    EXPECT_EQ(timer, outer->WindowTimer);
    StepWith(game, [] { Core::ResumeScene(); });
    game.RunFrame();
    // The shell is the one to check, since it turns without any hit.
    EXPECT_NE(before[0], Pose("Shell")->GetRotation());
}
