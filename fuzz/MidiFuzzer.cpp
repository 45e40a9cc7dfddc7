/*
 * Parses arbitrary bytes as a MIDI file and checks the event times of accepted input.
 */
#include "Audio/MidiFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MidiFile midi;
    std::string error;
    if (midi.Parse(data, size, error))
    {
        // Events come out in time order with finite times.
        double last = 0.0;
        for (const MidiFile::Event& event : midi.Events)
        {
            // The negated comparison also catches NaN, which a plain event.Time < last would let
            // through.
            if (!(event.Time >= last) || event.Time > midi.Duration + 1e-9)
                std::abort();
            last = event.Time;
        }
    }
    return 0;
}
