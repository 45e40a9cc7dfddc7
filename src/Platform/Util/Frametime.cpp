/*
 * Turns the time between Measure calls into a frame step and a number of fixed steps, carrying the
 * unused remainder over in one shared clock without locking. The getters only read what the last
 * Measure stored.
 */
#include "Util/Frametime.h"

#include <chrono>
#include <cmath>

namespace Vireo
{
namespace
{
using Clock = std::chrono::steady_clock;

struct FrameClock
{
    bool started = false;
    Clock::time_point lastMeasure;
    bool manual = false;
    double manualDeltaTime = 0.0;

    double deltaTime = 0.0;
    double accumulator = 0.0;
    unsigned fixedSteps = 0;
};

FrameClock s_Clock;

// A frame time that is a whole number of steps up to rounding still counts
// them all (three frames of 1/180 s make one step).
constexpr double k_StepTolerance = 1e-9;
}

void Frametime::Initialize()
{
    s_Clock.started = true;
    s_Clock.lastMeasure = Clock::now();
    s_Clock.deltaTime = 0.0;
    s_Clock.accumulator = 0.0;
    s_Clock.fixedSteps = 0;
}

void Frametime::Measure()
{
    Clock::time_point now = Clock::now();
    double deltaTime = 0.0;
    // A manual time wins over the clock; without one, the first call yields 0 when Initialize has
    // not run.
    if (s_Clock.manual)
        deltaTime = s_Clock.manualDeltaTime;
    else if (s_Clock.started)
        deltaTime = std::chrono::duration<double>(now - s_Clock.lastMeasure).count();
    s_Clock.started = true;
    // Updated in manual mode too, so going back to real time does not produce one huge frame.
    s_Clock.lastMeasure = now;
    // Written as a negation so that NaN is caught as well.
    if (!(deltaTime > 0.0) || !std::isfinite(deltaTime))
        deltaTime = 0.0;

    s_Clock.deltaTime = deltaTime;
    s_Clock.accumulator += deltaTime;
    // A frame of 0.025 s is 1.5 steps: one is due and half a step stays, so the interpolant reads
    // 0.5.
    double due = std::floor((s_Clock.accumulator + k_StepTolerance) / k_FixedDeltaTime);
    // Whole steps beyond the cap are dropped; the fraction of a step is kept.
    s_Clock.accumulator -= due * k_FixedDeltaTime;
    // The tolerance can round up to a step not quite reached, leaving a tiny negative remainder.
    if (s_Clock.accumulator < 0.0)
        s_Clock.accumulator = 0.0;
    // Compared as a double, before a huge value could overflow the cast. A frame of 0.2 s has 12
    // steps due and runs 5.
    s_Clock.fixedSteps = due > k_MaxFixedStepsPerFrame ? k_MaxFixedStepsPerFrame : unsigned(due);
}

double Frametime::GetDeltaTime()
{
    return s_Clock.deltaTime;
}

float Frametime::GetDeltaTimeF()
{
    return static_cast<float>(s_Clock.deltaTime);
}

unsigned Frametime::GetFixedTimesteps()
{
    return s_Clock.fixedSteps;
}

double Frametime::GetFixedDeltaTime()
{
    return k_FixedDeltaTime;
}

float Frametime::GetFixedDeltaTimeF()
{
    return static_cast<float>(k_FixedDeltaTime);
}

float Frametime::GetTemporalInterpolantF()
{
    float alpha = static_cast<float>(s_Clock.accumulator / k_FixedDeltaTime);
    // Rounding to float can reach 1, so the largest float below it is returned instead.
    return alpha < 1.0f ? alpha : std::nextafter(1.0f, 0.0f);
}

void Frametime::SetManualDeltaTime(double seconds)
{
    s_Clock.manual = true;
    s_Clock.manualDeltaTime = seconds > 0.0 ? seconds : 0.0;
}

void Frametime::UseRealTime()
{
    s_Clock.manual = false;
}
}
