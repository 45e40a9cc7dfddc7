#pragma once

#include <cstdint>

#include "Core/Core_Event.h"

namespace Vireo
{
// The course of an enemy-wave composition (numbers 26-30, channel 0x2000).
// Track and beat fields a number does not name stay 0; -1 is "no track".
class EnemyWaveCompositionEvent : public Event
{
public:
    EnemyWaveCompositionEvent();
    EnemyWaveCompositionEvent(const EnemyWaveCompositionEvent& other) = default;
    EnemyWaveCompositionEvent& operator=(const EnemyWaveCompositionEvent& other) = default;

    Handle<Class> GetType() const override;

    std::int32_t OldCompositionId = 0;
    std::int32_t NewCompositionId = 0;
    std::int32_t OldTrackId = 0;
    std::int32_t NewTrackId = 0;
    std::int32_t BeatId = 0;
};
}
