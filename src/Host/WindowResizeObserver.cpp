/*
 * Turns a size-changed window event into a resize of the render targets, using the active window's
 * current size.
 */
#include "Host/WindowResizeObserver.h"

namespace Vireo
{
void WindowResizeObserver::OnWindowEvent(int kind)
{
    constexpr int k_SizeChanged = 6;
    if (kind != k_SizeChanged)
        return;
    Handle<Window> active = m_Calls.WindowGetActiveWindow();
    // Without an active window there is no size to take.
    if (active.GetControlBlock() == nullptr)
        return;
    m_Calls.ResizeRenderTargets(m_Calls.RenderingGetRenderAPI(), m_Calls.WindowGetWidth(active),
                                m_Calls.WindowGetHeight(active));
}
}
