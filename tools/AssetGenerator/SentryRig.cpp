/*
 * Builds the sentry's skeleton, two-material skinned mesh, debris shard and clips, and gathers
 * them as named files. The bone list is the common source: parts are placed at its bind positions
 * and clips are keyed as offsets from it, so moving a bone shifts mesh and animation together.
 * Inner key times are fractions of the clip's duration, so a clip can be lengthened without
 * retiming its keys.
 */
#include "SentryRig.h"

#include "Shapes.h"

#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr float k_Pi = 3.14159265358979f;
// Positions in the SentryBones list; reordering that list means changing these numbers and its
// parent entries too.
constexpr uint32_t k_Core = 1, k_Cap = 2, k_Arm = 3;
constexpr float k_CoreHeight = 1.5f;
// The arm's pivot at the core's centre; the plate hangs this far out.
constexpr float k_PlateReach = 1.4f;

float Radians(float degrees) { return degrees * k_Pi / 180.0f; }
// About x: a positive angle swings the arm's low end (-y) toward +z, the front.
Float4 Pitch(float degrees) { return AxisAngle({1, 0, 0}, Radians(degrees)); }
Float4 Yaw(float degrees) { return AxisAngle({0, 1, 0}, Radians(degrees)); }

// Two rig models, one material each, as one model of two subsets.
SkinnedModel Joined(SkinnedModel first, const SkinnedModel& second)
{
    // Taken before the insert, since it marks where the second mesh begins. The material number 1
    // below relies on the first model having exactly one material.
    const uint32_t start = uint32_t(first.vertices.size());
    first.vertices.insert(first.vertices.end(), second.vertices.begin(), second.vertices.end());
    first.materials.push_back(second.materials.front());
    first.subsets.push_back({1, start, uint32_t(second.vertices.size())});
    return first;
}

std::vector<Track> Clip(float duration, const std::vector<RigMotion>& motions)
{
    return BuildClip(SentryBones(), duration, motions);
}

std::string Bytes(const std::vector<Track>& clip)
{
    std::string bytes, error;
    if (!WriteAnimation(clip, bytes, error))
        throw std::logic_error("sentry: " + error);
    return bytes;
}
}

std::vector<Bone> SentryBones()
{
    // The cap hangs off the core, so its bind height is 1.5 + 0.55 = 2.05 and it follows the
    // core's motion.
    return BindBones({{-1, "Root", {0, 0, 0}},
                      {0, "Core", {0, k_CoreHeight, 0}},
                      {1, "Cap", {0, 0.55f, 0}},
                      {1, "ShieldArm", {0, 0, 0}}});
}

SkinnedModel SentryModel()
{
    const std::vector<Float3> at = BindPositions(SentryBones());
    Material body = DefaultMaterial("Sentry");
    body.diffuse = {0.3f, 0.32f, 0.36f};
    Material shield = DefaultMaterial("Shield");
    shield.diffuse = {0.2f, 0.5f, 0.9f};
    shield.emissive = {0.2f, 0.6f, 1.0f};
    shield.opacity = 0.8f;
    const StaticModel cube = MakeCube(1.0f, body);

    const Float3 core = at[k_Core];
    const Float3 plateAt{core[0], core[1] - k_PlateReach, core[2]};
    std::vector<RigPart> frame{
        {ScaledAt(MakeSphere(0.7f, 10, 16, body), {1.0f, 1.0f, 1.0f}, core), k_Core},
        {ScaledAt(MakeSphere(0.55f, 6, 14, body), {1.0f, 0.45f, 1.0f}, at[k_Cap]), k_Cap},
        {Beam(cube, core, plateAt, 0.12f), k_Arm},
    };
    // The plate: three tilted slats, a shallow curve facing +z once the arm is up.
    std::vector<RigPart> plate;
    // The slats are 0.55 wide and 0.55 apart, so their sides meet. The i * i term lifts both outer
    // ones by 0.12, one slat thickness: the middle sits at y = 0.1, the others at 0.22.
    for (int i = -1; i <= 1; ++i)
    {
        const float x = 0.55f * float(i);
        plate.push_back({ScaledAt(MakeCube(1.0f, shield), {0.55f, 0.12f, 1.2f},
                                  {plateAt[0] + x, plateAt[1] + 0.12f * float(i * i), plateAt[2]}),
                         k_Arm});
    }
    return Joined(BuildRigModel(frame, 4, body), BuildRigModel(plate, 4, shield));
}

StaticModel ShieldAttackDebrisModel()
{
    Material material = DefaultMaterial("ShieldAttackDebris");
    material.diffuse = {0.3f, 0.6f, 1.0f};
    material.emissive = {0.3f, 0.7f, 1.0f};
    return ScaledAt(MakeCube(1.0f, material), {0.6f, 0.9f, 0.08f}, {0, 0, 0});
}

std::vector<GeneratedFile> SentryFiles()
{
    // Folded: the core rests low with the cap shut and the plate tucked behind.
    const float a = k_SentryAwakenSeconds;
    // Core and cap offsets add up through the parent link: at time 0 the core is at 1.5 - 1.0 =
    // 0.5 and the cap at 0.5 + 0.55 - 0.25 = 0.8. At 0.9 s the core overshoots to 1.65 before
    // settling.
    const auto awaken = Clip(a, {{k_Core, {{0, {0, -1.0f, 0}}, {0.6f * a, {0, 0.15f, 0}}, {a, {}}}},
                                 {k_Cap, {{0, {0, -0.25f, 0}}, {0.6f * a, {}}, {a, {}}}},
                                 {k_Arm, {{0, {}, Pitch(-40)}, {a, {}, Pitch(0)}}}});
    const float i = k_SentryIdleSeconds;
    // Yaw(360) is the same orientation as Yaw(0), so the end meets the start; the key at 180 is
    // what makes the cap turn in between.
    const auto idle = Clip(i, {{k_Core, {{0, {}}, {i / 2, {0, 0.15f, 0}}, {i, {}}}},
                               {k_Cap, {{0, {}, Yaw(0)}, {i / 2, {}, Yaw(180)}, {i, {}, Yaw(360)}}}});
    const float p = k_SentryProximitySeconds;
    // The core sinks to 1.1 by 1.2 s, shoots up to 2.0 by 1.35 s and is back at 1.5 when the clip
    // ends.
    const auto proximity = Clip(p, {{k_Core, {{0, {}}, {0.8f * p, {0, -0.4f, 0}}, {0.9f * p, {0, 0.5f, 0}}, {p, {}}}},
                                    {k_Cap, {{0, {}}, {0.8f * p, {0, 0.3f, 0}}, {p, {}}}}});
    // The plate swings from below the core to stand upright in front of it.
    const float s = k_SentryShieldSeconds;
    const auto shield = Clip(s, {{k_Arm, {{0, {}, Pitch(0)}, {0.7f * s, {}, Pitch(100)}, {s, {}, Pitch(90)}}}});
    const float d = k_SentryTakeDamageSeconds;
    const auto damage = Clip(d, {{k_Core, {{0, {}}, {0.3f * d, {0, 0.1f, -0.4f}, Pitch(-15)}, {d, {}}}}});

    std::string model, skeleton, debris, error;
    if (!WriteSkinnedModel(SentryModel(), model, error) || !WriteSkeleton(SentryBones(), skeleton, error) ||
        !WriteStaticModel(ShieldAttackDebrisModel(), debris, error))
        throw std::logic_error("sentry: " + error);
    return {
        {"models/Sentry.zrv", model},
        {"skeletons/Sentry_Skeleton.zrv", skeleton},
        {"animations/Anim_Sentry_AwakenExtended.zrv", Bytes(awaken)},
        {"animations/Anim_Sentry_Idle.zrv", Bytes(idle)},
        {"animations/Anim_Sentry_ProximityAttack.zrv", Bytes(proximity)},
        {"animations/Anim_Sentry_Shield.zrv", Bytes(shield)},
        {"animations/Anim_Sentry_TakeDamage.zrv", Bytes(damage)},
        {"models/Mesh_ShieldAttackDebris.zrv", debris},
    };
}
}
