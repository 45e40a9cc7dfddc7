// An emitter file is read as the graphics provider reads it, its texture asked
// of a registry whose texture kind records names only; an accepted emitter is
// saved back and reloaded in place.
#include "Core/Particles/Core_ParticleEmitter.h"
#include "NamedTextureFiles.h"

namespace
{
FuzzSupport::InputFile s_Input;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_Input.Initialize("e.emitter");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    if (!s_Input.Write(data, size))
        return 0;
    ParticleEmitter emitter;
    if (ReadParticleEmitterFile(emitter, s_Input.Path, false))
    {
        const ParticleEmitter copy(emitter);
        if (copy.Save(s_Input.Path.c_str()))
            ReadParticleEmitterFile(emitter, s_Input.Path, true);
    }
    s_Input.Clear();
    return 0;
}
