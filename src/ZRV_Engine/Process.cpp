/*
 * Fetches the immediate context through the managers, so SetRenderManager must come first.
 */
#include "ZRV_Engine/Process.h"

#include "ZRV_Engine/RenderContextManager.h"

namespace ZRV_CORE
{
ID3D11DeviceContext* Process::GetContext() const
{
    return m_Managers->ContextManager->GetRenderContext(rc_Immediate);
}
}
