#pragma once

#include <cstdint>

#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// One MIDI message of the arena's music: Id is its note number (0-127), which
// overlaps other event numbers, so readers take records by class (EventAs).
class ArenaMidiEvent final : public Event
{
public:
    ArenaMidiEvent()
    {
        Id = 0;
        Channels = 0;
    }
    ArenaMidiEvent(const ArenaMidiEvent& other) = default;
    ArenaMidiEvent& operator=(const ArenaMidiEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<ArenaMidiEvent>(); }

    // Velocity / 127.
    float ParamFloat = 0.0f;
    // Velocity, 0-127.
    std::uint8_t ParamChar = 0;
};
}
