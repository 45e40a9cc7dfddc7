/*
 * Holds the one shared camera state; a reset assigns a freshly defaulted value over it.
 */
#include "Game/GameCameraState.h"

namespace Vireo
{
GameCameraState CameraState;

void ResetGameCameraState()
{
    CameraState = GameCameraState();
}
}
