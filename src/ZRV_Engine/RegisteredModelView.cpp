#include "ZRV_Engine/RegisteredModelView.h"

#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"

namespace ZRV_CORE
{
ZRV_Engine::ModelView RegisteredModelView(const char* name)
{
    ResourceManager* resources = RenderSystem::GetResourceManager();
    return ZRV_Engine::ModelView(resources && name ? resources->GetModel(name) : nullptr);
}
}
