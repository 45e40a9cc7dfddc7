// Timed death through Core's frames: the countdown, its restart request, the
// strict removal test and the pause.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Game/C_TimedDeath.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "TimedDeathWatch.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
struct TimedCase
{
    const char* Name;
    // The component as a file gives it.
    const char* Json;
    double FrameTime;
    // The timed-death update in whose frame the entity goes.
    int RemovedInUpdate;
};

// Names the case in test listings.
inline void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.Name; }

class TimedDeathTest : public VocabularyFixture, public ::testing::WithParamInterface<TimedCase>
{
protected:
    Handle<Entity> Timed(const char* json)
    {
        Handle<Entity> entity = MakeEntity("Timed");
        Handle<CTimedDeath> timer = entity->AddComponent<CTimedDeath>();
        EXPECT_TRUE(FromObject(ParseJson(json), RefVariant(*timer)));
        return entity;
    }

    // Frames run until the entity has gone at the end of one; 0 if it outlives limit.
    int FramesUntilRemoved(const UniqueId& id, double dt, int limit)
    {
        for (int update = 1; update <= limit; ++update)
        {
            RunFrame(dt);
            if (!space->GetEntity(id).IsValid())
                return update;
        }
        return 0;
    }
};

TEST_P(TimedDeathTest, RemovesTheEntityOnceItsTimeLeftIsBelowZero)
{
    const TimedCase& c = GetParam();
    const UniqueId id = Timed(c.Json)->GetId();
    // The frame that hands the entity to the systems runs no update of it.
    RunFrame(c.FrameTime);
    EXPECT_EQ(c.RemovedInUpdate, FramesUntilRemoved(id, c.FrameTime, c.RemovedInUpdate + 5));
    RunFrame(c.FrameTime);
    EXPECT_EQ(0, STimedDeathWatch::s_Count);
}

// 1/64 s frames sum exactly: a life of 1 s reaches 0 in update 64 and goes in 65.
INSTANTIATE_TEST_SUITE_P(
    Lives, TimedDeathTest,
    ::testing::Values(TimedCase{"Default", "{}", 1.0 / 64.0, 65},
                      TimedCase{"ResetOverwritesTimeLeft", R"({"TimeLeft": 100, "LifeTime": 0.5})", 1.0 / 64.0, 33},
                      TimedCase{"LifeTimeZero", R"({"LifeTime": 0})", 1.0 / 64.0, 1},
                      TimedCase{"TimeLeftWithoutReset", R"({"ResetTimer": false, "TimeLeft": 5, "LifeTime": 1})",
                                0.25, 21},
                      TimedCase{"NegativeTimeLeft", R"({"ResetTimer": false, "TimeLeft": -3})", 1.0 / 64.0, 1},
                      TimedCase{"NegativeLifeTime", R"({"LifeTime": -1})", 1.0 / 64.0, 1},
                      TimedCase{"NegativeTimeLeftInAStillFrame",
                                R"({"ResetTimer": false, "TimeLeft": -0.5})", 0.0, 1}),
    [](const ::testing::TestParamInfo<TimedCase>& info) { return std::string(info.param.Name); });

TEST_F(TimedDeathTest, ExactlyZeroLeftLivesUntilATimedFrame)
{
    Handle<Entity> entity = Timed(R"({"LifeTime": 0})");
    const UniqueId id = entity->GetId();
    const Handle<CTimedDeath> timer = entity->GetComponent<CTimedDeath>();
    RunFrame(0.0);
    for (int i = 0; i < 3; ++i)
        RunFrame(0.0);
    ASSERT_TRUE(space->GetEntity(id).IsValid());
    EXPECT_EQ(0.0f, timer->TimeLeft);
    EXPECT_FALSE(timer->ResetTimer);
    EXPECT_EQ(1, STimedDeathWatch::s_Count);
    RunFrame(1.0 / 64.0);
    EXPECT_FALSE(space->GetEntity(id).IsValid());
}

TEST_F(TimedDeathTest, PausedFramesDoNotCount)
{
    Handle<Entity> entity = Timed("{}");
    const UniqueId id = entity->GetId();
    const Handle<CTimedDeath> timer = entity->GetComponent<CTimedDeath>();
    RunFrame();
    for (int i = 0; i < 10; ++i)
        RunFrame();
    EXPECT_EQ(1.0f - 10.0f / 64.0f, timer->TimeLeft);
    // 0.25 s of 1/64 s frames: frames 1-15 are paused, frame 16 resumes and counts.
    Core::PauseScene(0.25f);
    int paused = 0;
    for (int i = 0; i < 15; ++i)
    {
        RunFrame();
        paused += Core::IsPaused() ? 1 : 0;
        EXPECT_EQ(1.0f - 10.0f / 64.0f, timer->TimeLeft) << "paused frame " << i;
    }
    EXPECT_EQ(15, paused);
    EXPECT_EQ(55, FramesUntilRemoved(id, 1.0 / 64.0, 60));
}
}
}
