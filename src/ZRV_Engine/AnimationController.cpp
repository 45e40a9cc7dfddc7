#include "ZRV_Engine/AnimationController.h"

// Stand-in bodies: the skinning rules come with the skeleton and clip readers.
namespace ZRV_Engine
{
void AnimationController::PlayAnimation(const char* clipName)
{
    m_CurrentClipName = clipName;
    m_CurrentTime = 0.0f;
}

void AnimationController::SetCurrentAnimatioName(const char* clipName)
{
    m_CurrentClipName = clipName;
}

void AnimationController::SetCurrentTimePosition(float time)
{
    m_CurrentTime = time;
}

float AnimationController::GetCurrentTimePosition() const
{
    return m_CurrentTime;
}

const char* AnimationController::GetCurrentAnimationClipName() const
{
    return m_CurrentClipName;
}

float AnimationController::GetAnimationSpeed() const
{
    return m_AnimationSpeed;
}

void AnimationController::SetSkeletonName(const char*)
{
    m_FinalBoneTransforms.clear();
    m_SkeletonName = nullptr;
}

void AnimationController::AddAnimation(const char* clipName)
{
    m_AddedClipNames.push_back(clipName);
}

float AnimationController::GetStartTime() const
{
    return -1.0f;
}

float AnimationController::GetEndTime() const
{
    return -1.0f;
}

const std::vector<Matrix4>& AnimationController::GetFinalBoneTransformations() const
{
    return m_FinalBoneTransforms;
}

void AnimationController::CalculateFinalTransformation()
{
}
}
