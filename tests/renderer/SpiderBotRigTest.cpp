// The rig builder and the spider bot's generated files, read back through the
// engine's skeleton and clip readers and posed.

#include "AssetFiles.h"

#include "Rig.h"
#include "Shapes.h"
#include "SpiderBotRig.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/Skeleton.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

using namespace RendererTest;
using ZRV_CORE::AnimationClip;
using ZRV_CORE::Skeleton;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Pi = 3.14159265358979f;

Skeleton ReadSkeleton(const std::vector<Gen::Bone>& bones)
{
    const std::string bytes = SkeletonBytes(bones);
    Skeleton skeleton;
    EXPECT_TRUE(skeleton.LoadSkeletonFromMemory(bytes.data(), bytes.size(), "rig skeleton"));
    return skeleton;
}

AnimationClip ReadClip(const std::vector<Gen::Track>& tracks)
{
    const std::string bytes = AnimationBytes(tracks);
    AnimationClip clip;
    EXPECT_TRUE(clip.LoadBoneAnimationFromMemory(bytes.data(), bytes.size(), "rig clip"));
    return clip;
}

Vector3 V(const Gen::Float3& f) { return {f[0], f[1], f[2]}; }

void ExpectNear(const Vector3& got, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// Root at (0, 1, 0) turned a quarter about +y (so its +x points to -z), a
// child one unit along the root's +x: the child sits at (0, 1, -1).
std::vector<Gen::Bone> TurnedPair()
{
    return Gen::BindBones({{-1, "Root", {0, 1, 0}, Gen::AxisAngle({0, 1, 0}, k_Pi / 2)}, {0, "Tip", {1, 0, 0}}});
}
}

TEST(RigBuilder, BindPoseDrawsTheMeshAsBuiltAndKeysTurnTheBoneAboutItsJoint)
{
    const std::vector<Gen::Bone> bones = TurnedPair();
    ExpectNear(V(Gen::BindPositions(bones)[1]), {0, 1, -1});
    const Skeleton skeleton = ReadSkeleton(bones);

    const std::vector<Gen::Track> tracks =
        Gen::BuildClip(bones, 1.0f, {{1, {{0.0f, {}, {1, 0, 0, 0}}, {1.0f, {}, Gen::AxisAngle({0, 0, 1}, k_Pi / 2)}}}});
    const AnimationClip clip = ReadClip(tracks);
    EXPECT_FLOAT_EQ(clip.GetEndTime(), 1.0f);

    std::vector<Matrix4> skin;
    skeleton.ComputeSkinningMatrices(clip, 0.0f, skin);
    ASSERT_EQ(skin.size(), 2u);
    // Bind pose: every point stays where the mesh put it.
    for (const Matrix4& m : skin)
    {
        ExpectNear(m * Vector3(0.3f, -2.0f, 5.0f), {0.3f, -2.0f, 5.0f});
        ExpectNear(m * Vector3(0, 1, -2), {0, 1, -2});
    }
    // A point one unit past the tip along the chain, (0, 1, -2): the tip's local
    // +z is world +x after the root's turn, so turning a quarter about it takes
    // the chain's direction (-z) to +y: the point ends at (0, 2, -1).
    skeleton.ComputeSkinningMatrices(clip, 1.0f, skin);
    ExpectNear(skin[1] * Vector3(0, 1, -2), {0, 2, -1});
    ExpectNear(skin[1] * Vector3(0, 1, -1), {0, 1, -1}); // the joint itself stays
    ExpectNear(skin[0] * Vector3(0, 1, -2), {0, 1, -2}); // the root has no motion

    // A key turns in the bone's own bind frame: a quarter about the root's
    // local +z takes its +x (world -z) to +y, so the tip's joint (0, 1, -1)
    // rises to (0, 2, 0).
    const AnimationClip turned =
        ReadClip(Gen::BuildClip(bones, 1.0f, {{0, {{0.0f}, {1.0f, {}, Gen::AxisAngle({0, 0, 1}, k_Pi / 2)}}}}));
    skeleton.ComputeSkinningMatrices(turned, 1.0f, skin);
    ExpectNear(skin[0] * Vector3(0, 1, -1), {0, 2, 0});
    ExpectNear(skin[1] * Vector3(0, 1, -1), {0, 2, 0});
}

TEST(RigBuilder, PartsAreBoundRigidlyToTheirBone)
{
    const Gen::Material material = Gen::DefaultMaterial("Rig");
    const Gen::StaticModel cube = Gen::MakeCube(1.0f, material);
    const Gen::SkinnedModel model =
        Gen::BuildRigModel({{cube, 0}, {Gen::Beam(cube, {0, 0, 0}, {0, 0, 3}, 0.2f), 1}}, 2, material);
    ASSERT_EQ(model.vertices.size(), 2 * cube.vertices.size());
    ASSERT_EQ(model.subsets.size(), 1u);
    EXPECT_EQ(model.subsets[0].vertexCount, model.vertices.size());
    float farthest = 0, widest = 0;
    for (size_t i = 0; i < model.vertices.size(); ++i)
    {
        const auto& v = model.vertices[i];
        EXPECT_EQ(v.bones[0], i < cube.vertices.size() ? 0u : 1u);
        EXPECT_FLOAT_EQ(v.weights[0], 1.0f);
        if (i >= cube.vertices.size())
        {
            farthest = std::max(farthest, v.base.position[2]);
            widest = std::max(widest, std::fabs(v.base.position[0]));
        }
    }
    // The beam runs from z = 0 to 3 with a 0.2 cross-section.
    EXPECT_NEAR(farthest, 3.0f, 1e-5f);
    EXPECT_NEAR(widest, 0.1f, 1e-5f);
    EXPECT_FALSE(SkinnedModelBytes(model).empty());
}

TEST(RigBuilder, RefusesWhatTheFilesCannotHold)
{
    const std::vector<Gen::Bone> bones = TurnedPair();
    const Gen::RigKey start{0.0f}, end{1.0f}, middle{0.5f};
    struct Case
    {
        const char* what;
        std::vector<Gen::RigMotion> motions;
        float duration;
    };
    const std::vector<Case> cases{
        {"unknown bone", {{2, {start, end}}}, 1.0f},
        {"bone moved twice", {{1, {start, end}}, {1, {start, end}}}, 1.0f},
        {"no key at the start", {{1, {middle, end}}}, 1.0f},
        {"no key at the end", {{1, {start, middle}}}, 1.0f},
        {"keys out of order", {{1, {start, end, middle, end}}}, 1.0f},
        {"a single key", {{1, {start}}}, 1.0f},
        {"zero duration", {}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Gen::BuildClip(bones, c.duration, c.motions), std::logic_error) << c.what;
    EXPECT_THROW(Gen::BindBones({{-1, "A"}, {2, "B"}, {0, "C"}}), std::logic_error);
    EXPECT_THROW(Gen::BuildRigModel({{Gen::MakeCube(1, Gen::DefaultMaterial("x")), 2}}, 2, Gen::DefaultMaterial("x")),
                 std::logic_error);
}

TEST(SpiderBotFiles, EightLegsOfTwoBonesEachUnderTheBody)
{
    const std::vector<Gen::Bone> bones = Gen::SpiderBotBones();
    const Skeleton skeleton = ReadSkeleton(bones);
    ASSERT_EQ(skeleton.GetBoneCount(), 18);
    EXPECT_EQ(skeleton.GetBoneIndex("Body"), 1);
    for (int leg = 0; leg < 8; ++leg)
    {
        const std::string name = "Leg" + std::to_string(leg);
        EXPECT_EQ(skeleton.GetBoneIndex((name + "Upper").c_str()), 2 + 2 * leg);
        EXPECT_EQ(skeleton.GetBoneIndex((name + "Lower").c_str()), 3 + 2 * leg);
        EXPECT_EQ(bones[size_t(2 + 2 * leg)].parent, 1);
        EXPECT_EQ(bones[size_t(3 + 2 * leg)].parent, 2 + 2 * leg);
    }

    // Every leg bone carries vertices; the lower parts reach farther out than
    // the upper ones and down below the body, one foot per eighth of a turn.
    const Gen::SkinnedModel model = Gen::SpiderBotModel();
    std::map<uint32_t, int> count;
    std::map<uint32_t, Gen::Float3> farthest;
    for (const auto& v : model.vertices)
    {
        ASSERT_LT(v.bones[0], 18u);
        ++count[v.bones[0]];
        const auto& p = v.base.position;
        Gen::Float3& best = farthest[v.bones[0]];
        if (p[0] * p[0] + p[2] * p[2] > best[0] * best[0] + best[2] * best[2])
            best = p;
    }
    EXPECT_EQ(count.count(0), 0u);
    std::set<int> footSectors;
    for (uint32_t bone = 1; bone < 18; ++bone)
        EXPECT_GT(count[bone], 0) << bone;
    for (uint32_t leg = 0; leg < 8; ++leg)
    {
        const Gen::Float3 foot = farthest[3 + 2 * leg], knee = farthest[2 + 2 * leg];
        EXPECT_GT(std::hypot(foot[0], foot[2]), std::hypot(knee[0], knee[2]));
        footSectors.insert(int(std::floor((std::atan2(foot[2], foot[0]) + k_Pi) / (k_Pi / 4))));
    }
    EXPECT_EQ(footSectors.size(), 8u);
    EXPECT_FALSE(SkinnedModelBytes(model).empty());
}

TEST(SpiderBotFiles, ClipsLastTheirTimesAndStartFromTheBindPose)
{
    const std::vector<Gen::Bone> bones = Gen::SpiderBotBones();
    const Skeleton skeleton = ReadSkeleton(bones);
    struct Case
    {
        const char* name;
        std::vector<Gen::Track> tracks;
        float seconds;
        bool loops; // ends where it starts
    };
    const std::vector<Case> cases{
        {"Test", Gen::SpiderBotTestClip(), 2.0f, true},
        {"Awaken", Gen::SpiderBotAwakenClip(), 1.0f, false},
        {"Run", Gen::SpiderBotRunClip(), 0.5f, true},
        {"Attack", Gen::SpiderBotAttackClip(), 0.35f, true},
    };
    const std::vector<Gen::Float3> joints = Gen::BindPositions(bones);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AnimationClip clip = ReadClip(c.tracks);
        EXPECT_EQ(clip.GetTrackCount(), 18u);
        EXPECT_FLOAT_EQ(clip.GetStartTime(), 0.0f);
        EXPECT_FLOAT_EQ(clip.GetEndTime(), c.seconds);
        std::vector<Matrix4> first, last, middle;
        skeleton.ComputeSkinningMatrices(clip, 0.0f, first);
        skeleton.ComputeSkinningMatrices(clip, c.seconds, last);
        skeleton.ComputeSkinningMatrices(clip, c.seconds * 0.45f, middle);
        bool moves = false;
        for (size_t bone = 0; bone < 18; ++bone)
        {
            const Vector3 probe = V(joints[bone]) + Vector3(0.5f, -0.5f, 0.25f);
            if (c.loops)
                ExpectNear(first[bone] * probe, last[bone] * probe);
            else
                ExpectNear(last[bone] * probe, probe); // ends in the bind pose the run starts from
            const Vector3 d = middle[bone] * probe - first[bone] * probe;
            moves = moves || d.Length() > 0.02f;
        }
        EXPECT_TRUE(moves);
    }
    // Awaken starts folded: every foot is higher than in the bind pose.
    const AnimationClip awaken = ReadClip(Gen::SpiderBotAwakenClip());
    std::vector<Matrix4> folded;
    skeleton.ComputeSkinningMatrices(awaken, 0.0f, folded);
    for (size_t leg = 0; leg < 8; ++leg)
    {
        const Vector3 knee = V(joints[3 + 2 * leg]);
        const Vector3 foot = knee + Vector3(knee.x, 0, knee.z).Normalized() * 0.45f + Vector3(0, -1.25f, 0);
        EXPECT_GT((folded[3 + 2 * leg] * foot).y, foot.y + 0.3f) << leg;
    }
}
