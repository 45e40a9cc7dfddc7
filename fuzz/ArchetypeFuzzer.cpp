// An archetype file is checked and, when accepted, read into a template that
// is then instanced into a space and saved back.
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Reflection/Reflection.h"
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <string>
#include <unistd.h>

// Runs once per process, before the first input, so all inputs share one Reflection and Core.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vireo::Reflection::Initialize();
    Vireo::Core::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    Object object;
    if (!JSONSerializer::DeserializeObjectFromString(object, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    // The check comes before the template is made, so i_ReadObject only sees objects that passed
    // it.
    if (!Archetype::i_CheckObject(object, "fuzz.archetype"))
        return 0;
    Handle<Archetype> archetype = Archetype::i_MakeHandle(New::Construct<Archetype>(Core::GetAllocator()));
    Archetype::i_ReadObject(object, *archetype);
    // Made at the first accepted input and kept for later ones, so it has to be emptied after
    // each.
    static const Handle<Space> s_Space = Core::AddSpace("Fuzz", UniqueId::Generate());
    s_Space->AddEntity(*archetype, "instance", UniqueId::Generate());
    // The process id keeps parallel fuzzing processes from writing to the same file.
    const std::string path = "/tmp/vireo_fuzz_" + std::to_string(::getpid()) + ".archetype";
    archetype->Save(path.c_str());
    ::unlink(path.c_str());
    s_Space->ClearEntities();
    // Follows ClearEntities so that the instance does not linger into the next input.
    s_Space->Flush();
    return 0;
}
