/*
 * Sets frame lengths by hand and checks how the clock splits each one into whole fixed steps plus
 * a remainder carried to the next frame. The clock's state is static and so shared by the tests:
 * the fixture resets it before each one and puts it back on real time afterwards.
 */
#include "Util/Frametime.h"

#include <gtest/gtest.h>

using Vireo::Frametime;

class FrametimeTest : public ::testing::Test
{
protected:
    void SetUp() override { Frametime::Initialize(); }
    void TearDown() override { Frametime::UseRealTime(); }

    // The length must be set before Measure, which uses it. The result is the step count of this
    // one frame, not a running total, so callers may add results up.
    static unsigned Frame(double seconds)
    {
        Frametime::SetManualDeltaTime(seconds);
        Frametime::Measure();
        return Frametime::GetFixedTimesteps();
    }
};

TEST_F(FrametimeTest, ManualFrameTimeIsTheDeltaUntilTheNextMeasure)
{
    EXPECT_EQ(Frametime::GetDeltaTime(), 0.0);
    EXPECT_EQ(Frametime::GetFixedTimesteps(), 0u);
    Frame(0.25);
    EXPECT_EQ(Frametime::GetDeltaTime(), 0.25);
    EXPECT_EQ(Frametime::GetDeltaTimeF(), 0.25f);
    EXPECT_EQ(Frametime::GetDeltaTime(), 0.25); // unchanged within the frame
    // A negative length counts as zero, so time cannot move back.
    Frame(-1.0);
    EXPECT_EQ(Frametime::GetDeltaTime(), 0.0);
    EXPECT_FLOAT_EQ(Frametime::GetFixedDeltaTimeF(), 1.0f / 60.0f);
}

TEST_F(FrametimeTest, AccumulatorHandsOutWholeStepsAndKeepsTheRest)
{
    const double step = Frametime::k_FixedDeltaTime;
    struct FrameCase
    {
        double seconds;
        unsigned steps;
        float interpolant;
    };
    // Half-step frames alternate 0 and 1 steps; a 2.5-step frame gives 2 and
    // leaves half a step; exact steps leave nothing.
    const FrameCase frames[] = {
        {step * 0.5, 0, 0.5f}, {step * 0.5, 1, 0.0f}, {step * 2.5, 2, 0.5f},
        {step * 0.5, 1, 0.0f}, {step, 1, 0.0f},       {0.0, 0, 0.0f},
    };
    for (const FrameCase& frame : frames)
    {
        EXPECT_EQ(Frame(frame.seconds), frame.steps) << frame.seconds;
        EXPECT_NEAR(Frametime::GetTemporalInterpolantF(), frame.interpolant, 1e-5f) << frame.seconds;
    }
}

TEST_F(FrametimeTest, ThirdsOfAStepAddUpToOneStep)
{
    // 300 frames of 1/180 s make 100 steps of 1/60 s. The third has no exact binary form, so
    // rounding that piled up in the accumulator could leave the total at 99.
    const double third = 1.0 / 180.0;
    unsigned total = 0;
    for (int i = 0; i < 300; ++i)
        total += Frame(third);
    EXPECT_EQ(total, 100u);
}

TEST_F(FrametimeTest, StallRunsAtMostTheCapAndDropsTheBacklog)
{
    const double step = Frametime::k_FixedDeltaTime;
    // 30 s is 1800 steps of 1/60 s. The delta still reports the whole stall, and only whole steps
    // are dropped: the quarter step survives as the interpolant.
    EXPECT_EQ(Frame(30.0 + step * 0.25), Frametime::k_MaxFixedStepsPerFrame);
    EXPECT_EQ(Frametime::GetDeltaTime(), 30.0 + step * 0.25);
    EXPECT_NEAR(Frametime::GetTemporalInterpolantF(), 0.25f, 1e-3f);
    // The next normal frame runs one step, not the thousands left over.
    EXPECT_EQ(Frame(step), 1u);
}

TEST_F(FrametimeTest, InitializeEmptiesTheAccumulator)
{
    Frame(Frametime::k_FixedDeltaTime * 0.75);
    Frametime::Initialize();
    // Had the 0.75 step survived, 0.75 + 0.5 would give one step here.
    EXPECT_EQ(Frame(Frametime::k_FixedDeltaTime * 0.5), 0u);
}

TEST_F(FrametimeTest, RealTimeNeverRunsBackwards)
{
    Frametime::UseRealTime();
    // The real time elapsed is unknown, so only bounds can be checked.
    Frametime::Measure();
    EXPECT_GE(Frametime::GetDeltaTime(), 0.0);
    EXPECT_LE(Frametime::GetFixedTimesteps(), Frametime::k_MaxFixedStepsPerFrame);
    EXPECT_GE(Frametime::GetTemporalInterpolantF(), 0.0f);
    EXPECT_LT(Frametime::GetTemporalInterpolantF(), 1.0f);
}
