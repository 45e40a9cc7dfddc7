/*
 * Runs the same bytes through Parse and ParseSamples, and traps when the decoded sample count
 * differs from frames times channels.
 */
#include "Audio/WaveFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WaveFile wave;
    std::string error;
    wave.Parse(data, size, error);
    // The samples too, as a bank reads them.
    WaveFile decoder;
    WaveSamples samples;
    if (decoder.ParseSamples(data, size, samples, error) && samples.FrameCount() * samples.Channels != samples.Frames.size())
        __builtin_trap();
    return 0;
}
