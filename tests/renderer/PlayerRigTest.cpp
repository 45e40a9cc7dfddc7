// The player's generated humanoid, its clips and the lock-on ring, read back
// through the engine's skeleton and clip readers and posed.

#include "AssetFiles.h"

#include "PlayerRig.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace RendererTest;
using ZRV_CORE::AnimationClip;
using ZRV_CORE::Skeleton;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

namespace
{
// Sends the generated bones through the engine's own reader. EXPECT is used because a fatal ASSERT
// cannot sit in a function that returns a value, so after a failed load the caller still gets a
// skeleton and goes on.
Skeleton ReadPlayerSkeleton()
{
    const std::string bytes = SkeletonBytes(Gen::PlayerBones());
    Skeleton skeleton;
    EXPECT_TRUE(skeleton.LoadSkeletonFromMemory(bytes.data(), bytes.size(), "player skeleton"));
    return skeleton;
}

// The index picks both the tracks and the name, so it must follow the order of Gen::k_PlayerClips.
AnimationClip ReadPlayerClip(size_t index)
{
    const std::string bytes = AnimationBytes(Gen::PlayerClipTracks(index));
    AnimationClip clip;
    EXPECT_TRUE(clip.LoadBoneAnimationFromMemory(bytes.data(), bytes.size(), Gen::k_PlayerClips[index].name));
    return clip;
}

Vector3 V(const Gen::Float3& f) { return {f[0], f[1], f[2]}; }

// A point of each foot's sole in the bind pose.
Vector3 Sole(bool left) { return {left ? -0.08f : 0.08f, -0.49f, 0.05f}; }
}

TEST(PlayerFiles, AHumanoidOneUnitTallWithEveryBoneSkinned)
{
    const Skeleton skeleton = ReadPlayerSkeleton();
    ASSERT_EQ(skeleton.GetBoneCount(), int(Gen::pb_Count));
    const std::map<std::string, int> expected{{"Root", 0},         {"Hips", 1},          {"Spine", 2},
                                              {"Head", 3},         {"UpperArmLeft", 4},  {"LowerArmLeft", 5},
                                              {"UpperArmRight", 6}, {"LowerArmRight", 7}, {"UpperLegLeft", 8},
                                              {"LowerLegLeft", 9}, {"UpperLegRight", 10}, {"LowerLegRight", 11}};
    for (const auto& [name, index] : expected)
        EXPECT_EQ(skeleton.GetBoneIndex(name.c_str()), index) << name;

    const Gen::SkinnedModel model = Gen::PlayerModel();
    std::map<uint32_t, int> count;
    float lowest = 1e9f, highest = -1e9f, widest = 0;
    for (const auto& v : model.vertices)
    {
        // Only the first bone of each vertex is looked at, and its index has to name a bone of the
        // rig.
        ASSERT_LT(v.bones[0], uint32_t(Gen::pb_Count));
        ++count[v.bones[0]];
        lowest = std::min(lowest, v.base.position[1]);
        highest = std::max(highest, v.base.position[1]);
        widest = std::max(widest, std::fabs(v.base.position[0]));
    }
    // The capsule it stands in reaches from -0.5 to 0.5 with radius 0.25.
    EXPECT_NEAR(lowest, -0.5f, 1e-4f);
    EXPECT_GT(highest, 0.45f);
    EXPECT_LE(highest, 0.5f);
    // This is half the width, measured from x = 0. It may pass the capsule's radius of 0.25 a
    // little, but not reach 0.3.
    EXPECT_LT(widest, 0.3f);
    // The root must not drive any vertex, so the loop below starts at 1. There operator[] adds a
    // zero entry for a bone without vertices, which then fails the check.
    EXPECT_EQ(count.count(Gen::pb_Root), 0u);
    for (uint32_t bone = 1; bone < Gen::pb_Count; ++bone)
        EXPECT_GT(count[bone], 0) << bone;
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].name, "Player");
    EXPECT_FALSE(SkinnedModelBytes(model).empty());
}

TEST(PlayerFiles, SevenClipsOfTheirLengthsThatMoveTheBody)
{
    const Skeleton skeleton = ReadPlayerSkeleton();
    const std::vector<Gen::Float3> joints = Gen::BindPositions(Gen::PlayerBones());
    struct Case
    {
        const char* name;
        float seconds;
        bool loops; // ends in the pose it starts in
    };
    // Row i is compared with clip i of the generator, so adding or moving a clip there needs the
    // same change here.
    const std::vector<Case> cases{
        {"Anim_Player_Idle", 2.0f, true},    {"Anim_Player_Walk", 1.0f, true},  {"Anim_Player_Run", 1.0f, true},
        {"Anim_Player_Dive", 0.8f, true},    {"Anim_Player_Draw", 0.75f, false}, {"Anim_Player_Recall", 0.5f, false},
        {"Anim_Player_Ascend", 2.0f, false},
    };
    ASSERT_EQ(std::size(Gen::k_PlayerClips), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(Gen::k_PlayerClips[i].name, c.name);
        const AnimationClip clip = ReadPlayerClip(i);
        EXPECT_EQ(clip.GetTrackCount(), uint32_t(Gen::pb_Count));
        EXPECT_FLOAT_EQ(clip.GetStartTime(), 0.0f);
        EXPECT_FLOAT_EQ(clip.GetEndTime(), c.seconds);
        std::vector<Matrix4> first, last, middle;
        skeleton.ComputeSkinningMatrices(clip, 0.0f, first);
        skeleton.ComputeSkinningMatrices(clip, c.seconds, last);
        // For a clip of 1 second this samples 0.45, away from both ends and from the exact middle,
        // where a symmetric cycle can pass through its starting pose again.
        skeleton.ComputeSkinningMatrices(clip, c.seconds * 0.45f, middle);
        bool moves = false, ends = true;
        for (size_t bone = 0; bone < joints.size(); ++bone)
        {
            // A bone turning about its joint leaves the joint itself in place, so the probe sits a
            // little off it, where a rotation shows as a displacement.
            const Vector3 probe = V(joints[bone]) + Vector3(0.1f, -0.1f, 0.05f);
            ends = ends && (first[bone] * probe - last[bone] * probe).Length() < 1e-3f;
            moves = moves || (middle[bone] * probe - first[bone] * probe).Length() > 0.015f;
        }
        // Both directions count. In a looping clip every bone must come back to within 0.001 of
        // its start, while in a one-shot clip at least one bone must not.
        EXPECT_EQ(ends, c.loops);
        EXPECT_TRUE(moves);
    }
}

TEST(PlayerFiles, StridesPutOneFootAheadOfTheOther)
{
    const Skeleton skeleton = ReadPlayerSkeleton();
    for (size_t clipIndex : {size_t(1), size_t(2)})
    {
        SCOPED_TRACE(Gen::k_PlayerClips[clipIndex].name);
        const AnimationClip clip = ReadPlayerClip(clipIndex);
        std::vector<Matrix4> start, half;
        skeleton.ComputeSkinningMatrices(clip, 0.0f, start);
        skeleton.ComputeSkinningMatrices(clip, 0.5f, half);
        // The rig has no foot bones, so the lower leg carries the sole. Clips 1 and 2, the walk
        // and the run, both last 1 second, which makes 0.5 half a cycle.
        const float leftAtStart = (start[Gen::pb_LowerLegLeft] * Sole(true)).z;
        const float rightAtStart = (start[Gen::pb_LowerLegRight] * Sole(false)).z;
        const float leftAtHalf = (half[Gen::pb_LowerLegLeft] * Sole(true)).z;
        // The left foot leads at the start and trails half a stride later.
        EXPECT_GT(leftAtStart, rightAtStart + 0.1f);
        EXPECT_LT(leftAtHalf, leftAtStart - 0.1f);
    }
}

TEST(PlayerFiles, TheLockRingIsAFlatDashedCircleOfRadiusOne)
{
    const Gen::StaticModel ring = Gen::TargetLockRing();
    // An empty ring would pass the loop below without a single vertex being checked, so the test
    // stops here.
    ASSERT_FALSE(ring.vertices.empty());
    ASSERT_EQ(ring.materials.size(), 1u);
    EXPECT_EQ(ring.materials[0].name, "TargetLock");
    EXPECT_GT(ring.materials[0].diffuse[0], 0.8f);
    EXPECT_LT(ring.materials[0].diffuse[1], 0.2f);
    bool inGap = false;
    for (const auto& v : ring.vertices)
    {
        const auto& p = v.position;
        EXPECT_LE(std::fabs(p[2]), 0.041f);
        const float r = std::hypot(p[0], p[1]);
        EXPECT_GT(r, 0.9f);
        EXPECT_LT(r, 1.1f);
        // The twelfth from 0 to 30 degrees is covered to 20 degrees only.
        const float degrees = std::atan2(p[1], p[0]) * 180.0f / 3.14159265f;
        // The window keeps 1.5 degrees clear of both ends of the gap, so vertices on the edge of a
        // dash at 20 or 30 degrees do not count.
        inGap = inGap || (degrees > 21.5f && degrees < 28.5f);
    }
    EXPECT_FALSE(inGap);
    EXPECT_FALSE(StaticModelBytes(ring).empty());
}
