#include "ShaderContainer/ShaderContainer.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vireo::ShaderContainer::Decoded decoded;
    std::string error;
    Vireo::ShaderContainer::Decode(data, size, decoded, &error);
    return 0;
}
