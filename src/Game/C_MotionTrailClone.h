#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks one frozen copy of a motion trail: its age, its life and how far its
// faces drift apart by the end of it.
class CMotionTrailClone : public Component
{
public:
    CMotionTrailClone() = default;
    CMotionTrailClone(const CMotionTrailClone& other) = default;
    ~CMotionTrailClone() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CMotionTrailClone>(); }

    // Seconds since the copy began to age; removed once it reaches TimeToLive.
    float Age = 0.0f;
    float TimeToLive = 0.2f;
    bool SeparateFaces = true;
    // Face displacement at the end of the copy's life.
    float FaceDisplacementScale = 0.5f;
};
}
