/*
 * Builds an eight-legged rig from formulas: skeleton, skinned mesh and four clips, each turned
 * into file bytes in memory. SpiderBotBones fixes the bone order, and the mesh and the clips reach
 * their bones by matching index arithmetic, so these must change together. The legs differ only in
 * heading: one set of measurements is turned to each heading, and a leg is raised about an axis
 * square to it. SpiderBotFiles runs all the builders and throws if a writer fails.
 */
#include "SpiderBotRig.h"

#include "Shapes.h"

#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr float k_Pi = 3.14159265358979f;
constexpr float k_HipRadius = 0.45f;
constexpr Float3 k_Knee{0.6f, 0.35f, 0.0f};  // from the hip, along the leg's heading
constexpr Float3 k_Foot{0.45f, -1.25f, 0.0f}; // from the knee
// Height of the body over the root. At zero the feet end at y = 0.35 - 1.25 = -0.9, below the
// model's origin.
constexpr float k_Up = 0.0f;

// The half step of 22.5 degrees keeps every leg off the x and z axes: leg 0 points at 22.5, leg 1
// at 67.5, leg 7 at 337.5.
float LegHeading(size_t leg) { return k_Pi / 8.0f + float(leg) * k_Pi / 4.0f; }
// Turns an offset to the leg's heading: x becomes the distance outwards, y stays the height. The z
// of v is dropped, so offsets must lie in the leg's vertical plane.
Float3 Along(size_t leg, const Float3& v)
{
    const float a = LegHeading(leg);
    return {v[0] * std::cos(a), v[1], v[0] * std::sin(a)};
}
// Turning about this axis by a positive angle lifts the leg's end.
Float3 LiftAxis(size_t leg) { return {-std::sin(LegHeading(leg)), 0.0f, std::cos(LegHeading(leg))}; }
// Must match the push order in SpiderBotBones: Root 0, Body 1, then a pair for each leg, up to 16
// and 17 for leg 7.
uint32_t Upper(size_t leg) { return uint32_t(2 + 2 * leg); }
uint32_t Lower(size_t leg) { return uint32_t(3 + 2 * leg); }
float Radians(float degrees) { return degrees * k_Pi / 180.0f; }

Float4 Lift(size_t leg, float degrees) { return AxisAngle(LiftAxis(leg), Radians(degrees)); }

std::string Bytes(bool (*writer)(const std::vector<Track>&, std::string&, std::string&), const std::vector<Track>& clip)
{
    std::string bytes, error;
    if (!writer(clip, bytes, error))
        throw std::logic_error("spider bot: " + error);
    return bytes;
}
}

std::vector<Bone> SpiderBotBones()
{
    std::vector<Bone> bones;
    bones.push_back({-1, "Root", {0, 0, 0}});
    bones.push_back({0, "Body", {0, k_Up, 0}});
    for (size_t leg = 0; leg < k_SpiderBotLegs; ++leg)
    {
        const std::string name = "Leg" + std::to_string(leg);
        bones.push_back({1, name + "Upper", Along(leg, {k_HipRadius, 0, 0})});
        bones.push_back({int32_t(Upper(leg)), name + "Lower", Along(leg, k_Knee)});
    }
    return BindBones(bones);
}

SkinnedModel SpiderBotModel()
{
    const std::vector<Bone> bones = SpiderBotBones();
    const std::vector<Float3> at = BindPositions(bones);
    Material material = DefaultMaterial("SpiderBot");
    material.diffuse = {0.35f, 0.37f, 0.4f};
    const StaticModel cube = MakeCube(1.0f, material);

    std::vector<RigPart> parts;
    parts.push_back({ScaledAt(MakeSphere(0.6f, 10, 16, material), {1.0f, 0.55f, 1.0f}, at[1]), 1});
    // The eye ring on top: a smaller dome the body carries.
    parts.push_back({ScaledAt(MakeSphere(0.25f, 6, 12, material), {1.0f, 0.8f, 1.0f}, {0, at[1][1] + 0.3f, 0}), 1});
    for (size_t leg = 0; leg < k_SpiderBotLegs; ++leg)
    {
        const Float3 hip = at[Upper(leg)], knee = at[Lower(leg)];
        // The foot is not a bone, just the far end of the lower beam, 0.45 + 0.6 + 0.45 = 1.5 out
        // from the body's axis.
        const Float3 step = Along(leg, k_Foot);
        const Float3 foot{knee[0] + step[0], knee[1] + step[1], knee[2] + step[2]};
        parts.push_back({Beam(cube, hip, knee, 0.14f), Upper(leg)});
        parts.push_back({Beam(cube, knee, foot, 0.1f), Lower(leg)});
    }
    return BuildRigModel(parts, bones.size(), material);
}

std::vector<Track> SpiderBotTestClip()
{
    const float t = k_SpiderBotTestSeconds;
    return BuildClip(SpiderBotBones(), t, {{1, {{0, {0, 0, 0}}, {t / 2, {0, 0.08f, 0}}, {t, {0, 0, 0}}}}});
}

std::vector<Track> SpiderBotAwakenClip()
{
    const float t = k_SpiderBotAwakenSeconds;
    std::vector<RigMotion> motions{{1, {{0, {0, -0.3f, 0}}, {0.7f * t, {0, 0.05f, 0}}, {t, {0, 0, 0}}}}};
    // Folded: the upper leg points up over the body, the lower one hangs back in.
    for (size_t leg = 0; leg < k_SpiderBotLegs; ++leg)
    {
        // Both parts turn about the same axis and the lower one hangs from the upper, so their
        // angles add: at the start the lower part stands 60 - 130 = -70 degrees from its bind
        // direction. At 0.7 s both overshoot slightly, then settle into the bind pose.
        motions.push_back({Upper(leg), {{0, {}, Lift(leg, 60)}, {0.7f * t, {}, Lift(leg, -8)}, {t, {}, Lift(leg, 0)}}});
        motions.push_back({Lower(leg), {{0, {}, Lift(leg, -130)}, {0.7f * t, {}, Lift(leg, 5)}, {t, {}, Lift(leg, 0)}}});
    }
    return BuildClip(SpiderBotBones(), t, motions);
}

std::vector<Track> SpiderBotRunClip()
{
    const float t = k_SpiderBotRunSeconds;
    std::vector<RigMotion> motions{
        {1, {{0, {}}, {t / 4, {0, 0.05f, 0}}, {t / 2, {}}, {3 * t / 4, {0, 0.05f, 0}}, {t, {}}}}};
    for (size_t leg = 0; leg < k_SpiderBotLegs; ++leg)
    {
        // Swing forward, lift while swinging back, in two groups half a step apart.
        const float sign = leg % 2 == 0 ? 1.0f : -1.0f;
        auto pose = [&](float swing, float lift) {
            return QuaternionProduct(AxisAngle({0, 1, 0}, Radians(sign * swing)), Lift(leg, lift));
        };
        // Even legs turn from +20 to -20 degrees in the first half, raised by 18 at 0.125 s. For
        // odd legs the sign flips the swing, so they make the same turn in the second half, raised
        // at 0.375 s. The last key repeats the first, which lets the clip loop without a jump.
        motions.push_back({Upper(leg),
                           {{0, {}, pose(20, 0)},
                            {t / 4, {}, pose(0, leg % 2 == 0 ? 18 : 0)},
                            {t / 2, {}, pose(-20, 0)},
                            {3 * t / 4, {}, pose(0, leg % 2 == 0 ? 0 : 18)},
                            {t, {}, pose(20, 0)}}});
    }
    return BuildClip(SpiderBotBones(), t, motions);
}

std::vector<Track> SpiderBotAttackClip()
{
    const float t = k_SpiderBotAttackSeconds;
    // The body dips at 0.1575 s while the legs rise, then jumps at 0.245 s as they strike 12
    // degrees below rest. Only upper parts get keys here.
    std::vector<RigMotion> motions{{1, {{0, {}}, {0.45f * t, {0, -0.2f, 0}}, {0.7f * t, {0, 0.15f, 0}}, {t, {}}}}};
    for (size_t leg = 0; leg < k_SpiderBotLegs; ++leg)
        motions.push_back(
            {Upper(leg), {{0, {}, Lift(leg, 0)}, {0.45f * t, {}, Lift(leg, 35)}, {0.7f * t, {}, Lift(leg, -12)}, {t, {}, Lift(leg, 0)}}});
    return BuildClip(SpiderBotBones(), t, motions);
}

std::vector<GeneratedFile> SpiderBotFiles()
{
    std::string model, skeleton, error;
    if (!WriteSkinnedModel(SpiderBotModel(), model, error) || !WriteSkeleton(SpiderBotBones(), skeleton, error))
        throw std::logic_error("spider bot: " + error);
    return {
        {"models/SpiderBot.zrv", model},
        {"skeletons/SpiderBot_Skeleton.zrv", skeleton},
        {"animations/Anim_SpiderBot_Test.zrv", Bytes(WriteAnimation, SpiderBotTestClip())},
        {"animations/Anim_SpiderBot_Awaken.zrv", Bytes(WriteAnimation, SpiderBotAwakenClip())},
        {"animations/Anim_SpiderBot_Run.zrv", Bytes(WriteAnimation, SpiderBotRunClip())},
        {"animations/Anim_SpiderBot_Attack.zrv", Bytes(WriteAnimation, SpiderBotAttackClip())},
    };
}
}
