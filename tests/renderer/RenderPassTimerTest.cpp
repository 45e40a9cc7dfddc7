// The pass timer: off it waits for nothing and records nothing; on, each mark
// waits for the GPU and closes the open pass, and a frame's passes come out
// named in the renderer's order.
#include "LightingFixture.h"

#include "ZRV_Engine/RenderPassTimer.h"

#include <time.h>

#include <string>

namespace RendererTest
{
using namespace ZRV_Engine;

namespace
{
// At namespace scope because the timer is given a plain function, which has no object to keep a
// count in.
unsigned g_Finishes = 0;
void CountFinish()
{
    ++g_Finishes;
}

double CpuNow()
{
    // Counts CPU time of the whole process, not elapsed time, so waiting while other programs run
    // does not use up the time that Spend has to burn.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Spins until the process has spent `seconds` more of CPU time.
void Spend(double seconds)
{
    const double end = CpuNow() + seconds;
    // Being volatile, the additions must really be carried out, which keeps the loop busy.
    volatile unsigned sink = 0;
    while (CpuNow() < end)
        sink = sink + 1;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const RenderPassTimer::Pass& pass : RenderPassTimer::GetPasses())
        names.emplace_back(pass.Name);
    return names;
}
}

class PassTimer : public ::testing::Test
{
protected:
    void SetUp() override { g_Finishes = 0; }
    void TearDown() override
    {
        // The timer's state is static and outlives the fixture. Taking the callback away turns
        // timing off, and BeginFrame drops the recorded passes, so the next test starts with
        // neither.
        RenderPassTimer::SetFinish(nullptr);
        RenderPassTimer::BeginFrame();
    }
};

TEST_F(PassTimer, OffItWaitsForNothingAndRecordsNothing)
{
    RenderPassTimer::BeginFrame();
    RenderPassTimer::Mark("a");
    RenderPassTimer::Mark("b");
    RenderPassTimer::EndFrame();
    EXPECT_FALSE(RenderPassTimer::IsEnabled());
    EXPECT_EQ(g_Finishes, 0u);
    EXPECT_TRUE(RenderPassTimer::GetPasses().empty());
}

// The three marks and EndFrame each wait once, which makes 4; BeginFrame does not wait. "short"
// collects 0.001 + 0.001 s over its two openings and "long" gets 0.004 s.
TEST_F(PassTimer, EachMarkWaitsAndTheTimeGoesToTheOpenPass)
{
    RenderPassTimer::SetFinish(&CountFinish);
    RenderPassTimer::BeginFrame();
    Spend(0.002); // before any mark: no pass's
    RenderPassTimer::Mark("short");
    Spend(0.001);
    RenderPassTimer::Mark("long");
    Spend(0.004);
    RenderPassTimer::Mark("short");
    Spend(0.001);
    RenderPassTimer::EndFrame();
    EXPECT_EQ(g_Finishes, 4u);

    // An assertion that stops the test, because the lines below index both passes.
    ASSERT_EQ(Names(), (std::vector<std::string>{"short", "long"})) << "marks of one name add up";
    const RenderPassTimer::Pass& shortPass = RenderPassTimer::GetPasses()[0];
    const RenderPassTimer::Pass& longPass = RenderPassTimer::GetPasses()[1];
    EXPECT_GE(longPass.Cpu, 0.004);
    EXPECT_GE(longPass.Wall, 0.0);
    EXPECT_GE(shortPass.Cpu, 0.002);
    EXPECT_LT(shortPass.Cpu, longPass.Cpu);
    // The passes burn 0.006 s together, which leaves 0.002 s for overhead. Had the 0.002 s before
    // the first mark been counted, the sum would reach 0.008 s and fail.
    EXPECT_LT(shortPass.Cpu + longPass.Cpu, 0.004 + 0.002 + 0.002) << "the time before the first mark is nobody's";

    // Closed: work after the end and the next frame's start belongs to no pass.
    RenderPassTimer::BeginFrame();
    EXPECT_TRUE(RenderPassTimer::GetPasses().empty());
    // Spent between the frame's start and its first mark; if "next" were charged for it, its CPU
    // time would reach the 0.002 s limit below.
    Spend(0.002);
    RenderPassTimer::Mark("next");
    RenderPassTimer::EndFrame();
    ASSERT_EQ(Names(), (std::vector<std::string>{"next"}));
    EXPECT_LT(RenderPassTimer::GetPasses()[0].Cpu, 0.002);
}

class PassTimerFrame : public LightingFixture
{
protected:
    void TearDown() override
    {
        // Done before the base class tears down, so that the counting callback is no longer
        // installed by then.
        RenderPassTimer::SetFinish(nullptr);
        RenderPassTimer::BeginFrame();
        LightingFixture::TearDown();
    }
};

TEST_F(PassTimerFrame, AFrameListsItsPassesInTheOrderTheyRun)
{
    AddFloor();
    AddDirectional(Vector3(0, -1, -1));
    LookFrom(Vector3(0, 3, 8), Vector3(0, 0, 0));
    // Reset here because the SetUp that clears the counter belongs to PassTimer and does not run
    // for this fixture.
    g_Finishes = 0;
    RenderPassTimer::SetFinish(&CountFinish);
    RenderPassTimer::BeginFrame();
    Api().Render();
    Api().PresentScene();
    RenderPassTimer::EndFrame();
    // A name keeps the place of its first mark, so "lighting" is listed once although it is marked
    // twice.
    const std::vector<std::string> expected = {"pre-process",
                                               "G-buffer",
                                               "SSAO",
                                               "SSAO blur",
                                               "lighting",
                                               "image-based + directional",
                                               "point + edge lights",
                                               "spot lights",
                                               "god rays",
                                               "glow",
                                               "screen space",
                                               "debug lines",
                                               "final present",
                                               "after the passes",
                                               "present"};
    EXPECT_EQ(Names(), expected);
    // The 15 names come from 16 marks, and EndFrame adds one more wait, so 17 are expected. A new
    // pass needs only its name in the list, unless it is marked more than once.
    EXPECT_EQ(g_Finishes, expected.size() + 2) << "lighting is marked twice, and the frame's end waits too";
}
}
