// The gallery in play: a spawner fills its grid with targets while a player
// is near, things other than the player break them, and the gate its targets
// hold shut rises once they are all gone. Real sensors, thrown orbs.

#include "FrameSteps.h"
#include "GameExpect.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_Target.h"
#include "Game/C_TargetSpawner.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Timer and displacement checks count in this step; two seconds are 120 of these frames.
constexpr float k_Dt = 1.0f / 60.0f;
const Vector3 k_GateClosed(0, 0, 80);

// Each test starts from a freshly loaded scene. The handles point into that scene, so a test that
// loads it again must fetch them again, as the gate test does.
class Gallery : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use space,
        // spawner and gate without checking them again.
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Gallery.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        spawner = GameComponent<CTargetSpawner>(GameHarness::GetEntity("Gameplay", "Spawner"), "CTargetSpawner");
        ASSERT_TRUE(spawner.IsValid());
        gate = GameHarness::GetComponent<CTransform>("Gameplay", "Gate");
        ASSERT_TRUE(gate.IsValid());
    }

    // Finds targets by entity name, apart from the spawner's own id list, so that the two can be
    // compared. Entities already marked removed are left out.
    std::vector<Handle<Entity>> Targets() const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e.IsRemoved() && e->GetName() == "GeneratedTarget")
                out.push_back(e);
        return out;
    }
    static Handle<CTarget> TargetOf(const Handle<Entity>& e) { return GameComponent<CTarget>(e, "CTarget"); }
    static Handle<CTransform> PoseOf(const Handle<Entity>& e) { return e->GetComponent<CTransform>(); }
    Handle<CTransform> Player() const { return GameHarness::GetComponent<CTransform>("Gameplay", "Player"); }
    // Runs until the spawner lists `count` targets, at most `limit` frames.
    void FillTo(std::size_t count, unsigned limit = 10)
    {
        // Stops in the very frame that reaches the count, so after FillTo(1) the target still has
        // its spawn scale. The equality afterwards also fails when one frame adds more targets
        // than asked for.
        for (unsigned i = 0; i < limit && spawner->spawnedTargets.size() < count; ++i)
            game.RunFrame();
        ASSERT_EQ(count, spawner->spawnedTargets.size());
    }
    // An orb at `from` flying at `velocity`.
    Handle<Entity> Throw(const Vector3& from, const Vector3& velocity)
    {
        const Handle<Archetype> orb = Resources::GetArchetypeByName("Orb");
        EXPECT_TRUE(orb.IsValid());
        // The ASSERT macros need a function returning void, so a missing archetype is recorded
        // above and then left by hand with an empty handle.
        if (!orb.IsValid())
            return Handle<Entity>();
        // The start is set on the archetype before the entity is made from it, so the orb begins
        // there. The velocity needs the new entity's own body and follows afterwards.
        orb->GetComponent<CTransform>()->SetPosition(from);
        const Handle<Entity> thrown = space->AddEntity(*orb, "Orb", UniqueId::Generate());
        thrown->GetComponent<CRigidBody>()->SetLinearVelocity(velocity);
        return thrown;
    }
    static float Displacement(const Handle<Entity>& target)
    {
        // A target without this material gives -1, which no expected displacement can match, as
        // those are all above zero.
        const Handle<MeshEffectsMaterial> faces =
            target->GetComponent<CModel>()->GetMaterial("FaceSeparation").DynamicCast<MeshEffectsMaterial>();
        return faces.IsValid() ? faces->GetFaceDisplacement() : -1.0f;
    }

    GameHarness game;
    Handle<Space> space;
    Handle<CTargetSpawner> spawner;
    Handle<CTransform> gate;
};
}

TEST_F(Gallery, ThreeTargetsAppearInThreeFramesOnTheGridAtOneHeight)
{
    std::vector<std::size_t> counts;
    for (int i = 0; i < 8; ++i)
    {
        game.RunFrame();
        counts.push_back(spawner->spawnedTargets.size());
    }
    // The first spawn, then one a frame up to the count, then none.
    ASSERT_NE(counts.end(), std::find(counts.begin(), counts.end(), 1u));
    // With the first spawn at index 2 or earlier, the reads at first + 1 and first + 2 reach index
    // 4 at most, inside the eight samples.
    const auto first = std::find(counts.begin(), counts.end(), 1u) - counts.begin();
    ASSERT_LE(first, 2);
    EXPECT_EQ(2u, counts[first + 1]);
    EXPECT_EQ(3u, counts[first + 2]);
    EXPECT_EQ(3u, counts.back());

    const std::vector<Handle<Entity>> targets = Targets();
    ASSERT_EQ(3u, targets.size());
    for (const Handle<Entity>& target : targets)
    {
        // Equal sizes alone could hide a stray entity, so each one found by name must also have
        // its id in the spawner's list.
        EXPECT_NE(spawner->spawnedTargets.end(),
                  std::find(spawner->spawnedTargets.begin(), spawner->spawnedTargets.end(), target->GetId()));
        const Vector3 p = PoseOf(target)->GetPosition();
        EXPECT_FLOAT_EQ(1.3f, p.y);
        // Steps of 20 from the spawner at the origin, -2 to 2 of them (a range of 5);
        // the physics' write-back of the floating body may add a rounding step.
        for (const float c : {p.x, p.z})
        {
            // The remainder is taken to the nearest multiple: 19.99999 gives about -0.00001, where
            // fmod would give 19.99999 and fail.
            EXPECT_NEAR(0.0f, std::remainder(c, 20.0f), 1e-4f) << c;
            EXPECT_LE(std::fabs(c), 40.0f);
        }
        const Handle<CBoxCollider> box = target->GetComponent<CBoxCollider>();
        ASSERT_TRUE(box.IsValid());
        EXPECT_TRUE(box->GetSensor());
        ExpectNear(box->GetExtents(), Vector3(3.5f, 3, 1), 0.0f);
        EXPECT_EQ(0.0f, target->GetComponent<CRigidBody>()->GravityScale);
        // A dynamic body would fall from its height of 1.3 if the gravity scale above were not
        // zero.
        EXPECT_EQ(rbt_Dynamic, target->GetComponent<CRigidBody>()->GetRigidBodyType());
        const Handle<CModel> model = target->GetComponent<CModel>();
        ASSERT_TRUE(model.IsValid() && model->GetModel().IsValid());
        EXPECT_EQ("Mesh_PowerNode", model->GetModel()->GetResourceName());
        EXPECT_EQ("default_phong", model->GetMaterial("PowerNode")->GetResourceName());
        EXPECT_TRUE(model->GetMaterial("FaceSeparation").DynamicCast<MeshEffectsMaterial>().IsValid());
    }
}

TEST_F(Gallery, APlayerExactlyAtTheRadiusSpawnsNothing)
{
    // Five frames outlast the three in which the first spawn is due, so an empty list does not
    // just mean a late start.
    Player()->SetPosition(0, 20, 50);
    game.RunFrames(5);
    EXPECT_TRUE(spawner->spawnedTargets.empty());
    // The player is 20 up, about 53.8 from the origin in full distance. A spawn here, with a
    // radius of 50, means that only x and z count; none at exactly 50 means that the comparison is
    // strict.
    Player()->SetPosition(0, 20, 49.99f);
    game.RunFrame();
    EXPECT_EQ(1u, spawner->spawnedTargets.size());
}

TEST_F(Gallery, EachPlayerInRangeSpawnsItsOwnTargetAndGrowsEveryTargetOnce)
{
    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    // The copy is made from the live player entity, so it starts at the same place and is in range
    // whenever the first one is.
    ASSERT_TRUE(space->AddEntity(*player, "OtherPlayer", UniqueId::Generate()).IsValid());
    std::vector<std::size_t> counts;
    for (int i = 0; i < 4; ++i)
    {
        game.RunFrame();
        counts.push_back(spawner->spawnedTargets.size());
    }
    // Looks for the first count above zero, not for 1: both players spawn in the same frame, so
    // the count goes from 0 to 2. The next frame stops at 3, as the limit holds for both players
    // together.
    const auto first = std::find_if(counts.begin(), counts.end(), [](std::size_t n) { return n > 0; });
    ASSERT_NE(counts.end(), first);
    EXPECT_EQ(2u, *first);
    EXPECT_EQ(3u, *(first + 1));
    // Two players: two growth steps a frame.
    const Handle<CTransform> pose = PoseOf(Targets().front());
    const float before = pose->GetScale().x;
    game.RunFrame();
    // Two steps of 1.2 make 1.44. At most ten growth steps have run by now, fewer than the 17
    // after which growth ends, so the factor is not cut short.
    EXPECT_NEAR(before * 1.44f, pose->GetScale().x, 1e-6f);
}

TEST_F(Gallery, ANegativeCountSpawnsNothingAndRangesBelowOneCountAsOne)
{
    // Not finished either: the gate stays held (see the gate's cases).
    spawner->numberOfTargets = -1;
    game.RunFrames(10);
    EXPECT_TRUE(spawner->spawnedTargets.empty());
    EXPECT_TRUE(Targets().empty());
    // Zero and negative ranges in either axis must leave only step 0, which puts the target
    // exactly over the spawner.
    for (const auto& [x, z] : {std::pair{0, 0}, std::pair{-3, 0}, std::pair{0, -7}})
    {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(z));
        spawner->xRand = x;
        spawner->zRand = z;
        // One above the current list size leaves room for exactly one spawn in the next frame:
        // limits of 1, 2 and 3 over the three pairs.
        spawner->numberOfTargets = static_cast<int>(spawner->spawnedTargets.size()) + 1;
        const std::size_t before = spawner->spawnedTargets.size();
        game.RunFrame();
        ASSERT_EQ(before + 1, spawner->spawnedTargets.size());
        // New ids are appended, so the last one belongs to the target just made.
        const Handle<Entity> made = space->GetEntity(spawner->spawnedTargets.back());
        ASSERT_TRUE(made.IsValid());
        ExpectNear(PoseOf(made)->GetPosition(), Vector3(0, 1.3f, 0), 0.0f);
    }
}

TEST_F(Gallery, TargetsGrowFromOneTwentiethFor17FramesThenStay)
{
    FillTo(1);
    const Handle<CTransform> pose = PoseOf(Targets().front());
    EXPECT_FLOAT_EQ(0.05f, pose->GetScale().x);
    std::vector<float> scales;
    for (int i = 0; i < 20; ++i)
    {
        game.RunFrame();
        scales.push_back(pose->GetScale().x);
    }
    // Kept in double so that 17 multiplications add next to no rounding of their own to the
    // expected value.
    double expected = 0.05;
    for (int i = 0; i < 17; ++i)
    {
        expected *= 1.2;
        EXPECT_NEAR(expected, scales[i], 1e-5) << "frame " << i + 1;
    }
    // Sixteen steps give 0.05 * 1.2^16 = 0.924 and the seventeenth 1.109, so the last step is the
    // one that passes 1. The scale is not clamped back.
    EXPECT_NEAR(1.109, scales[16], 1e-3);
    // Index 16 is the 17th frame. Three frames later the value must be the same to the bit.
    EXPECT_EQ(scales[16], scales[19]);
    EXPECT_EQ(scales[16], pose->GetScale().z);
}

TEST_F(Gallery, TargetsTurnTheirFrontToThePlayerInTheHorizontalPlane)
{
    FillTo(1);
    const Handle<CTransform> pose = PoseOf(Targets().front());
    const Vector3 at = pose->GetPosition();
    // The player at the target's height, far enough that its sphere misses the box.
    for (const Vector3& way : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1),
                               Vector3(0.6f, 0, -0.8f), Vector3(-0.6f, 0, 0.8f)})
    {
        SCOPED_TRACE(std::to_string(way.x) + ", " + std::to_string(way.z));
        Player()->SetPosition(at + way * 12.0f);
        game.RunFrame();
        ExpectNear(pose->GetForward(), way, 1e-5f);
        // The rotation is set anew many times; a length of 1 shows that it stays a proper
        // rotation.
        EXPECT_NEAR(1.0f, pose->GetRotation().Length(), 1e-6f);
    }
}

TEST_F(Gallery, AThrownOrbBreaksATargetThePlayerWalkingThroughNever)
{
    FillTo(3);
    // Twenty frames outlast the 17 of growth, so the target has its final scale before anything
    // touches it.
    game.RunFrames(20);
    const Handle<Entity> target = Targets().front();
    const Handle<CTarget> state = TargetOf(target);
    const Vector3 at = PoseOf(target)->GetPosition();
    // The player through the box and out again.
    for (float dz : {-6.0f, -2.0f, 0.0f, 2.0f, 6.0f, 30.0f})
    {
        Player()->SetPosition(at.x, at.y, at.z + dz);
        game.RunFrames(3);
    }
    EXPECT_FALSE(state->hit);

    // At 30 a second the orb covers half a unit a frame, so the 10 units take about 20 frames; the
    // limit of 60 leaves room to spare.
    Throw(at + Vector3(0, 0, -10), Vector3(0, 0, 30));
    unsigned frames = 0;
    while (!state->hit && frames++ < 60)
        game.RunFrame();
    ASSERT_TRUE(state->hit);
    // The timer already ran in the frame of the hit.
    EXPECT_NEAR(2.0f - k_Dt, state->hitTimer, 1e-5f);
    // The faces part in proportion to the time since the hit, 200 over two seconds: one frame
    // gives 1/120 of that, about 1.67.
    EXPECT_NEAR(k_Dt / 2.0f * 200.0f, Displacement(target), 1e-3f);
    // A later contact sets nothing again.
    game.RunFrame();
    EXPECT_NEAR(2.0f - 2 * k_Dt, state->hitTimer, 1e-5f);

    unsigned left = 0;
    float last = 0.0f;
    while (!target->IsRemoved() && left++ < 200)
    {
        // Read before the frame runs, so after the loop it holds the value from the frame before
        // the removal: about 119/120 of 200, or 198.
        last = Displacement(target);
        game.RunFrame();
    }
    // Two seconds from the hit; the faces nearly 200 apart just before.
    EXPECT_GE(left + 2, 119u);
    EXPECT_LE(left + 2, 122u);
    EXPECT_GT(last, 195.0f);
    // The wanted number falls together with the list. If only the list shrank, the spawner would
    // see a gap and fill it.
    EXPECT_EQ(2, spawner->numberOfTargets);
    EXPECT_EQ(2u, spawner->spawnedTargets.size());
    // No replacement.
    game.RunFrames(10);
    EXPECT_EQ(2u, Targets().size());
}

TEST_F(Gallery, WithoutAPlayerTargetsNeitherTurnNorGrowNorCountDown)
{
    FillTo(2);
    const Handle<Entity> target = Targets().front();
    // Set by hand, so the countdown is under way without an orb. The other target stays whole and
    // shows turning and growth.
    TargetOf(target)->hit = true;
    TargetOf(target)->hitTimer = 1.0f;
    const Handle<CTransform> pose = PoseOf(Targets().back());
    game.RunFrame();
    StepWith(game, [&] { space->RemoveEntity("Player"); });
    // Read after the step that removes the player, so that whatever that frame still did is not
    // counted.
    const float timer = TargetOf(target)->hitTimer;
    const Vector3 scale = pose->GetScale();
    const ZRV_Math::Quaternion rotation = pose->GetRotation();
    game.RunFrames(30);
    EXPECT_EQ(timer, TargetOf(target)->hitTimer);
    EXPECT_EQ(scale.x, pose->GetScale().x);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(1.0f, std::fabs(rotation.Dot(pose->GetRotation())), 1e-6f);
    EXPECT_FALSE(target->IsRemoved());
}

TEST_F(Gallery, TheGateHoldsItsPoseUntilTheSpawnerIsFinishedThenRisesForEachCamera)
{
    struct Case
    {
        const char* Name;
        std::vector<const char*> RemovedCameras;
        // The value given to numberOfTargets. Zero counts as finished; -1 does not, though it
        // leaves nothing to spawn either.
        int Count;
        // Height gained in one frame, 0.1 for each camera in the space.
        float Rise;
        bool Touched;
    };
    const std::vector<Case> cases{
        {"one camera, finished", {"SecondCamera"}, 0, 0.1f, true},
        {"two cameras, finished", {}, 0, 0.2f, true},
        {"no camera, finished", {"Camera", "SecondCamera"}, 0, 0.0f, false},
        {"one camera, below zero", {"SecondCamera"}, -1, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Loading again undoes the removed cameras and the moved gate of the case before. The old
        // handles belong to the old scene.
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Gallery.scene")));
        space = GameHarness::GetSpace("Gameplay");
        spawner = GameComponent<CTargetSpawner>(GameHarness::GetEntity("Gameplay", "Spawner"), "CTargetSpawner");
        gate = GameHarness::GetComponent<CTransform>("Gameplay", "Gate");
        for (const char* camera : c.RemovedCameras)
            space->RemoveEntity(camera);
        // The player out of range: no targets in the way.
        Player()->SetPosition(0, 20, 500);
        spawner->numberOfTargets = c.Count;
        game.RunFrames(3);
        const Handle<CBoxCollider> box = GameHarness::GetEntity("Gameplay", "Gate")->GetComponent<CBoxCollider>();
        // Taken after three frames, when an opening gate has already risen, so only the gain from
        // here on is compared.
        const float y = gate->GetPosition().y;
        // Anything that moves or turns the gate.
        StepWith(game, [&] {
            gate->SetPosition(gate->GetPosition() + Vector3(3, 0, 0));
            gate->SetRotation(ZRV_Math::Quaternion::RotateY(1.0f));
        });
        game.RunFrame();
        // Only a held gate is put back; an opening one rises from where it is.
        const float shift = c.Touched && c.Count != 0 ? 0.0f : 3.0f;
        EXPECT_NEAR(k_GateClosed.x + shift, gate->GetPosition().x, 1e-5f);
        // Two frames have run since y was read, the step with the move and one more: 0.2 for one
        // camera, 0.4 for two.
        EXPECT_NEAR(y + c.Rise * 2, gate->GetPosition().y, 1e-4f);
        // The box turns into a sensor as the gate rises and no longer blocks; a held or untouched
        // gate stays solid.
        EXPECT_EQ(c.Rise > 0.0f, box->GetSensor());
        if (c.Count != 0)
        {
            // The turn of one radian must be undone exactly, which shows that the held pose is
            // written back whole and not just in position.
            EXPECT_EQ(ZRV_Math::Quaternion(), gate->GetRotation());
            EXPECT_EQ(k_GateClosed.y, gate->GetPosition().y);
        }
    }
}
