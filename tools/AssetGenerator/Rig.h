#pragma once

// Rigged content: a skinned mesh whose parts each follow one bone of a bone
// list, and clips written as one key track per bone. The bind pose is the
// bones' local transforms; each bone's offset is filled in as the inverse of
// its bind transform in model space, so the bind pose draws the mesh as built.

#include "ZrvFormat.h"

#include <cstdint>
#include <vector>

namespace Vireo::AssetGenerator
{
// A shape placed in model space and bound rigidly (weight 1) to one bone.
struct RigPart
{
    StaticModel shape;
    uint32_t bone = 0;
};

// One key of a bone's motion: a translation added to the bone's bind
// translation and a rotation applied after its bind rotation (w, x, y, z).
struct RigKey
{
    float time = 0;
    Float3 translation{};
    Float4 rotation{1, 0, 0, 0};
};

struct RigMotion
{
    uint32_t bone = 0;
    std::vector<RigKey> keys; // increasing time, the first at 0, the last at the clip's end
};

// Rotation of `radians` about a unit axis, w first.
Float4 AxisAngle(const Float3& axis, float radians);
// a then b in a's frame (the product a * b).
Float4 QuaternionProduct(const Float4& a, const Float4& b);

// The bones with their offsets set to the inverse bind transform. Throws
// std::logic_error when a parent is not an earlier bone (bone 0 is the root).
std::vector<Bone> BindBones(std::vector<Bone> bones);

// The model-space bind translation of every bone.
std::vector<Float3> BindPositions(const std::vector<Bone>& bones);

// One material, one subset over all parts' vertices. Throws std::logic_error
// when a part names a bone outside `boneCount`.
SkinnedModel BuildRigModel(const std::vector<RigPart>& parts, size_t boneCount, const Material& material);

// A clip of `duration` seconds: one track per bone; bones without a motion
// hold their bind pose. Throws std::logic_error on a motion of an unknown
// bone, two motions of one bone, or keys that do not run from 0 to `duration`
// in increasing time.
std::vector<Track> BuildClip(const std::vector<Bone>& bones, float duration, const std::vector<RigMotion>& motions);

// `shape` stretched into a beam from `from` to `to` with the given square
// cross-section (a unit cube's local y runs along the beam).
StaticModel Beam(const StaticModel& unitCube, const Float3& from, const Float3& to, float thickness);

// `shape` scaled per axis, then moved by `offset`; normals follow the scale.
StaticModel ScaledAt(const StaticModel& shape, const Float3& scale, const Float3& offset);

// The shapes' vertices in one model: one material, one subset, indices 0..V-1.
StaticModel MergeShapes(const std::vector<StaticModel>& shapes, const Material& material);
}
