#pragma once

#include <cstdint>

#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// The course of an enemy-wave composition (numbers 26-30, channel 0x2000).
// Track and beat fields a number does not name stay 0; -1 is "no track".
class EnemyWaveCompositionEvent final : public Event
{
public:
    EnemyWaveCompositionEvent()
    {
        Id = 0;
        Channels = 0x2000;
    }
    EnemyWaveCompositionEvent(const EnemyWaveCompositionEvent& other) = default;
    EnemyWaveCompositionEvent& operator=(const EnemyWaveCompositionEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<EnemyWaveCompositionEvent>(); }

    std::int32_t OldCompositionId = 0;
    std::int32_t NewCompositionId = 0;
    std::int32_t OldTrackId = 0;
    std::int32_t NewTrackId = 0;
    std::int32_t BeatId = 0;
};
}
