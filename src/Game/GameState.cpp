/*
 * Holds the pause flag and menu archetype handles that the module shares.
 */
#include "Game/GameState.h"

namespace Vireo
{
bool GamePaused = false;

bool IsGamePaused()
{
    return GamePaused;
}

Handle<Archetype> PauseMenuButtonArchetype;
Handle<Archetype> PauseMenuTextArchetype;
}
