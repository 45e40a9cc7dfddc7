#pragma once
// Shared by the readers that name textures: a registry whose texture kind
// records names only, rooted in a folder of the fuzzer's own, and one input
// file in it written through the Linux path and read through the engine's
// form with a backslash, so the readers' folder rules are exercised.
#include "Core/Core_Core.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Reflection/Reflection.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace FuzzSupport
{
class NamedTextures : public Vireo::IResourceProvider
{
    static void Destroy(Vireo::Texture* texture) { New::Destroy(texture); }
    Vireo::Handle<Vireo::Resource> LoadResource(Vireo::ResourceType, const std::string& path) override
    {
        return Vireo::Handle<Vireo::Texture>(New::Construct<Vireo::Texture>(Vireo::Core::GetAllocator(), path),
                                             &Destroy);
    }
    bool UnloadResource(const Vireo::Handle<Vireo::Resource>& resource) override
    {
        Vireo::Handle<Vireo::Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Vireo::Handle<Vireo::Resource>&) override { return true; }
};

struct InputFile
{
    std::string File; // the Linux path the input is written to
    std::string Path; // the same file in the engine's form

    // Makes the folder, the registry and its texture kind; fileName is the input's name.
    void Initialize(const char* fileName)
    {
        static NamedTextures s_Textures;
        const std::string folder = "/tmp/vireo_fuzz_" + std::to_string(::getpid());
        ::mkdir(folder.c_str(), 0700);
        File = folder + "/" + fileName;
        Path = folder + "\\" + fileName;
        Vireo::Reflection::Initialize();
        Vireo::Resources::Initialize(folder + "/");
        Vireo::Resources::SetProvider(Vireo::ResourceType::Texture, &s_Textures);
    }
    // False when the input cannot be written.
    bool Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* file = std::fopen(File.c_str(), "wb");
        if (file == nullptr)
            return false;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        return true;
    }
    // Removes the input and every resource it loaded.
    void Clear() const
    {
        ::unlink(File.c_str());
        Vireo::Resources::Flush();
    }
};
}
