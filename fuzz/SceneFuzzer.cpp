// A scene text is parsed and handed to the core, which must refuse it or
// rebuild a world that runs for a frame.
#include "Core/Core_Core.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vireo::Reflection::Initialize();
    Vireo::Frametime::SetManualDeltaTime(1.0 / 60.0);
    Vireo::Frametime::Initialize();
    Vireo::Core::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    Object scene;
    if (!JSONSerializer::DeserializeObjectFromString(scene, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    Core::LoadScene(scene);
    for (int frame = 0; frame < 2; ++frame)
    {
        Frametime::Measure();
        Core::Update();
    }
    return 0;
}
