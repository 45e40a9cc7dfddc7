/*
 * Keeps the clip name, skeleton name and time of one animated object and turns them into skinning
 * matrices on request. Setting a skeleton sizes the matrix vector, setting a clip only stores its
 * name, and CalculateFinalTransformation looks both up and has the skeleton fill the vector. Time
 * does not advance here; callers set it before asking for the matrices.
 */
#include "ZRV_Engine/AnimationController.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/Skeleton.h"

namespace ZRV_Engine
{
namespace
{
ZRV_CORE::ResourceManager* Resources()
{
    return ZRV_CORE::RenderSystem::GetResourceManager();
}
}

void AnimationController::PlayAnimation(const char* clipName)
{
    SetCurrentAnimatioName(clipName);
    m_CurrentTime = 0.0f;
}

void AnimationController::SetCurrentAnimatioName(const char* clipName)
{
    // The flag keeps a null name apart from an empty one, so the getter can give null back.
    m_HasClip = clipName != nullptr;
    m_CurrentClipName = clipName ? clipName : "";
}

void AnimationController::SetCurrentTimePosition(float time)
{
    m_CurrentTime = time;
}

const char* AnimationController::GetCurrentAnimationClipName() const
{
    return m_HasClip ? m_CurrentClipName.c_str() : nullptr;
}

void AnimationController::SetSkeletonName(const char* skeletonName)
{
    const ZRV_CORE::Skeleton* skeleton = Resources() ? Resources()->GetSkeleton(skeletonName) : nullptr;
    if (!skeleton)
    {
        m_FinalBoneTransforms.clear();
        m_HasSkeleton = false;
        m_SkeletonName.clear();
        return;
    }
    // Matrices already present are kept: going from 20 to 30 bones adds ten identities and leaves
    // the first 20 as last computed.
    m_FinalBoneTransforms.resize(size_t(skeleton->GetBoneCount()), Matrix4());
    m_HasSkeleton = true;
    m_SkeletonName = skeletonName;
}

const char* AnimationController::GetSkeletonName() const
{
    return m_HasSkeleton ? m_SkeletonName.c_str() : nullptr;
}

void AnimationController::AddAnimation(const char* clipName)
{
    if (clipName)
        m_AddedClipNames.emplace_back(clipName);
}

float AnimationController::GetStartTime() const
{
    const ZRV_CORE::AnimationClip* clip = Resources() ? Resources()->GetAnimation(GetCurrentAnimationClipName()) : nullptr;
    return clip ? clip->GetStartTime() : -1.0f;
}

float AnimationController::GetEndTime() const
{
    const ZRV_CORE::AnimationClip* clip = Resources() ? Resources()->GetAnimation(GetCurrentAnimationClipName()) : nullptr;
    return clip ? clip->GetEndTime() : -1.0f;
}

void AnimationController::CalculateFinalTransformation()
{
    if (!m_HasClip || !m_HasSkeleton || !Resources())
        return;
    // Looked up again on each call instead of keeping pointers, so a clip or skeleton no longer
    // registered ends the call with the previous matrices in place.
    const ZRV_CORE::AnimationClip* clip = Resources()->GetAnimation(m_CurrentClipName.c_str());
    const ZRV_CORE::Skeleton* skeleton = Resources()->GetSkeleton(m_SkeletonName.c_str());
    if (!clip || !skeleton)
        return;
    skeleton->ComputeSkinningMatrices(*clip, m_CurrentTime, m_FinalBoneTransforms);
}
}
