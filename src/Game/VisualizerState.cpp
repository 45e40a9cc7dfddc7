/*
 * Holds the one shared visualizer state and restores its declared defaults.
 */
#include "Game/VisualizerState.h"

namespace Vireo
{
VisualizerState VisualizerShared;

void ResetVisualizerState()
{
    VisualizerShared = VisualizerState();
}
}
