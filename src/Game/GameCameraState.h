#pragma once

namespace Vireo
{
// The camera's values shared by every camera and every space for the life of
// the module (the developer keys' offsets, the sweep, the shake clock, the
// last scripted transition). Reset when the module loads.
struct GameCameraState
{
    // False: the focus entity is "NULL_ENT" and the look-at point holds still.
    bool followFocus = true;
    float orbitYaw = 0.0f;
    // Within [-0.21, 1] after each update.
    float orbitPitch = 0.0f;
    // Added to the distance until the first change of node.
    float distanceOffset = 20.0f;
    float heightOffsetExtra = 0.0f;
    // Written by the orbit sweep and kept after it ends.
    float sweepDistance = 0.0f;
    float sweepTimer = 10.0f;
    // Seconds of play: the phase of the shake.
    float shakeClock = 0.0f;
    // Effect chosen with the developer keys, 0 to 4.
    int shaderDebugIndex = 0;
    // The last of events 13, 22 and 24 that the transitions handled; -1 none.
    int lastTransitionEvent = -1;
};

extern GameCameraState CameraState;
void ResetGameCameraState();
}
