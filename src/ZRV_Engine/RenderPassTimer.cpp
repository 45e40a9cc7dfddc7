/*
 * Splits a frame's time among named passes, all on file-level state. BeginFrame empties the list,
 * each Mark closes the pass before it and opens its own, and EndFrame closes the last.
 */
#include "ZRV_Engine/RenderPassTimer.h"

#include <time.h>

#include <cstring>

namespace ZRV_Engine
{
namespace
{
RenderPassTimer::FinishFunction s_Finish = nullptr;
std::vector<RenderPassTimer::Pass> s_Passes;
const char* s_Open = nullptr;
double s_OpenCpu = 0.0;
double s_OpenWall = 0.0;

double ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Waits for the GPU, adds the time since the last mark to the open pass and
// starts the next one from now.
void Close()
{
    s_Finish();
    const double cpu = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = ClockSeconds(CLOCK_MONOTONIC);
    const double cpuStart = s_OpenCpu;
    const double wallStart = s_OpenWall;
    // Stored before the test below, so that a frame's first mark, with no pass open, still sets
    // the start time of the pass it opens.
    s_OpenCpu = cpu;
    s_OpenWall = wall;
    if (!s_Open)
        return;
    RenderPassTimer::Pass* pass = nullptr;
    // Compared by text, as equal names may have different addresses; a second mark of a name thus
    // adds to its first entry.
    for (RenderPassTimer::Pass& p : s_Passes)
        if (std::strcmp(p.Name, s_Open) == 0)
            pass = &p;
    if (!pass)
    {
        pass = &s_Passes.emplace_back();
        pass->Name = s_Open;
    }
    pass->Cpu += cpu - cpuStart;
    pass->Wall += wall - wallStart;
}
}

void RenderPassTimer::SetFinish(FinishFunction finish)
{
    s_Finish = finish;
    // A pass still open is dropped, not timed.
    s_Open = nullptr;
}

bool RenderPassTimer::IsEnabled()
{
    return s_Finish != nullptr;
}

void RenderPassTimer::BeginFrame()
{
    s_Passes.clear();
    s_Open = nullptr;
}

void RenderPassTimer::Mark(const char* name)
{
    if (!s_Finish)
        return;
    Close();
    s_Open = name;
}

void RenderPassTimer::EndFrame()
{
    if (!s_Finish)
        return;
    Close();
    s_Open = nullptr;
}

const std::vector<RenderPassTimer::Pass>& RenderPassTimer::GetPasses()
{
    return s_Passes;
}
}
