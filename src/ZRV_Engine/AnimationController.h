#pragma once

#include "ZRV_Engine/MathTypes.h"

#include <vector>

namespace ZRV_Engine
{
// Clip, skeleton and time of one animated renderable, and its skinning matrices.
// Names are kept as the caller's pointers.
class AnimationController
{
public:
    void PlayAnimation(const char* clipName);
    void SetCurrentAnimatioName(const char* clipName);
    void SetCurrentTimePosition(float time);
    float GetCurrentTimePosition() const;
    const char* GetCurrentAnimationClipName() const;
    float GetAnimationSpeed() const;
    void SetSkeletonName(const char* skeletonName);
    void AddAnimation(const char* clipName);
    float GetStartTime() const;
    float GetEndTime() const;
    const std::vector<Matrix4>& GetFinalBoneTransformations() const;
    void CalculateFinalTransformation();

private:
    float m_AnimationSpeed = 0.0f;
    float m_CurrentTime = 0.0f;
    const char* m_CurrentClipName = nullptr;
    const char* m_SkeletonName = nullptr;
    std::vector<const char*> m_AddedClipNames;
    std::vector<Matrix4> m_FinalBoneTransforms;
};
}
