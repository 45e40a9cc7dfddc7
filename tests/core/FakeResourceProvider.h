#pragma once

#include <string>

#include "Core/Core_Core.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"

namespace Vireo::Test
{
// A resource known by its name, file and id only.
class RecordedResource : public Resource
{
public:
    explicit RecordedResource(ResourceType type) : Resource(type) {}
    bool Save(const char*) const override { return false; }
};

// Serves every kind with records and never reads a file, so Core's own tests
// run on the real registry without the renderer.
class FakeResourceProvider : public IResourceProvider
{
public:
    void Install()
    {
        Resources::Initialize("resources\\");
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), this);
    }
    void Uninstall()
    {
        Resources::Uninitialize();
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
    }

private:
    static void Destroy(RecordedResource* resource) { New::Destroy(resource); }

    Handle<Resource> LoadResource(ResourceType type, const std::string&) override
    {
        return Handle<RecordedResource>(New::Construct<RecordedResource>(Core::GetAllocator(), type), &Destroy);
    }
    bool UnloadResource(const Handle<Resource>& resource) override
    {
        Handle<Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Handle<Resource>&) override { return true; }
};
}
