#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/ResourceResult.h"

namespace ZRV_CORE
{
class Skeleton;
}

namespace ZRV_Engine
{
// Read-only handle on a registered skeleton; test GetResourceError before reading.
class SkeletonView
{
public:
    SkeletonView() = default;
    explicit SkeletonView(void* skeleton);
    ~SkeletonView() {}

    unsigned GetBoneCount() const;
    const void* GetBoneHierachy() const;
    // -1 when no bone has that exact name.
    int GetBoneIndex(const char* boneName) const;
    // Identity for an unknown clip, bone or skeleton.
    Matrix4 GetBoneLocalTransformation(int boneIndex, const char* clipName, float time) const;
    Matrix4 GetBoneLocalTransformation(const char* boneName, const char* clipName, float time) const;
    ResourceResult GetResourceError() const { return m_Error; }

private:
    ZRV_CORE::Skeleton* m_Skeleton = nullptr;
    ResourceResult m_Error = ResourceError;
};
}
