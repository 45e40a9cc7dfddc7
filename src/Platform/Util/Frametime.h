#pragma once

namespace Vireo
{
// The frame clock. Measure, called once at the top of each frame, fixes the
// frame's time step and how many fixed steps are due; every getter returns
// the same value until the next Measure.
class Frametime
{
public:
    // Length of one fixed step (s).
    static constexpr double k_FixedDeltaTime = 1.0 / 60.0;
    // Most fixed steps one frame runs: after a stall (debugger, loading) the
    // backlog beyond this is dropped instead of being caught up.
    static constexpr unsigned k_MaxFixedStepsPerFrame = 5;

    // Starts the clock and empties the fixed-step accumulator (a manual
    // frame time stays in force).
    static void Initialize();
    // Ends the previous frame and starts this one: the frame time is the real
    // time since the last Measure (or the manual frame time, when set).
    static void Measure();

    // Time step of this frame (s), 0 before the first frame.
    static double GetDeltaTime();
    static float GetDeltaTimeF();
    // Fixed steps due this frame, 0 to k_MaxFixedStepsPerFrame.
    static unsigned GetFixedTimesteps();
    static double GetFixedDeltaTime();
    static float GetFixedDeltaTimeF();
    // How far (0 to below 1) the frame lies between the last fixed step and
    // the next one: the blend factor from the previous to the current
    // physics state.
    static float GetTemporalInterpolantF();

    // Test hook: every later Measure uses this frame time (s; negative counts
    // as 0) instead of the clock, so frames run deterministically.
    static void SetManualDeltaTime(double seconds);
    // Returns to measuring real time.
    static void UseRealTime();
};
}
