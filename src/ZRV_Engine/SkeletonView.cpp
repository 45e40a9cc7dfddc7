/*
 * Forwards queries to a skeleton it does not own, answering with zero, null, -1 or the identity
 * when it has none. Transform queries also look up the clip by name in the renderer's resource
 * manager at each call.
 */
#include "ZRV_Engine/SkeletonView.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/Skeleton.h"

#include <vector>

namespace ZRV_Engine
{
// The cast is unchecked, so the pointer must really be a ZRV_CORE::Skeleton that outlives this
// handle.
SkeletonView::SkeletonView(void* skeleton)
    : m_Skeleton(static_cast<ZRV_CORE::Skeleton*>(skeleton)), m_Error(skeleton ? ResourceOk : ResourceError)
{
}

unsigned SkeletonView::GetBoneCount() const
{
    return m_Skeleton ? unsigned(m_Skeleton->GetBoneCount()) : 0;
}

const void* SkeletonView::GetBoneHierachy() const
{
    return m_Skeleton ? m_Skeleton->GetBoneHierachy() : nullptr;
}

int SkeletonView::GetBoneIndex(const char* boneName) const
{
    return m_Skeleton ? m_Skeleton->GetBoneIndex(boneName) : -1;
}

Matrix4 SkeletonView::GetBoneLocalTransformation(int boneIndex, const char* clipName, float time) const
{
    ZRV_CORE::ResourceManager* resources = ZRV_CORE::RenderSystem::GetResourceManager();
    const ZRV_CORE::AnimationClip* clip = resources ? resources->GetAnimation(clipName) : nullptr;
    // An out-of-range index must stop here, since ComputeSkinningMatrices would read it as a
    // request for all bones.
    if (!m_Skeleton || !clip || boneIndex < 0 || boneIndex >= m_Skeleton->GetBoneCount())
        return Matrix4();
    std::vector<Matrix4> matrices;
    m_Skeleton->ComputeSkinningMatrices(*clip, time, matrices, boneIndex);
    // This is the skinning matrix, with parents and offset included, not the bone's local
    // transform alone.
    return matrices[size_t(boneIndex)];
}

Matrix4 SkeletonView::GetBoneLocalTransformation(const char* boneName, const char* clipName, float time) const
{
    return GetBoneLocalTransformation(GetBoneIndex(boneName), clipName, time);
}
}
