#pragma once

#include "ZRV_Engine/Bone.h"
#include "ZRV_Engine/MathTypes.h"

#include <vector>

namespace ZRV_CORE
{
class AnimationClip;

// A bone hierarchy with each bone's offset transform.
class Skeleton
{
public:
    // Reads a skeleton file; false (printing one line naming the file) when it
    // cannot be opened or is malformed; the skeleton is then unchanged.
    bool LoadSkeleton(const char* filePath);
    // The same reader over a file held in memory; `name` only appears in messages.
    bool LoadSkeletonFromMemory(const void* data, size_t size, const char* name);
    void Destroy() { m_Bones = {}; }

    int GetBoneCount() const { return int(m_Bones.size()); }
    const Bone* GetBoneHierachy() const { return m_Bones.empty() ? nullptr : m_Bones.data(); }
    // The first bone named exactly `name`, or -1.
    int GetBoneIndex(const char* name) const;

    // Skinning matrices of bones 0 to lastBone (all bones when lastBone is
    // negative or past the end) posed by `clip` at `time`: track j drives bone j,
    // bones without a track keep the identity as their local transform.
    void ComputeSkinningMatrices(const AnimationClip& clip, float time, std::vector<Matrix4>& outMatrices,
                                 int lastBone = -1) const;

private:
    std::vector<Bone> m_Bones;
};
}
