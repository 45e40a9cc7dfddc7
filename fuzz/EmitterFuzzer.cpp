// An emitter file is read as the graphics provider reads it, its texture asked
// of a registry whose texture kind records names only; an accepted emitter is
// saved back and reloaded in place.
#include "Core/Core_Core.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Particles/Core_ParticleEmitter.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Reflection/Reflection.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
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

NamedTextures s_Textures;
// Written through the Linux path, read through the engine's form with a
// backslash, so the reader's folder rule is exercised.
std::string s_File;
std::string s_Path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = "/tmp/vireo_fuzz_" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0700);
    s_File = folder + "/e.emitter";
    s_Path = folder + "\\e.emitter";
    Vireo::Reflection::Initialize();
    Vireo::Resources::Initialize(folder + "/");
    Vireo::Resources::SetProvider(Vireo::ResourceType::Texture, &s_Textures);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    std::FILE* file = std::fopen(s_File.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ParticleEmitter emitter;
    if (ReadParticleEmitterFile(emitter, s_Path, false))
    {
        ParticleEmitter copy(emitter);
        if (copy.Save(s_Path.c_str()))
            ReadParticleEmitterFile(emitter, s_Path, true);
    }
    ::unlink(s_File.c_str());
    Resources::Flush();
    return 0;
}
