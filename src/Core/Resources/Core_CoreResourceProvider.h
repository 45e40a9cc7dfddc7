#pragma once

#include "Core/Resources/Core_IResourceProvider.h"

namespace Vireo
{
// Serves archetypes, whose files the engine core reads itself.
class CoreResourceProvider : public IResourceProvider
{
public:
    // Enters this provider for archetypes, in the folder "archetypes\\".
    void Initialize();

private:
    Handle<Resource> LoadResource(ResourceType type, const std::string& path) override;
    bool UnloadResource(const Handle<Resource>& resource) override;
    bool ReloadResource(const Handle<Resource>& resource) override;
};
}
