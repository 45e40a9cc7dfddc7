#pragma once

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Archetype.h"

#include <cstdint>

namespace Vireo
{
// The sound object every module-wide sound (pause, menu) is posted on.
constexpr std::uint32_t GameSoundObject = 0xBACDBACD;

// Set while the game's pause menu is up.
extern bool GamePaused;
bool IsGamePaused();

// The pause menu's prototypes, loaded by GameLoad and kept for the module's life.
extern Handle<Archetype> PauseMenuButtonArchetype;
extern Handle<Archetype> PauseMenuTextArchetype;
}
