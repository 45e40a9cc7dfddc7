// Motion trails: frozen copies of an animated entity at their interval, each
// drifting apart over its life and removing itself at its end.

#include "PlayerKit.h"

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_MotionTrail.h"
#include "Game/C_MotionTrailClone.h"

#include <cmath>
#include <set>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
class MotionTrail : public PlayerKit
{
protected:
    void SetUp() override
    {
        // 1/64 s frames: the intervals and lives below are whole numbers of frames.
        game.SetFrameTime(1.0 / 64.0);
        Load("MotionTrail.scene");
        source = GameComponent<CMotionTrail>(Named("Source"), "CMotionTrail");
        resting = GameComponent<CMotionTrail>(Named("Resting"), "CMotionTrail");
        unposed = GameComponent<CMotionTrail>(Named("Unposed"), "CMotionTrail");
        ASSERT_TRUE(source.IsValid() && resting.IsValid() && unposed.IsValid());
        // Only "Source" makes copies unless a test says otherwise.
        unposed->Activated = false;
    }

    // The live copies standing at x (each source stands at its own x).
    static std::vector<Handle<Entity>> CopiesAt(float x)
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& copy : AllNamed("MotionTrail"))
        {
            if (std::fabs(copy->GetComponent<CTransform>()->GetPosition().x - x) < 1e-4f)
                found.push_back(copy);
        }
        return found;
    }
    static float Displacement(const Handle<Entity>& copy)
    {
        const Handle<MeshEffectsMaterial> faces =
            copy->GetComponent<CModel>()->GetMaterial("FaceSeparation").DynamicCast<MeshEffectsMaterial>();
        return faces.IsValid() ? faces->GetFaceDisplacement() : -1.0f;
    }

    // A copy stands where its source's own transform says, with its scale and rotation.
    static void ExpectPlacedLike(const Handle<Entity>& copy, const char* name)
    {
        const Handle<CTransform> placed = copy->GetComponent<CTransform>();
        const Handle<CTransform> original = TransformOf(name);
        EXPECT_FLOAT_EQ(placed->GetPosition().x, original->GetPosition().x);
        EXPECT_FLOAT_EQ(placed->GetPosition().y, original->GetPosition().y);
        EXPECT_FLOAT_EQ(placed->GetPosition().z, original->GetPosition().z);
        EXPECT_FLOAT_EQ(placed->GetScale().y, original->GetScale().y);
        EXPECT_FLOAT_EQ(placed->GetRotation().w, original->GetRotation().w);
        EXPECT_FALSE(placed->GetParent().IsValid());
    }

    Handle<CMotionTrail> source, resting, unposed;
};
}

TEST_F(MotionTrail, AnIntervalShorterThanAFrameStillMakesOneCopyAFrame)
{
    source->InstanceInterval = 0.001f;
    source->CloneLifeTime = 10.0f;
    // The sources join at the end of the first frame and copy from the second on.
    std::vector<std::size_t> counts;
    for (unsigned k = 1; k <= 5; ++k)
    {
        RunTo(k);
        counts.push_back(CopiesAt(0.0f).size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    const auto copies = CopiesAt(0.0f);
    std::set<UniqueId> ids;
    for (const Handle<Entity>& copy : copies)
        ids.insert(copy->GetId());
    EXPECT_EQ(ids.size(), copies.size());
    EXPECT_FLOAT_EQ(source->TimeSinceClone, 0.0f);
}

TEST_F(MotionTrail, ACopyDriftsApartOverItsLifeAndGoesAtItsEnd)
{
    // One copy every 8 frames from the second, each living 16.
    source->InstanceInterval = 0.125f;
    source->CloneLifeTime = 0.25f;
    RunTo(8);
    EXPECT_TRUE(CopiesAt(0.0f).empty());
    RunTo(9);
    ASSERT_EQ(CopiesAt(0.0f).size(), 1u);
    const Handle<Entity> copy = CopiesAt(0.0f).front();
    const Handle<CMotionTrailClone> clone = GameComponent<CMotionTrailClone>(copy, "CMotionTrailClone");
    ASSERT_TRUE(clone.IsValid());
    EXPECT_FLOAT_EQ(clone->TimeToLive, 0.25f);
    EXPECT_FLOAT_EQ(clone->Age, 0.0f);
    // Its faces drift from the frame after it was made: Age / 0.25 x 0.5.
    for (unsigned k = 1; k <= 15; ++k)
    {
        RunTo(9 + k);
        SCOPED_TRACE(k);
        ASSERT_TRUE(copy.IsValid() && !copy->IsRemoved());
        EXPECT_FLOAT_EQ(clone->Age, float(k) / 64.0f);
        EXPECT_NEAR(Displacement(copy), float(k) / 64.0f / 0.25f * 0.5f, 1e-6f);
    }
    // The 16th frame takes it to its life: full drift, then gone with that frame.
    float last = -1.0f;
    game.SetProbe([&](unsigned) { last = Displacement(copy); });
    RunTo(25);
    game.SetProbe(nullptr);
    EXPECT_NEAR(last, 0.5f, 1e-6f);
    EXPECT_FALSE(copy.IsValid() && !copy->IsRemoved());
    // The copies of frames 17 and 25 are alive.
    EXPECT_EQ(CopiesAt(0.0f).size(), 2u);
}

TEST_F(MotionTrail, ACopyHoldsTheSourcesPoseAndModelWithItsOwnMaterials)
{
    source->InstanceInterval = 0.125f;
    const Handle<CAnimationController> playing = Named("Source")->GetComponent<CAnimationController>();
    float poseAtCopy = -1.0f;
    game.SetProbe([&](unsigned) {
        if (CopiesAt(0.0f).size() == 1 && poseAtCopy < 0.0f)
            poseAtCopy = playing->GetCurrentPosition();
    });
    RunTo(9);
    game.SetProbe(nullptr);
    ASSERT_EQ(CopiesAt(0.0f).size(), 1u);
    const Handle<Entity> copy = CopiesAt(0.0f).front();
    const Handle<CAnimationController> pose = copy->GetComponent<CAnimationController>();
    ASSERT_TRUE(pose->GetCurrentAnimation().IsValid());
    EXPECT_EQ(pose->GetCurrentAnimation()->GetResourceName(), "Anim_Player_Walk");
    EXPECT_FALSE(pose->Playing);
    EXPECT_GT(poseAtCopy, 0.0f);
    EXPECT_FLOAT_EQ(pose->GetCurrentPosition(), poseAtCopy);
    RunTo(13);
    EXPECT_FLOAT_EQ(pose->GetCurrentPosition(), poseAtCopy);
    EXPECT_EQ(pose->GetSkeleton(), playing->GetSkeleton());
    EXPECT_EQ(copy->GetComponent<CModel>()->GetModel(), Named("Source")->GetComponent<CModel>()->GetModel());
    std::vector<std::string> keys;
    for (const MaterialEntry& entry : copy->GetComponent<CModel>()->GetMaterials())
        keys.push_back(entry.Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Player", "FaceSeparation"}));
    ExpectPlacedLike(copy, "Source");
}

TEST_F(MotionTrail, AnInactiveTrailMakesNothingAndKeepsItsTime)
{
    resting->TimeSinceClone = 0.0625f;
    RunTo(20);
    EXPECT_TRUE(CopiesAt(3.0f).empty());
    EXPECT_FLOAT_EQ(resting->TimeSinceClone, 0.0625f);
    // Switched on, it resumes from there: 0.1 s is reached in the third frame (0.0625 + 3/64).
    resting->Activated = true;
    RunTo(22);
    EXPECT_TRUE(CopiesAt(3.0f).empty());
    RunTo(23);
    EXPECT_EQ(CopiesAt(3.0f).size(), 1u);
}

TEST_F(MotionTrail, ASourceWithoutAClipLeavesCopiesInTheRestPose)
{
    unposed->Activated = true;
    source->Activated = false;
    RunTo(10);
    const auto copies = CopiesAt(-3.0f);
    ASSERT_EQ(copies.size(), 1u);
    const Handle<CAnimationController> pose = copies.front()->GetComponent<CAnimationController>();
    EXPECT_FALSE(pose->GetCurrentAnimation().IsValid());
    EXPECT_FALSE(pose->Playing);
    EXPECT_EQ(pose->GetSkeleton(), Named("Unposed")->GetComponent<CAnimationController>()->GetSkeleton());
    // And after a clip-carrying source has used the template, still no clip for it.
    source->Activated = true;
    source->InstanceInterval = 0.001f;
    RunTo(12);
    RunTo(20);
    for (const Handle<Entity>& copy : CopiesAt(-3.0f))
        EXPECT_FALSE(copy->GetComponent<CAnimationController>()->GetCurrentAnimation().IsValid());
}
