#pragma once

#include "Core/Resources/Core_IResourceProvider.h"

namespace ZRV_Engine
{
class RenderAPI;
}

namespace Vireo
{
// Serves the kinds that live in or beside the renderer: animations, textures,
// models and skeletons through its resource facade, materials and particle
// emitters from their JSON files.
class GraphicsResourceProvider : public IResourceProvider
{
public:
    // Keeps renderer and enters this provider for kinds 0 to 5 with their folders.
    void Initialize(ZRV_Engine::RenderAPI* renderer);

private:
    Handle<Resource> LoadResource(ResourceType type, const std::string& path) override;
    bool UnloadResource(const Handle<Resource>& resource) override;
    bool ReloadResource(const Handle<Resource>& resource) override;

    ZRV_Engine::RenderAPI* i_Renderer = nullptr;
};
}
