#pragma once

#include <cstdint>

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"

namespace Vireo
{
// An arena's two state machines and their states, shared by the arena systems.
namespace ArenaMachine
{
constexpr std::uint32_t Index = 0;
constexpr std::uint32_t Idle = 0;
constexpr std::uint32_t Countdown = 2;
constexpr std::uint32_t Wave = 3;
constexpr std::uint32_t Pause = 4;
constexpr std::uint32_t Complete = 6;
}

namespace TransitionMachine
{
constexpr std::uint32_t Index = 1;
constexpr std::uint32_t Idle = 0;
constexpr std::uint32_t Pull = 1;
constexpr std::uint32_t Descent = 2;
constexpr std::uint32_t Finished = 3;
}

// The numbered events an arena announces.
namespace ArenaEvent
{
constexpr unsigned CountdownBegan = 17;
constexpr unsigned WaveBegan = 18;
constexpr unsigned WaveEnded = 20;
constexpr unsigned Completed = 21;
constexpr unsigned PullBegins = 22;
constexpr unsigned DescentBegins = 23;
constexpr unsigned TransitionFinished = 24;
}

// An arena's progress as a bare numbered event on channel 1, for every space.
inline void AnnounceArenaEvent(unsigned id)
{
    Event record;
    record.Id = id;
    record.Channels = 1;
    EventDispatcher::Broadcast(record);
}
}
