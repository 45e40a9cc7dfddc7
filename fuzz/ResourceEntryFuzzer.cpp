// A resource entry as scene files and component properties hold it, read by
// the registry; the path rule decides what reaches the provider.
#include "Core/Core_Core.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/Reflection.h"
#include "Util/FileSystem.h"
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Minimal resource that any type can be loaded as; it carries its type and no data, and Save
// reports failure.
class Record : public Vireo::Resource
{
public:
    explicit Record(Vireo::ResourceType type) : Resource(type) {}
    bool Save(const char*) const override { return false; }
};

// Aborts when a path escaping the root gets through.
class CheckingProvider : public Vireo::IResourceProvider
{
    static void Destroy(Record* record) { New::Destroy(record); }
    Vireo::Handle<Vireo::Resource> LoadResource(Vireo::ResourceType type, const std::string& path) override
    {
        std::string normalized = Vireo::FileSystem::NormalizePath(path);
        // Leading "./" parts are stripped repeatedly, so "././resources/a" still meets the prefix
        // test below.
        while (normalized.compare(0, 2, "./") == 0)
            normalized.erase(0, 2);
        // The added slashes let one search find ".." at the end as well as in the middle:
        // "resources/.." becomes "/resources/../", while "resources/a..b" does not match.
        const std::string wrapped = "/" + normalized + "/";
        if (normalized.compare(0, 10, "resources/") != 0 || wrapped.find("/../") != std::string::npos)
            std::abort();
        return Vireo::Handle<Record>(New::Construct<Record>(Vireo::Core::GetAllocator(), type), &Destroy);
    }
    bool UnloadResource(const Vireo::Handle<Vireo::Resource>& resource) override
    {
        // The parameter is const, so i_Destroy is called on a copy of the handle.
        Vireo::Handle<Vireo::Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Vireo::Handle<Vireo::Resource>&) override { return true; }
};

CheckingProvider s_Provider;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vireo::Reflection::Initialize();
    Vireo::Resources::Initialize("resources\\");
    // One provider serves each kind, so the path check applies whichever type an input selects.
    for (int kind = 0; kind < Vireo::k_ResourceTypeCount; ++kind)
        Vireo::Resources::SetProvider(static_cast<Vireo::ResourceType>(kind), &s_Provider);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    Object entry;
    if (!JSONSerializer::DeserializeObjectFromString(entry, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    // The input's length picks the type, which leaves the bytes free to be plain entry text.
    const ResourceType type = static_cast<ResourceType>(size % k_ResourceTypeCount);
    const Handle<Resource> resource = Resources::LoadResourceEntry(type, entry);
    if (resource.IsValid())
    {
        // An entry written by a loaded resource must lead back to the same object, not to a second
        // one, hence the pointer comparison.
        Object written;
        resource->SerializeResourceEntry(written);
        if (Resources::LoadResourceEntry(type, written).Get() != resource.Get())
            std::abort();
    }
    // Dropped after each input so that the next one does not find its resources already loaded.
    Resources::Flush();
    return 0;
}
