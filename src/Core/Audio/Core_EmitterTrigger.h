#pragma once

#include <cstdint>
#include <string>

#include "Core/Audio/Core_MidiEvent.h"

namespace Vireo
{
// One notification of the sound engine as it crosses from the sound thread to
// the main thread: the end of an event, the end of a playlist item, a marker
// with its label or a decoded MIDI message.
class EmitterTrigger
{
public:
    // The event id for kinds within 0x65 (end of event, marker), the playing id
    // for kinds within 0x7700, else 0 (playlist items, MIDI).
    uint32_t Id = 0;
    // The sound engine's callback kind, one bit.
    uint32_t CallbackType = 0;
    // Marker label; empty for other kinds.
    std::string Text;
    // Decoded message for the MIDI kind (0x10000); the default otherwise.
    MidiEvent Midi;
};
}
