// Skeleton and animation files, key-frame interpolation and bone poses.

#include "AssetFiles.h"

#include "TestFixtures.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/BoneAnimation.h"
#include "ZRV_Engine/Skeleton.h"
#include "ZRV_Math/Rotation.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using namespace RendererTest;
using ZRV_CORE::AnimationClip;
using ZRV_CORE::Skeleton;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

namespace
{
// Sine and cosine of 45 degrees. It serves both as the w and z of a quarter turn about z and as
// the coordinates of a unit vector turned by 45 degrees.
const float k_Half = std::sqrt(0.5f);

// Sends the tracks through a real file and the loader, so the tests cover the file format as well
// as the arithmetic. The path string is a temporary that lives until the load returns. A failed
// load is reported but does not stop the test, which then goes on with whatever the clip holds.
AnimationClip LoadClip(const std::string& name, const std::vector<Gen::Track>& tracks)
{
    AnimationClip clip;
    EXPECT_TRUE(clip.LoadBoneAnimation(WriteTestFile(name, AnimationBytes(tracks)).c_str()));
    return clip;
}

// The same round trip as LoadClip, for bones.
Skeleton LoadSkeleton(const std::string& name, const std::vector<Gen::Bone>& bones)
{
    Skeleton skeleton;
    EXPECT_TRUE(skeleton.LoadSkeleton(WriteTestFile(name, SkeletonBytes(bones)).c_str()));
    return skeleton;
}

// The rotation is a quaternion with w first, so the default {1, 0, 0, 0} means no turn.
Gen::KeyFrame Key(float time, Gen::Float3 translation, Gen::Float4 rotation = {1, 0, 0, 0})
{
    return {time, translation, rotation};
}

// A matrix no interpolation produces, to see which elements were written.
Matrix4 Sentinel()
{
    Matrix4 m;
    // Translations and rotations have 1 in this element, so a 7 read back later means the matrix
    // was not written and a 1 means it was.
    m.Elements[15] = 7.0f;
    return m;
}

// Compares matrices by where they take a point, which also shows the order in which turn and
// translation are applied.
void ExpectMaps(const Matrix4& m, const Vector3& point, const Vector3& expected)
{
    const Vector3 got = m * point;
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
}

TEST(BoneTrack, TranslationsInterpolateBetweenKeysAndClampOutside)
{
    // Keys at 0, 1 and 2 with x = 0, 10 and 30.
    const AnimationClip clip = LoadClip("Line.zrv", {{Key(0, {0, 0, 0}), Key(1, {10, 0, 0}), Key(2, {30, 0, 0})}});
    // Between keys x is linear within its own segment: time 0.25 gives 0.25 * 10 = 2.5, and time
    // 1.5 gives 10 + 0.5 * 20 = 20. Times outside the keys take the nearest end key.
    struct Case
    {
        const char* name;
        float time;
        float x;
    } cases[] = {
        {"BeforeFirstKey", -3.0f, 0.0f}, {"OnFirstKey", 0.0f, 0.0f},  {"FirstSegment", 0.25f, 2.5f},
        {"OnInnerKey", 1.0f, 10.0f},     {"SecondSegment", 1.5f, 20.0f}, {"OnLastKey", 2.0f, 30.0f},
        {"AfterLastKey", 9.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        // Starts from the sentinel again for each time, so the check of element 15 proves that
        // clamped times write the matrix too.
        std::vector<Matrix4> locals(1, Sentinel());
        clip.Interpolate(c.time, locals);
        ExpectMaps(locals[0], {0, 0, 0}, {c.x, 0, 0});
        EXPECT_EQ(locals[0].Elements[15], 1.0f) << c.name;
    }
}

TEST(BoneTrack, RotationsSlerpAndApplyBeforeTheTranslation)
{
    // A quarter turn about z over one time unit, at (0, 1, 0).
    const AnimationClip clip = LoadClip("Turn.zrv", {{Key(0, {0, 1, 0}), Key(1, {0, 1, 0}, {k_Half, 0, 0, k_Half})}});
    std::vector<Matrix4> locals(1);
    clip.Interpolate(0.5f, locals);
    // Half way the turn is 45 degrees: (1, 0, 0) goes to (0.707, 0.707, 0) and then up by 1. With
    // the translation first, (1, 1, 0) would turn to (0, 1.414, 0) instead.
    ExpectMaps(locals[0], {1, 0, 0}, {k_Half, 1 + k_Half, 0});
    // Uses the matrix left by the call above; the result must replace it and not build on it.
    clip.Interpolate(1.0f, locals);
    ExpectMaps(locals[0], {1, 0, 0}, {0, 2, 0});
}

TEST(BoneTrack, ASingleKeyHoldsAtEveryTime)
{
    const AnimationClip clip = LoadClip("Single.zrv", {{Key(5, {1, 2, 3})}});
    // Before, on and after the only key. No blending is involved, so the matrix is compared as a
    // whole and without a tolerance.
    for (float time : {-1.0f, 5.0f, 100.0f})
    {
        std::vector<Matrix4> locals(1, Sentinel());
        clip.Interpolate(time, locals);
        EXPECT_EQ(locals[0], Matrix4::Translate(1, 2, 3)) << time;
    }
    EXPECT_EQ(clip.GetStartTime(), 5.0f);
    EXPECT_EQ(clip.GetEndTime(), 5.0f);
}

TEST(BoneTrack, NoSegmentHoldingTheTimeLeavesTheMatrix)
{
    // A NaN key time would break every comparison of the inner segments: such a file is
    // refused now (it used to load and leave the matrix as it was).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string bytes = AnimationBytes({{Key(0, {1, 0, 0}), Key(1, {2, 0, 0}), Key(2, {3, 0, 0})}});
    // The searched text is 8 bytes long, so this is the offset of the first key's bytes.
    const size_t firstKey = bytes.find("Keys= 3\n") + 8;
    // A key takes 32 bytes and begins with its time, so this overwrites the time of the second
    // key. The copy is bytewise because the position in the string need not be aligned for a
    // float.
    std::memcpy(&bytes[firstKey + 32], &nan, sizeof nan);
    AnimationClip clip;
    // Captures the error output so that the refusal can be checked for the file's name; reading it
    // back below also ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(clip.LoadBoneAnimation(WriteTestFile("NanKey.zrv", bytes).c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NanKey.zrv"), std::string::npos);
    std::vector<Matrix4> locals(1, Sentinel());
    // A NaN time is neither before, after nor between keys.
    const AnimationClip ordered = LoadClip("Ordered.zrv", {{Key(0, {1, 0, 0}), Key(1, {2, 0, 0})}});
    // Comparisons with NaN are false, so neither the clamps nor the segment applies and the
    // sentinel stays in place.
    ordered.Interpolate(nan, locals);
    EXPECT_EQ(locals[0].Elements[15], 7.0f);
}

// One track block, written by hand: its header line, its 32-byte keys, one separator.
std::string TrackBlock(const std::vector<std::array<float, 8>>& keys)
{
    std::string bytes = "KeyFrames= " + std::to_string(keys.size()) + "\n";
    // The eight floats are time, translation x, y, z and rotation w, x, y, z, copied as raw bytes.
    // For instance {0.5, 1, 2, 3, 1, 0, 0, 0} is a key at time 0.5, at (1, 2, 3), without a turn.
    for (const auto& key : keys)
        bytes.append(reinterpret_cast<const char*>(key.data()), sizeof key);
    return bytes + "\n";
}

TEST(BoneTrack, TracksReadOneAfterTheOtherFromAnOpenStream)
{
    const std::string bytes = TrackBlock({{0.5f, 1, 2, 3, 1, 0, 0, 0}, {1.5f, 4, 5, 6, 1, 0, 0, 0}}) +
                              TrackBlock({{2.0f, 7, 8, 9, 1, 0, 0, 0}});
    std::ifstream stream(WriteTestFile("StreamTracks.zrv", bytes), std::ios::binary);
    ZRV_CORE::BoneAnimation first, second, third;
    // A load must stop just past its own block's separator, or the next one would not begin at a
    // header line. The asserts end the test before an empty key list could be indexed.
    ASSERT_TRUE(first.LoadKeyFrames(stream));
    ASSERT_TRUE(second.LoadKeyFrames(stream));
    ASSERT_EQ(first.GetKeys().size(), 2u);
    EXPECT_EQ(first.GetStartTime(), 0.5f);
    EXPECT_EQ(first.GetEndTime(), 1.5f);
    EXPECT_EQ(first.GetKeys()[1].Translation.z, 6.0f);
    ASSERT_EQ(second.GetKeys().size(), 1u);
    EXPECT_EQ(second.GetKeys()[0].Translation.x, 7.0f);
    // Nothing is left: the third block is refused and its track stays empty.
    EXPECT_FALSE(third.LoadKeyFrames(stream));
    EXPECT_TRUE(third.GetKeys().empty());
}

TEST(BoneTrack, AStreamBlockCutShortIsRefusedAndLeavesTheTrack)
{
    std::string bytes = TrackBlock({{0.5f, 1, 2, 3, 1, 0, 0, 0}, {1.5f, 4, 5, 6, 1, 0, 0, 0}});
    // Removes the separator and the last 9 bytes of the second key, which leaves 23 of its 32
    // bytes although the header still promises two keys.
    bytes.resize(bytes.size() - 10);
    const std::string whole = TrackBlock({{3.0f, 0, 0, 0, 1, 0, 0, 0}});
    // A count far past the bytes that follow is refused before it is allocated.
    const std::string huge = "KeyFrames= 4000000000\n" + std::string(64, '\0');
    for (const std::string& cut : {bytes, huge})
    {
        // Both files begin with a complete block, so the stream and the track are in a good state
        // when the damaged block is reached.
        std::ifstream stream(WriteTestFile("StreamTrackCut.zrv", whole + cut), std::ios::binary);
        ZRV_CORE::BoneAnimation track;
        ASSERT_TRUE(track.LoadKeyFrames(stream));
        // The second load uses the same track object. Its refusal must leave the key from the
        // first load, at time 3, and must not leave a partly filled list.
        EXPECT_FALSE(track.LoadKeyFrames(stream));
        ASSERT_EQ(track.GetKeys().size(), 1u);
        EXPECT_EQ(track.GetStartTime(), 3.0f);
    }
}

TEST(AnimationClipTracks, InterpolateWritesNoMoreThanTheTracksTheCountAndTheVectorAllow)
{
    // The generated three-track clip: track 0 at the origin, tracks 1 and 2 at y = 1.
    AnimationClip clip;
    ASSERT_TRUE(clip.LoadBoneAnimation((std::string(k_FixtureFolder) + "ThreeTrack_Animation.zrv").c_str()));
    ASSERT_EQ(clip.GetTrackCount(), 3u);
    // The number written is the smallest of the track count (3), the vector's size and the count
    // if one is passed, with a negative count taken as zero. So count 9 into five matrices writes
    // 3, and count 3 into one matrix writes 1.
    struct Case
    {
        const char* name;
        bool withCount;
        int count;
        size_t size;
        size_t written;
    } cases[] = {
        {"AllTracksIntoFive", false, 0, 5, 3}, {"AllTracksIntoTwo", false, 0, 2, 2},
        {"CountZero", true, 0, 5, 0},          {"CountNegative", true, -4, 5, 0},
        {"CountTwo", true, 2, 5, 2},           {"CountPastTheTracks", true, 9, 5, 3},
        {"CountPastTheVector", true, 3, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Matrix4> locals(c.size, Sentinel());
        if (c.withCount)
            clip.Interpolate(0.5f, c.count, locals);
        else
            clip.Interpolate(0.5f, locals);
        // Interpolate fills the vector it is given and does not resize it; matrices past the
        // written ones must still hold the 7.
        ASSERT_EQ(locals.size(), c.size);
        for (size_t i = 0; i < c.size; ++i)
            EXPECT_EQ(locals[i].Elements[15], i < c.written ? 1.0f : 7.0f) << i;
        // Track 1 can be looked at only if at least two matrices were written.
        if (c.written > 1)
        {
            EXPECT_EQ(locals[1], Matrix4::Translate(0, 1, 0));
        }
    }
    EXPECT_EQ(clip.GetStartTime(), 0.0f);
    EXPECT_EQ(clip.GetEndTime(), 1.0f);
}

TEST(SkeletonFile, BonesKeepNamesParentsAndNameLookupIsCaseSensitive)
{
    Skeleton skeleton;
    ASSERT_TRUE(skeleton.LoadSkeleton((std::string(k_FixtureFolder) + "FiveBone_Skeleton.zrv").c_str()));
    ASSERT_EQ(skeleton.GetBoneCount(), 5);
    // The bones form one chain, so the parent is the previous index and the root has -1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(skeleton.GetBoneHierachy()[i].Parent, i - 1);
    EXPECT_EQ(skeleton.GetBoneIndex("Bone3"), 3);
    // Lookup needs the whole name in the same case; a different case, a mere prefix such as "Bone"
    // and a null pointer give -1.
    EXPECT_EQ(skeleton.GetBoneIndex("bone3"), -1);
    EXPECT_EQ(skeleton.GetBoneIndex("BONE3"), -1);
    EXPECT_EQ(skeleton.GetBoneIndex("Bone"), -1);
    EXPECT_EQ(skeleton.GetBoneIndex(nullptr), -1);
}

TEST(SkeletonPose, TwoBoneChainFixtureAtStartMiddleAndEnd)
{
    Skeleton skeleton;
    AnimationClip clip;
    ASSERT_TRUE(skeleton.LoadSkeleton((std::string(k_FixtureFolder) + "TwoBoneChain_Skeleton.zrv").c_str()));
    ASSERT_TRUE(clip.LoadBoneAnimation((std::string(k_FixtureFolder) + "TwoBoneChain_Animation.zrv").c_str()));
    // Bone 1 sits at y = 1 on the root and turns 0, 90 and 180 degrees about z at t = 0, 1, 2:
    // its point (1, 0, 0) lands at (1, 1), (0, 2) and (-1, 1).
    struct Case
    {
        float time;
        Vector3 tip;
    } cases[] = {{0.0f, {1, 1, 0}}, {0.5f, {k_Half, 1 + k_Half, 0}}, {1.0f, {0, 2, 0}}, {2.0f, {-1, 1, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        // Starts empty: the call itself sizes the vector to one matrix per bone.
        std::vector<Matrix4> matrices;
        skeleton.ComputeSkinningMatrices(clip, c.time, matrices);
        ASSERT_EQ(matrices.size(), 2u);
        // The root does not move at the tested times, so what bone 1 does comes from its own
        // track. At t = 0.5 that is 45 degrees, half way to the key at t = 1.
        EXPECT_EQ(matrices[0], Matrix4());
        ExpectMaps(matrices[1], {1, 0, 0}, c.tip);
    }
}

TEST(SkeletonPose, OffsetsApplyFirstAndParentsChainInIndexOrder)
{
    // Chain 0 -> 1 -> 2, each local a translation; bone 2 also has an offset of a quarter turn then +x.
    std::vector<Gen::Bone> bones(3);
    for (int i = 0; i < 3; ++i)
    {
        // Gives parents -1, 0 and 1. A parent comes before its child, so its matrix is ready when
        // the child needs it.
        bones[i].parent = i - 1;
        bones[i].name = "B" + std::to_string(i);
    }
    bones[2].offsetTranslation = {1, 0, 0};
    bones[2].offsetRotation = {k_Half, 0, 0, k_Half};
    const Skeleton skeleton = LoadSkeleton("Offsets_Skeleton.zrv", bones);
    // One track per bone in bone order, each with a single key, so the pose does not depend on the
    // time.
    const AnimationClip clip =
        LoadClip("Offsets_Animation.zrv", {{Key(0, {0, 0, 5})}, {Key(0, {0, 2, 0})}, {Key(0, {0, 0, 3})}});
    std::vector<Matrix4> matrices;
    skeleton.ComputeSkinningMatrices(clip, 0.0f, matrices);
    ASSERT_EQ(matrices.size(), 3u);
    // Bone 1 moves by its own 2 in y and then by its parent's 5 in z.
    ExpectMaps(matrices[1], {0, 0, 0}, {0, 2, 5});
    // (1, 0, 0) turns to (0, 1, 0), moves by the offset to (1, 1, 0), then by 3 z, 2 y and 5 z.
    ExpectMaps(matrices[2], {1, 0, 0}, {1, 3, 8});

    // Only bones 0 to 1 asked for.
    std::vector<Matrix4> firstTwo;
    // The last argument is the index of the last bone wanted, inclusive, so 1 gives two matrices.
    // They equal those of the full pose because a bone depends only on itself and its ancestors.
    skeleton.ComputeSkinningMatrices(clip, 0.0f, firstTwo, 1);
    ASSERT_EQ(firstTwo.size(), 2u);
    EXPECT_EQ(firstTwo[1], matrices[1]);
}

TEST(SkeletonPose, BonesWithoutTracksOrParentsKeepTheIdentity)
{
    // Bone 1 has no parent (a second root), bone 2 hangs on bone 0; the clip has one track.
    std::vector<Gen::Bone> bones(3);
    bones[0].name = "Root";
    bones[1].name = "SecondRoot";
    bones[2].name = "Child";
    bones[2].parent = 0;
    const Skeleton skeleton = LoadSkeleton("Roots_Skeleton.zrv", bones);
    const AnimationClip clip = LoadClip("Roots_Animation.zrv", {{Key(0, {4, 0, 0})}});
    std::vector<Matrix4> matrices;
    skeleton.ComputeSkinningMatrices(clip, 0.0f, matrices);
    ASSERT_EQ(matrices.size(), 3u);
    EXPECT_EQ(matrices[0], Matrix4::Translate(4, 0, 0));
    EXPECT_EQ(matrices[1], Matrix4());
    // Bone 2 has no track, so its local matrix is the identity and it ends up exactly where its
    // parent's track puts bone 0.
    EXPECT_EQ(matrices[2], Matrix4::Translate(4, 0, 0));
}
}
