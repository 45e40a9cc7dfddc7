#pragma once

#include "ZRV_Engine/MathTypes.h"

#include <string>
#include <vector>

namespace ZRV_Engine
{
// Clip, skeleton and time of one animated renderable, and its skinning matrices.
// Clip and skeleton are looked up by name in the resource manager when needed;
// the names are copied, so the caller's strings may go away.
class AnimationController
{
public:
    // Sets the clip and restarts its time at 0.
    void PlayAnimation(const char* clipName);
    // Sets the clip and keeps the time.
    void SetCurrentAnimatioName(const char* clipName);
    void SetCurrentTimePosition(float time);
    float GetCurrentTimePosition() const { return m_CurrentTime; }
    // Null until a clip is set.
    const char* GetCurrentAnimationClipName() const;
    float GetAnimationSpeed() const { return m_AnimationSpeed; }
    // Known skeleton: one matrix per bone (new ones identity). Unknown: no matrices.
    void SetSkeletonName(const char* skeletonName);
    // Null while no registered skeleton is set.
    const char* GetSkeletonName() const;
    void AddAnimation(const char* clipName);
    // First and last key time of the current clip's track 0; -1 while the clip is not registered.
    float GetStartTime() const;
    float GetEndTime() const;
    const std::vector<Matrix4>& GetFinalBoneTransformations() const { return m_FinalBoneTransforms; }
    // The skinning matrix of every bone at the current time; nothing changes
    // while the clip or the skeleton is not registered.
    void CalculateFinalTransformation();

private:
    float m_AnimationSpeed = 0.0f;
    float m_CurrentTime = 0.0f;
    std::string m_CurrentClipName;
    bool m_HasClip = false;
    std::string m_SkeletonName;
    bool m_HasSkeleton = false;
    std::vector<std::string> m_AddedClipNames;
    std::vector<Matrix4> m_FinalBoneTransforms;
};
}
