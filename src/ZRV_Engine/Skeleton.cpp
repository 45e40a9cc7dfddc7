/*
 * Loads a bone hierarchy from a file or memory and poses it with an animation clip. Loading copies
 * the bones as one raw block into a temporary vector, repairs or refuses them there, and only then
 * replaces the member. Posing and name lookup rely on those checks: parent indices stay inside the
 * skeleton and names are terminated.
 */
#include "ZRV_Engine/Skeleton.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/ZrvFileReader.h"
#include "ZRV_Math/Rotation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace ZRV_CORE
{
namespace
{
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(const ZRV_Math::Quaternion& q)
{
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

bool IsFinite(const Bone& bone)
{
    return IsFinite(bone.LocalTranslation) && IsFinite(bone.LocalRotation) && IsFinite(bone.OffsetTranslation) &&
           IsFinite(bone.OffsetRotation);
}
}

bool Skeleton::LoadSkeleton(const char* filePath)
{
    return LoadSkeletonFromMemory(nullptr, 0, filePath);
}

bool Skeleton::LoadSkeletonFromMemory(const void* data, size_t size, const char* filePath)
{
    ZrvFileReader file;
    auto failed = [&]() { return file.Refuse("Skeleton", filePath); };
    if (!file.Begin(filePath, data, size))
        return failed();
    int64_t boneCount = 0;
    if (!file.ReadHeaderLine(boneCount))
        return failed();
    // Checked before the cast to size_t below, where -1 would turn into an enormous vector size.
    if (boneCount < 0)
    {
        file.Fail("the bone count " + std::to_string(boneCount) + " is negative");
        return failed();
    }
    if (!file.Fits(boneCount, sizeof(Bone)))
        return file.FailCount("bone", boneCount), failed();
    std::vector<Bone> bones(static_cast<size_t>(boneCount));
    // A count of zero is accepted and loads as an empty skeleton.
    if (!bones.empty() && !file.ReadBytes(bones.data(), bones.size() * sizeof(Bone)))
        return failed();
    file.Skip(1);
    for (size_t i = 0; i < bones.size(); ++i)
    {
        Bone& bone = bones[i];
        // Forces a terminator so that strcmp in GetBoneIndex cannot run past the array.
        bone.Name[sizeof bone.Name - 1] = '\0';
        // A parent outside the skeleton would be read out of bounds by the pose.
        if (bone.Parent >= boneCount)
            bone.Parent = -1;
        if (!IsFinite(bone))
        {
            file.Fail("bone " + std::to_string(i) + " has a transform that is not made of finite numbers");
            return failed();
        }
    }
    // Following parents from any bone must reach a root within the bone count.
    for (size_t i = 0; i < bones.size(); ++i)
    {
        // Any negative parent ends the walk as a root. With three bones chained 2, 1, 0, the walk
        // from bone 2 ends after three steps; one still going after boneCount + 1 steps must be
        // looping.
        int32_t at = int32_t(i);
        for (int64_t steps = 0; at >= 0 && steps <= boneCount; ++steps)
            at = bones[size_t(at)].Parent;
        if (at >= 0)
        {
            file.Fail("the parents of bone " + std::to_string(i) + " form a cycle");
            return failed();
        }
    }
    m_Bones = std::move(bones);
    return true;
}

int Skeleton::GetBoneIndex(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_Bones.size(); ++i)
        if (std::strcmp(m_Bones[i].Name, name) == 0)
            return int(i);
    return -1;
}

void Skeleton::ComputeSkinningMatrices(const AnimationClip& clip, float time, std::vector<Matrix4>& outMatrices,
                                       int lastBone) const
{
    const int boneCount = GetBoneCount();
    // With 10 bones, lastBone 4 gives 5 matrices, while -1 or 10 gives all 10.
    const int count = lastBone < 0 || lastBone >= boneCount ? boneCount : lastBone + 1;
    std::vector<Matrix4> locals(static_cast<size_t>(count), Matrix4());
    clip.Interpolate(time, count, locals);
    // Parents come first, so one pass in index order sees each parent done; a
    // later parent still counts as the identity.
    std::vector<Matrix4> model(static_cast<size_t>(boneCount), Matrix4());
    // The model vector spans all bones, not just count, because a parent's index may lie beyond
    // lastBone. Bone 0 takes its local transform whatever its parent; later bones without a parent
    // stay at the identity.
    if (count > 0)
        model[0] = locals[0];
    for (int j = 1; j < count; ++j)
        if (m_Bones[j].Parent >= 0)
            model[j] = model[size_t(m_Bones[j].Parent)] * locals[j];
    outMatrices.resize(static_cast<size_t>(count));
    // Read right to left: a vertex is rotated by the offset, then translated by it, then moved by
    // the posed bone.
    for (int j = 0; j < count; ++j)
        outMatrices[j] = model[j] * Matrix4::Translate(m_Bones[j].OffsetTranslation) *
                         ZRV_Math::ToMatrix4(m_Bones[j].OffsetRotation);
}
}
