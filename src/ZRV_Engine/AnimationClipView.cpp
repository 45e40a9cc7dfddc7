/*
 * Forwards time queries to a clip passed in as an untyped pointer; a null pointer yields
 * ResourceError and times of -1.
 */
#include "ZRV_Engine/AnimationClipView.h"

#include "ZRV_Engine/AnimationClip.h"

namespace ZRV_Engine
{
AnimationClipView::AnimationClipView(void* clip)
    : m_Clip(static_cast<ZRV_CORE::AnimationClip*>(clip)), m_Error(clip ? ResourceOk : ResourceError)
{
}

float AnimationClipView::GetStartTime() const
{
    return m_Clip ? m_Clip->GetStartTime() : -1.0f;
}

float AnimationClipView::GetEndTime() const
{
    return m_Clip ? m_Clip->GetEndTime() : -1.0f;
}
}
