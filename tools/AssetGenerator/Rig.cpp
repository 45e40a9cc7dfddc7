/*
 * Turns a parent-ordered bone list and separately built shapes into skinned meshes and key tracks.
 * Local transforms are chained into model-space poses, which give both the positions at which
 * callers place parts and the inverse offsets that cancel that placement at bind time. Clips start
 * from the same local transforms, so mesh, skeleton and clips agree as long as they are made from
 * one bone list. The shape helpers move, stretch and merge static vertices before they are bound.
 */
#include "Rig.h"

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

namespace Vireo::AssetGenerator
{
namespace
{
Float3 Add(const Float3& a, const Float3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 Mul(const Float3& a, const Float3& b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2]}; }
Float3 Scale(const Float3& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }
float Dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Float3 Cross(const Float3& a, const Float3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Float3 Normalize(const Float3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-12f ? Scale(v, 1.0f / length) : v;
}

// Quaternions w, x, y, z.
Float4 QMul(const Float4& a, const Float4& b)
{
    return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
            a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}
// Equals the inverse for unit quaternions; with another length, QRotate would also scale the
// vector by the squared length.
Float4 QConjugate(const Float4& q) { return {q[0], -q[1], -q[2], -q[3]}; }
Float3 QRotate(const Float4& q, const Float3& v)
{
    const Float4 r = QMul(QMul(q, {0, v[0], v[1], v[2]}), QConjugate(q));
    return {r[1], r[2], r[3]};
}

struct Pose
{
    Float3 translation{};
    Float4 rotation{1, 0, 0, 0};
};

std::vector<Pose> ModelPoses(const std::vector<Bone>& bones)
{
    std::vector<Pose> poses(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const Bone& bone = bones[i];
        // A single forward pass works because the parent's pose is already final when a child
        // reads it. Bone 0 takes its local transform as it stands, whatever its parent field says.
        if (i > 0 && (bone.parent < 0 || size_t(bone.parent) >= i))
            throw std::logic_error("rig: bone " + bone.name + " needs an earlier parent");
        if (i == 0)
        {
            poses[i] = {bone.localTranslation, bone.localRotation};
            continue;
        }
        const Pose& parent = poses[size_t(bone.parent)];
        poses[i].translation = Add(parent.translation, QRotate(parent.rotation, bone.localTranslation));
        poses[i].rotation = QMul(parent.rotation, bone.localRotation);
    }
    return poses;
}

Float3 Column(const Float3& u, const Float3& v, const Float3& w, const Float3& p)
{
    return Add(Add(Scale(u, p[0]), Scale(v, p[1])), Scale(w, p[2]));
}

// Every vertex through the basis (u, v, w) after a per-axis scale, then moved.
StaticModel Placed(const StaticModel& shape, const Float3& u, const Float3& v, const Float3& w, const Float3& scale,
                   const Float3& offset)
{
    // Normals take the reciprocal scale so they stay perpendicular to the stretched surface: with
    // y scaled by 0.45, the direction (1, 1, 0) becomes (1, 2.22, 0), about (0.41, 0.91, 0) once
    // normalised. Tangents lie in the surface and scale with it. No scale component may be zero.
    const Float3 inverse{1.0f / scale[0], 1.0f / scale[1], 1.0f / scale[2]};
    StaticModel out = shape;
    for (StaticVertex& vertex : out.vertices)
    {
        vertex.position = Add(Column(u, v, w, Mul(vertex.position, scale)), offset);
        vertex.normal = Normalize(Column(u, v, w, Mul(vertex.normal, inverse)));
        vertex.tangent = Normalize(Column(u, v, w, Mul(vertex.tangent, scale)));
        vertex.bitangent = Normalize(Column(u, v, w, Mul(vertex.bitangent, scale)));
    }
    return out;
}
}

Float4 AxisAngle(const Float3& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return {std::cos(radians * 0.5f), axis[0] * s, axis[1] * s, axis[2] * s};
}

Float4 QuaternionProduct(const Float4& a, const Float4& b) { return QMul(a, b); }

std::vector<Bone> BindBones(std::vector<Bone> bones)
{
    const std::vector<Pose> poses = ModelPoses(bones);
    // The skinning matrix is pose * T(offset) * R(offsetRotation); the inverse
    // of T(p) R(r) is T(-r^-1 p) R(r^-1).
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const Float4 inverse = QConjugate(poses[i].rotation);
        bones[i].offsetRotation = inverse;
        // With no rotation and a bind position of (0, 2.05, 0) the offset is (0, -2.05, 0), which
        // brings vertices into the bone's own space before its pose moves them.
        bones[i].offsetTranslation = Scale(QRotate(inverse, poses[i].translation), -1.0f);
    }
    return bones;
}

std::vector<Float3> BindPositions(const std::vector<Bone>& bones)
{
    std::vector<Float3> positions;
    for (const Pose& pose : ModelPoses(bones))
        positions.push_back(pose.translation);
    return positions;
}

SkinnedModel BuildRigModel(const std::vector<RigPart>& parts, size_t boneCount, const Material& material)
{
    SkinnedModel model;
    model.materials = {material};
    for (const RigPart& part : parts)
    {
        if (part.bone >= boneCount)
            throw std::logic_error("rig: a part names bone " + std::to_string(part.bone) + " of " +
                                   std::to_string(boneCount));
        for (const StaticVertex& vertex : part.shape.vertices)
        {
            SkinnedVertex skinned;
            skinned.base = vertex;
            skinned.weights = {1, 0, 0, 0};
            skinned.bones = {part.bone, 0, 0, 0};
            model.vertices.push_back(skinned);
        }
    }
    model.subsets = {{0, 0, uint32_t(model.vertices.size())}};
    return model;
}

std::vector<Track> BuildClip(const std::vector<Bone>& bones, float duration, const std::vector<RigMotion>& motions)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(duration > 0))
        throw std::logic_error("rig: a clip needs a positive duration");
    std::vector<Track> tracks(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        tracks[i] = {{0.0f, bones[i].localTranslation, bones[i].localRotation},
                     {duration, bones[i].localTranslation, bones[i].localRotation}};
    std::set<uint32_t> seen;
    for (const RigMotion& motion : motions)
    {
        if (motion.bone >= bones.size() || !seen.insert(motion.bone).second)
            throw std::logic_error("rig: a motion of unknown or repeated bone " + std::to_string(motion.bone));
        const auto& keys = motion.keys;
        // The size test comes first so that front() and back() are not called on an empty list.
        // Times are compared exactly, so the last key has to carry the same float as duration, not
        // a sum that lands close to it.
        bool ordered = keys.size() >= 2 && keys.front().time == 0.0f && keys.back().time == duration;
        for (size_t k = 1; ordered && k < keys.size(); ++k)
            ordered = keys[k].time > keys[k - 1].time;
        if (!ordered)
            throw std::logic_error("rig: the keys of bone " + std::to_string(motion.bone) +
                                   " must run from 0 to the clip's end");
        const Bone& bone = bones[motion.bone];
        Track& track = tracks[motion.bone];
        track.clear();
        // An all-default key reproduces the bind pose, since zero is added and the identity is
        // multiplied in. Multiplying on the right turns the bone about its own bind axes.
        for (const RigKey& key : keys)
            track.push_back({key.time, Add(bone.localTranslation, key.translation), QMul(bone.localRotation, key.rotation)});
    }
    return tracks;
}

StaticModel Beam(const StaticModel& unitCube, const Float3& from, const Float3& to, float thickness)
{
    const Float3 along = Sub(to, from);
    const float length = std::sqrt(Dot(along, along));
    if (!(length > 1e-6f))
        throw std::logic_error("rig: a beam needs two distinct ends");
    const Float3 v = Scale(along, 1.0f / length);
    // The reference must not be parallel to the beam, or the cross product vanishes and u has no
    // direction; beams close to z therefore switch to x.
    const Float3 reference = std::fabs(v[2]) < 0.9f ? Float3{0, 0, 1} : Float3{1, 0, 0};
    const Float3 u = Normalize(Cross(v, reference));
    // The basis u, v, w is right-handed, so triangles keep their winding. A beam pointing straight
    // down, v = (0, -1, 0), gets u = (-1, 0, 0) and w = (0, 0, 1).
    const Float3 w = Cross(u, v);
    return Placed(unitCube, u, v, w, {thickness, length, thickness}, Scale(Add(from, to), 0.5f));
}

StaticModel ScaledAt(const StaticModel& shape, const Float3& scale, const Float3& offset)
{
    return Placed(shape, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, scale, offset);
}

StaticModel MergeShapes(const std::vector<StaticModel>& shapes, const Material& material)
{
    StaticModel model;
    model.materials = {material};
    for (const StaticModel& shape : shapes)
        model.vertices.insert(model.vertices.end(), shape.vertices.begin(), shape.vertices.end());
    // Incoming indices are ignored, so each shape's vertices have to be a plain triangle list
    // already in drawing order.
    for (uint32_t i = 0; i < model.vertices.size(); ++i)
        model.indices.push_back(i);
    model.subsets = {{0, 0, uint32_t(model.vertices.size())}};
    return model;
}
}
