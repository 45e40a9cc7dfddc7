#pragma once

namespace Vireo
{
// The visualizers' values shared by every visualizer and every space for the
// life of the module. Reset when the module loads.
struct VisualizerState
{
    // Presses of the note-sound debug key.
    int noteEventCounter = 0;
    // Scroll of the cylindrical mapping, in rows / 24.
    float mappingScroll = 0.0f;
    float cylinderWaveClock = 0.0f;
    // Height of the note-grid visualizer below the transition orb, measured once.
    float orbHeightOffset = 0.0f;
    bool orbOffsetCaptured = false;
    // The first ascent also gives the visualizer its extra half turn.
    bool firstTransitionDone = false;
};

extern VisualizerState VisualizerShared;
void ResetVisualizerState();
}
