#include "Audio/WaveFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WaveFile wave;
    std::string error;
    wave.Parse(data, size, error);
    return 0;
}
