/*
 * Passes raw fuzzer bytes to the DDS reader; accepted and rejected inputs both return 0.
 */
#include "D3DX11/DdsReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vireo::Dds::Texture texture;
    std::string error;
    Vireo::Dds::ReadTexture(data, size, texture, error);
    return 0;
}
