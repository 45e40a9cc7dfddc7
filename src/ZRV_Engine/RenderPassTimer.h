#pragma once

#include <vector>

namespace ZRV_Engine
{
// Time of each pass of a frame, between named marks that the renderer sets at
// pass boundaries. For the benchmark only: off by default, and a mark then
// costs one test.
class RenderPassTimer
{
public:
    // Waits until the GPU has done all the work sent so far.
    using FinishFunction = void (*)();

    // What one frame spent in a pass: CPU seconds over all the process's
    // threads, and wall seconds, each from the pass's mark to the next.
    struct Pass
    {
        const char* Name = nullptr;
        double Cpu = 0.0;
        double Wall = 0.0;
    };

    // Timing on with the call that waits for the GPU; nullptr turns it off.
    static void SetFinish(FinishFunction finish);
    static bool IsEnabled();
    // Forgets the last frame's passes; the work that follows belongs to no pass
    // until a mark.
    static void BeginFrame();
    // From here on the work belongs to `name` (a string that outlives the frame);
    // marks of one name in a frame add up.
    static void Mark(const char* name);
    // Closes the open pass; its passes stay readable until the next BeginFrame.
    static void EndFrame();
    // The frame's passes in the order of their first mark.
    static const std::vector<Pass>& GetPasses();
};
}
