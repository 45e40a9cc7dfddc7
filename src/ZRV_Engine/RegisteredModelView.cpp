/*
 * Looks models up by name in the renderer's resource manager and hands their data out through a
 * ModelView. A missing manager or name becomes a null model, so callers test the view's error
 * instead of a pointer.
 */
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

bool CopyRegisteredMaterials(const char* name, ZRV_Engine::Material3DList& outMaterials, ZRV_Engine::AABB* outModelBox)
{
    const ZRV_Engine::ModelView view = RegisteredModelView(name);
    if (view.GetResourceError() != ZRV_Engine::ResourceOk)
        return false;
    std::vector<ZRV_Engine::Material3D> materials;
    view.GetModelMaterials(materials);
    outMaterials.Assign(materials);
    // The box is optional and, like the list, is written only on success.
    if (outModelBox)
        *outModelBox = view.GetModelAABB();
    return true;
}
}
