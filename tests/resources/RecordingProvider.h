/*
 * Replaces the real resource providers in tests, so the registry can be exercised without reading
 * files. InstallFor points the registry at one provider object for the chosen kinds; the
 * registry's loads, unloads and reloads then arrive in the private overrides, which append to
 * calls before they decide the outcome. Tests read that log, directly or through PathsOf, and
 * steer the results with failLoads and refuseUnloads.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/Core_Core.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"

namespace Vireo::Test
{
// A resource of any kind that only knows which file made it.
class RecordedResource : public Resource
{
public:
    RecordedResource(ResourceType type, std::string path) : Resource(type), Path(std::move(path)) {}
    bool Save(const char*) const override { return false; }
    std::string Path;
    int Reloads = 0;
};

// Serves the kinds it is installed for and writes down every call it gets.
class RecordingProvider : public IResourceProvider
{
public:
    struct Call
    {
        std::string operation;
        ResourceType type;
        std::string path;
    };

    // The registry is handed a plain pointer to this object, so RemoveAll has to run before the
    // object dies.
    void InstallFor(std::initializer_list<ResourceType> kinds)
    {
        for (ResourceType kind : kinds)
            Resources::SetProvider(kind, this);
    }
    static void RemoveAll()
    {
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
    }
    // Keeps call order, so comparing the result also checks the sequence.
    std::vector<std::string> PathsOf(const std::string& operation) const
    {
        std::vector<std::string> paths;
        for (const Call& call : calls)
        {
            if (call.operation == operation)
                paths.push_back(call.path);
        }
        return paths;
    }

    std::vector<Call> calls;
    bool failLoads = false;
    bool refuseUnloads = false;

private:
    static void Destroy(Resource* resource) { New::Destroy(resource); }

    Handle<Resource> LoadResource(ResourceType type, const std::string& path) override
    {
        // Logged before the checks, so a failed load still counts as a call.
        calls.push_back({"load", type, path});
        // A folder is no file: what a material's empty map entry asks for.
        if (failLoads || path.empty() || path.back() == '\\' || path.back() == '/')
            return Handle<Resource>();
        // Textures are real ones, so materials can hold them.
        if (type == ResourceType::Texture)
            return Handle<Resource>(New::Construct<Texture>(Core::GetAllocator(), path), &Destroy);
        return Handle<Resource>(New::Construct<RecordedResource>(Core::GetAllocator(), type, path), &Destroy);
    }
    bool UnloadResource(const Handle<Resource>& resource) override
    {
        calls.push_back({"unload", resource->GetResourceType(), resource->GetResourceFile()});
        if (refuseUnloads)
            return false;
        // The handle comes in const, so a copy is destroyed; handles sharing its control block
        // turn invalid with it.
        Handle<Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Handle<Resource>& resource) override
    {
        calls.push_back({"reload", resource->GetResourceType(), resource->GetResourceFile()});
        // Only RecordedResource counts reloads; a real Texture fails the cast and gives false.
        auto* recorded = dynamic_cast<RecordedResource*>(resource.Get());
        if (recorded == nullptr)
            return false;
        ++recorded->Reloads;
        return true;
    }
};
}
