/*
 * Declares a handle that pairs a clip pointer with a result code.
 */
#pragma once

#include "ZRV_Engine/ResourceResult.h"

namespace ZRV_CORE
{
class AnimationClip;
}

namespace ZRV_Engine
{
// Read-only handle on a registered clip; test GetResourceError before reading.
class AnimationClipView
{
public:
    AnimationClipView() = default;
    // The pointer is cast back unchecked, so it must have come from a ZRV_CORE::AnimationClip*.
    explicit AnimationClipView(void* clip);
    ~AnimationClipView() {}

    float GetStartTime() const;
    float GetEndTime() const;
    ResourceResult GetResourceError() const { return m_Error; }

private:
    // Not owned: the clip must outlive the view.
    ZRV_CORE::AnimationClip* m_Clip = nullptr;
    ResourceResult m_Error = ResourceError;
};
}
