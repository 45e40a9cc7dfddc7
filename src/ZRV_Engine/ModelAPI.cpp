/*
 * Passes registry calls to the render data manager, fetched anew from RenderSystem each time, so
 * the object keeps no state. While there is no manager, adding gives -1, lookup gives null and
 * removal does nothing.
 */
#include "ZRV_Engine/ModelAPI.h"

#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"

namespace ZRV_Engine
{
int ModelAPI::AddRenderable(RenderableType type)
{
    ZRV_CORE::RenderDataManager* data = ZRV_CORE::RenderSystem::GetRenderDataManager();
    return data ? data->AddRenderable(type) : -1;
}

void ModelAPI::RemoveRenderable(RenderableType type, int handle)
{
    if (ZRV_CORE::RenderDataManager* data = ZRV_CORE::RenderSystem::GetRenderDataManager())
        data->RemoveRenderable(type, handle);
}

Renderable* ModelAPI::GetRenderable(RenderableType type, int handle)
{
    ZRV_CORE::RenderDataManager* data = ZRV_CORE::RenderSystem::GetRenderDataManager();
    return data ? data->GetRenderable(type, handle) : nullptr;
}
}
