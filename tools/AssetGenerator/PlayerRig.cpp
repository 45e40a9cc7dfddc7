/*
 * Defines the player's skeleton, a body of boxes and a sphere fixed to its bones, seven animation
 * clips and a separate lock-on ring. PlayerBones is the common source: the model places its limbs
 * at the bind positions, the clips are built on the same bones, and the skeleton file is written
 * from them, so moving a joint there carries through to all three. The motion functions return
 * keys per bone for a given clip length, and PlayerClipTracks picks one by clip index. PlayerFiles
 * writes everything and throws on the first failure.
 */
#include "PlayerRig.h"

#include "Shapes.h"

#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr float k_Pi = 3.14159265358979f;
constexpr float k_ShoulderX = 0.19f;
constexpr float k_HipX = 0.08f;

float Radians(float degrees) { return degrees * k_Pi / 180.0f; }
// Positive pitch swings a limb hanging down towards -z (back); the body's top leans to +z.
Float4 Pitch(float degrees) { return AxisAngle({1, 0, 0}, Radians(degrees)); }
// Positive roll swings a hanging limb towards +x, so outward is negative for the left arm and
// positive for the right.
Float4 Roll(float degrees) { return AxisAngle({0, 0, 1}, Radians(degrees)); }
Float4 Yaw(float degrees) { return AxisAngle({0, 1, 0}, Radians(degrees)); }

RigKey Turn(float time, const Float4& rotation) { return {time, {}, rotation}; }
// The default rotation is the identity quaternion, with w first.
RigKey Shift(float time, const Float3& translation, const Float4& rotation = {1, 0, 0, 0})
{
    return {time, translation, rotation};
}

// A limb swinging through pitches at evenly spaced times, the last at `seconds`.
RigMotion Swing(uint32_t bone, float seconds, const std::vector<float>& pitches)
{
    // Needs at least two pitches, because the times are divided by their count less one. Five
    // pitches fall on quarters of the clip, four on thirds.
    RigMotion motion{bone, {}};
    for (size_t k = 0; k < pitches.size(); ++k)
        motion.keys.push_back(Turn(seconds * float(k) / float(pitches.size() - 1), Pitch(pitches[k])));
    return motion;
}

// The stride of walking and running: legs and arms in opposition, knees
// bending as the leg passes under the body, the hips bobbing twice.
std::vector<RigMotion> Stride(float seconds, float legSwing, float kneeBend, float armSwing, float bob, float lean)
{
    const float t = seconds;
    // First and last keys match, so the clip can loop without a jump. The right leg and knee run
    // the left one's keys half a cycle later, and an arm swings against the leg on its own side.
    // The hips are highest at t / 4 and 3t / 4, when both upper legs hang straight down.
    std::vector<RigMotion> motions{
        {pb_Hips,
         {Shift(0, {}), Shift(t / 4, {0, bob, 0}), Shift(t / 2, {}), Shift(3 * t / 4, {0, bob, 0}), Shift(t, {})}},
        {pb_Spine, {Turn(0, Pitch(lean)), Turn(t / 2, Pitch(lean * 0.8f)), Turn(t, Pitch(lean))}},
        Swing(pb_UpperLegLeft, t, {-legSwing, 0, legSwing, 0, -legSwing}),
        Swing(pb_UpperLegRight, t, {legSwing, 0, -legSwing, 0, legSwing}),
        // The knee bends back (positive pitch) while its leg swings forward under the body.
        Swing(pb_LowerLegLeft, t, {0, 0, kneeBend, kneeBend * 0.5f, 0}),
        Swing(pb_LowerLegRight, t, {kneeBend, kneeBend * 0.5f, 0, 0, kneeBend}),
        Swing(pb_UpperArmLeft, t, {armSwing, 0, -armSwing, 0, armSwing}),
        Swing(pb_UpperArmRight, t, {-armSwing, 0, armSwing, 0, -armSwing}),
    };
    return motions;
}

std::vector<RigMotion> IdleMotions(float t)
{
    // A slow sink and lean that returns to its starting pose, so it loops. The arms stay at least
    // 4 degrees out from the body throughout.
    return {
        {pb_Hips, {Shift(0, {}), Shift(t / 2, {0, -0.006f, 0}), Shift(t, {})}},
        {pb_Spine, {Turn(0, Pitch(0)), Turn(t / 2, Pitch(6)), Turn(t, Pitch(0))}},
        {pb_UpperArmLeft, {Turn(0, Roll(-4)), Turn(t / 2, Roll(-7)), Turn(t, Roll(-4))}},
        {pb_UpperArmRight, {Turn(0, Roll(4)), Turn(t / 2, Roll(7)), Turn(t, Roll(4))}},
    };
}

// Down and forward flat with the arms stretched ahead, then back up.
std::vector<RigMotion> DiveMotions(float t)
{
    // Tipping the root lays the whole body over, and the limb pitches add to that: arms at -170
    // are nearly overhead on the body, which points them ahead once it is tipped by 75 degrees.
    // All bones return to rest at the end.
    return {
        {pb_Root, {Shift(0, {}), Shift(0.35f * t, {0, -0.25f, 0.2f}, Pitch(75)), Shift(0.7f * t, {0, -0.2f, 0.3f}, Pitch(70)),
                   Shift(t, {})}},
        Swing(pb_UpperArmLeft, t, {0, -170, -160, 0}),
        Swing(pb_UpperArmRight, t, {0, -170, -160, 0}),
        Swing(pb_UpperLegLeft, t, {0, 15, 10, 0}),
        Swing(pb_UpperLegRight, t, {0, 20, 12, 0}),
    };
}

// The throwing (right) arm swings back and up and holds there.
std::vector<RigMotion> DrawMotions(float t)
{
    // The move is done at 0.6 t; after that the throwing arm only creeps on by 5 degrees in each
    // joint. The last keys are the drawn pose, not the rest pose.
    return {
        {pb_Spine, {Turn(0, Yaw(0)), Turn(0.6f * t, Yaw(-25)), Turn(t, Yaw(-25))}},
        {pb_UpperArmRight, {Turn(0, Pitch(0)), Turn(0.6f * t, Pitch(125)), Turn(t, Pitch(130))}},
        {pb_LowerArmRight, {Turn(0, Pitch(0)), Turn(0.6f * t, Pitch(-50)), Turn(t, Pitch(-55))}},
        {pb_UpperArmLeft, {Turn(0, Pitch(0)), Turn(0.6f * t, Pitch(-45)), Turn(t, Pitch(-45))}},
    };
}

// Both arms reach forward to catch the returning orb.
std::vector<RigMotion> RecallMotions(float t)
{
    // A pitch of -90 brings a hanging arm level and straight ahead. The reach is there at 0.4 t,
    // and the clip ends with the arms still out.
    return {
        {pb_UpperArmRight, {Turn(0, Pitch(0)), Turn(0.4f * t, Pitch(-90)), Turn(t, Pitch(-95))}},
        {pb_UpperArmLeft, {Turn(0, Pitch(0)), Turn(0.4f * t, Pitch(-75)), Turn(t, Pitch(-80))}},
        {pb_LowerArmRight, {Turn(0, Pitch(0)), Turn(0.4f * t, Pitch(-20)), Turn(t, Pitch(-20))}},
    };
}

// Arms rise out to the sides and the body lifts onto its toes.
std::vector<RigMotion> AscendMotions(float t)
{
    // The arms are level halfway and end 50 degrees above level. Negative pitch tips the head
    // back, and the clip ends in this raised pose.
    return {
        {pb_Hips, {Shift(0, {}), Shift(t / 2, {0, 0.06f, 0}), Shift(t, {0, 0.1f, 0})}},
        {pb_UpperArmLeft, {Turn(0, Roll(0)), Turn(t / 2, Roll(-90)), Turn(t, Roll(-140))}},
        {pb_UpperArmRight, {Turn(0, Roll(0)), Turn(t / 2, Roll(90)), Turn(t, Roll(140))}},
        {pb_Head, {Turn(0, Pitch(0)), Turn(t, Pitch(-25))}},
    };
}
}

std::vector<Bone> PlayerBones()
{
    // Entries are placed by bone index, so the order of these lines does not matter. Offsets are
    // relative to the parent: the knee lies at -0.02 - 0.05 - 0.21 = -0.28.
    std::vector<Bone> bones(pb_Count);
    bones[pb_Root] = {-1, "Root", {0, 0, 0}};
    bones[pb_Hips] = {pb_Root, "Hips", {0, -0.02f, 0}};
    bones[pb_Spine] = {pb_Hips, "Spine", {0, 0.05f, 0}};
    bones[pb_Head] = {pb_Spine, "Head", {0, 0.32f, 0}};
    bones[pb_UpperArmLeft] = {pb_Spine, "UpperArmLeft", {-k_ShoulderX, 0.28f, 0}};
    bones[pb_LowerArmLeft] = {pb_UpperArmLeft, "LowerArmLeft", {0, -0.17f, 0}};
    bones[pb_UpperArmRight] = {pb_Spine, "UpperArmRight", {k_ShoulderX, 0.28f, 0}};
    bones[pb_LowerArmRight] = {pb_UpperArmRight, "LowerArmRight", {0, -0.17f, 0}};
    bones[pb_UpperLegLeft] = {pb_Hips, "UpperLegLeft", {-k_HipX, -0.05f, 0}};
    bones[pb_LowerLegLeft] = {pb_UpperLegLeft, "LowerLegLeft", {0, -0.21f, 0}};
    bones[pb_UpperLegRight] = {pb_Hips, "UpperLegRight", {k_HipX, -0.05f, 0}};
    bones[pb_LowerLegRight] = {pb_UpperLegRight, "LowerLegRight", {0, -0.21f, 0}};
    return BindBones(bones);
}

// Builds the body in bind pose, with each part following a single bone. The head must stay third
// in the list, because it is moved into place through parts[2]; its centre ends up at y 0.41 and
// its top at 0.495.
SkinnedModel PlayerModel()
{
    const std::vector<Float3> at = BindPositions(PlayerBones());
    Material material = DefaultMaterial("Player");
    material.diffuse = {0.95f, 0.55f, 0.15f};
    const StaticModel cube = MakeCube(1.0f, material);
    const auto below = [](const Float3& p, float dy) { return Float3{p[0], p[1] - dy, p[2]}; };

    std::vector<RigPart> parts{
        {ScaledAt(cube, {0.26f, 0.1f, 0.15f}, {0, -0.04f, 0}), pb_Hips},
        {ScaledAt(cube, {0.3f, 0.3f, 0.17f}, {0, 0.2f, 0}), pb_Spine},
        {MakeSphere(0.085f, 8, 12, material), pb_Head},
    };
    // The head's sphere is built around the origin: move it above the neck.
    parts[2].shape = ScaledAt(parts[2].shape, {1, 1, 1}, {0, at[pb_Head][1] + 0.06f, 0});
    // The upper beam ends at the joint where the lower one begins, and each follows its own bone,
    // so the limb bends there. The forearm has no child bone to aim at, so its length is given
    // here.
    for (const auto& [upper, lower] : {std::pair{pb_UpperArmLeft, pb_LowerArmLeft}, std::pair{pb_UpperArmRight, pb_LowerArmRight}})
    {
        parts.push_back({Beam(cube, at[upper], at[lower], 0.07f), upper});
        parts.push_back({Beam(cube, at[lower], below(at[lower], 0.16f), 0.06f), lower});
    }
    for (const auto& [upper, lower] : {std::pair{pb_UpperLegLeft, pb_LowerLegLeft}, std::pair{pb_UpperLegRight, pb_LowerLegRight}})
    {
        // The ankle is at -0.28 - 0.19 = -0.47, inside the foot's box from -0.5 to -0.46. There is
        // no foot bone, so the foot turns with the lower leg.
        const Float3 ankle = below(at[lower], 0.19f);
        parts.push_back({Beam(cube, at[upper], at[lower], 0.1f), upper});
        parts.push_back({Beam(cube, at[lower], ankle, 0.08f), lower});
        // The foot reaches forward (+z) and its sole is the model's lowest point, y = -0.5.
        parts.push_back({ScaledAt(cube, {0.08f, 0.04f, 0.16f}, {ankle[0], -0.48f, 0.03f}), lower});
    }
    return BuildRigModel(parts, pb_Count, material);
}

std::vector<Track> PlayerClipTracks(size_t index)
{
    // Checked before the table is read below.
    if (index >= std::size(k_PlayerClips))
        throw std::out_of_range("player: no clip " + std::to_string(index));
    const float t = k_PlayerClips[index].seconds;
    std::vector<RigMotion> motions;
    // The case numbers are positions in k_PlayerClips, so reordering that table would put motions
    // under the wrong names. An entry added after the seventh would get the ascending motions
    // through the default.
    switch (index)
    {
    case 0: motions = IdleMotions(t); break;
    // This clip and the next share one stride; the next has wider swings, twice the knee bend and
    // a stronger lean.
    case 1: motions = Stride(t, 25, 35, 20, 0.012f, 2); break;
    case 2: motions = Stride(t, 45, 70, 40, 0.035f, 12); break;
    case 3: motions = DiveMotions(t); break;
    case 4: motions = DrawMotions(t); break;
    case 5: motions = RecallMotions(t); break;
    default: motions = AscendMotions(t); break;
    }
    return BuildClip(PlayerBones(), t, motions);
}

StaticModel TargetLockRing()
{
    constexpr int k_Dashes = 12;
    constexpr float k_Radius = 1.0f;
    Material material = DefaultMaterial("TargetLock");
    material.diffuse = {0.9f, 0.08f, 0.06f};
    material.emissive = {0.6f, 0.02f, 0.0f};
    const StaticModel cube = MakeCube(1.0f, material);
    std::vector<StaticModel> dashes;
    // Each dash covers two thirds of its twelfth, so the gaps show the turn.
    for (int i = 0; i < k_Dashes; ++i)
    {
        // A twelfth is 30 degrees, so a dash covers 20 and leaves a gap of 10: dash 1 runs from 30
        // to 50 degrees. The dashes are straight beams between points on the circle, in the plane
        // z = 0.
        const float a0 = 2 * k_Pi * float(i) / k_Dashes;
        const float a1 = a0 + 2 * k_Pi / k_Dashes * (2.0f / 3.0f);
        dashes.push_back(Beam(cube, {k_Radius * std::cos(a0), k_Radius * std::sin(a0), 0},
                              {k_Radius * std::cos(a1), k_Radius * std::sin(a1), 0}, 0.08f));
    }
    return MergeShapes(dashes, material);
}

std::vector<GeneratedFile> PlayerFiles()
{
    std::string model, skeleton, ring, error;
    // The calls stop at the first failure, so error holds that writer's message.
    if (!WriteSkinnedModel(PlayerModel(), model, error) || !WriteSkeleton(PlayerBones(), skeleton, error) ||
        !WriteStaticModel(TargetLockRing(), ring, error))
        throw std::logic_error("player: " + error);
    std::vector<GeneratedFile> files{
        {"models/Player.zrv", model},
        {"skeletons/Player_Skeleton.zrv", skeleton},
        {"models/TargetLockRing.zrv", ring},
    };
    // The index selects both the motions and the file name, which keeps a clip's content and its
    // name together.
    for (size_t i = 0; i < std::size(k_PlayerClips); ++i)
    {
        std::string clip;
        if (!WriteAnimation(PlayerClipTracks(i), clip, error))
            throw std::logic_error("player: " + error);
        files.push_back({std::string("animations/") + k_PlayerClips[i].name + ".zrv", clip});
    }
    return files;
}
}
