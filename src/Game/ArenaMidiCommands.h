#pragma once

#include <cstdint>

namespace Vireo
{
// Commands the arena's music can carry; registered for files and the editor only.
enum ArenaMidiCommands : std::uint32_t
{
    amc_CenterLight_Pulse = 0,
};
}
