#include "ZRV_Engine/AnimationClipView.h"

// Stand-in bodies until the clip classes exist: only empty views can be made.
namespace ZRV_Engine
{
AnimationClipView::AnimationClipView(void* clip)
    : m_Clip(static_cast<ZRV_CORE::AnimationClip*>(clip)), m_Error(clip ? ResourceOk : ResourceError)
{
}

float AnimationClipView::GetStartTime() const { return -1.0f; }
float AnimationClipView::GetEndTime() const { return -1.0f; }
}
