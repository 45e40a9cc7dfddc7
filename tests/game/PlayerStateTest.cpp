// The player's body machine frame by frame: thresholds, dives, the fire
// latch, draws and recalls on the launcher machine, and the ascend event.

#include "PlayerYard.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Game/ArenaMidiEvent.h"
#include "Util/Input.h"

#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

TEST_F(PlayerYard, NewPlayerBeginsIdleWithTheLauncherReady)
{
    // Made when the player joins at the end of frame 1, switched in frame 2.
    RunTo(1);
    ASSERT_NE(Body(), nullptr);
    EXPECT_EQ(Body()->GetState(), StateMachine::k_NoState);
    EXPECT_EQ(Body()->GetNextState(), pbs_Idle);
    RunTo(2);
    ASSERT_NE(Body(), nullptr);
    ASSERT_NE(Launcher(), nullptr);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Idle);
    EXPECT_EQ(Launcher()->GetStateBegin(), ols_Ready);
    EXPECT_TRUE(state->FireReleased);
}

TEST_F(PlayerYard, StickThresholdsCompareEachAxisOnItsOwn)
{
    struct Step
    {
        const char* name;
        float x, y;
        unsigned expected;
    };
    // Each stick position is held for two frames: the request, then its switch.
    const std::vector<Step> steps = {
        {"PastWalk", 0.5f, 0.0f, pbs_Walk},
        {"RunAtExactlyTheThreshold", 0.72f, 0.0f, pbs_Run},
        {"JustBelowInRunWalks", 0.7199f, 0.0f, pbs_Walk},
        {"DiagonalLongerThanRunStaysWalk", 0.6f, 0.6f, pbs_Walk},
        {"DeadZoneEdgeIsIdle", 0.25f, 0.0f, pbs_Idle},
    };
    auto& script = game.GetInput();
    script.ConnectGamepad(Frame(1), 0);
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        script.SetGamepadAxis(Frame(3 + 2 * unsigned(i)), ga_LeftX, steps[i].x, 0);
        script.SetGamepadAxis(Frame(3 + 2 * unsigned(i)), ga_LeftY, steps[i].y, 0);
    }
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        RunTo(4 + 2 * unsigned(i));
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(Body()->GetState(), steps[i].expected);
    }
}

TEST_F(PlayerYard, HeldKeyWalksOnOneFrameAndRunsOnTheNext)
{
    game.GetInput().PressKey(Frame(3), key_W);
    std::vector<unsigned> began;
    for (unsigned k = 3; k <= 6; ++k)
    {
        RunTo(k);
        began.push_back(Body()->GetStateBegin());
    }
    EXPECT_EQ(began, (std::vector<unsigned>{StateMachine::k_NoState, pbs_Walk, pbs_Run, StateMachine::k_NoState}));
}

TEST_F(PlayerYard, DiveLastsItsTimeAndRequestsIdleOnTheFirstFrameItsTimerIsBelowZero)
{
    // 1/64 s frames: 0.75 s is 48 of them exactly, so the timer reaches 0 and only the 49th goes below.
    game.SetFrameTime(1.0 / 64.0);
    game.GetInput().ClickMouseButton(Frame(3), mb_Right);
    RunTo(4);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Dive);
    unsigned diveFrames = 1;
    while (Body()->GetNextState() == StateMachine::k_NoState && diveFrames < 100)
    {
        EXPECT_GE(movement->DiveTimer, 0.0f);
        game.RunFrame();
        ++diveFrames;
    }
    EXPECT_EQ(diveFrames, 49u);
    EXPECT_LT(movement->DiveTimer, 0.0f);
    EXPECT_EQ(Body()->GetNextState(), pbs_Idle);
    game.RunFrame();
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Idle);
}

TEST_F(PlayerYard, FireBeatsADiveOfTheSameFrame)
{
    auto& script = game.GetInput();
    script.PressMouseButton(Frame(3), mb_Left);
    script.ClickMouseButton(Frame(3), mb_Right);
    RunTo(4);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Draw);
}

TEST_F(PlayerYard, FireHeldWhenIdleBeginsWaitsForARelease)
{
    auto& script = game.GetInput();
    script.PressMouseButton(Frame(1), mb_Left);
    script.ReleaseMouseButton(Frame(6), mb_Left);
    script.PressMouseButton(Frame(8), mb_Left);
    RunTo(2);
    EXPECT_FALSE(state->FireReleased);
    RunTo(6);
    EXPECT_EQ(Body()->GetState(), pbs_Idle);
    EXPECT_TRUE(state->FireReleased);
    RunTo(8);
    EXPECT_EQ(Body()->GetState(), pbs_Idle);
    RunTo(9);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Draw);
}

TEST_F(PlayerYard, DrawMovesTheLauncherAndAReleaseFiresOrCancels)
{
    struct Case
    {
        const char* name;
        float drawTimeMin;
        unsigned launcher;
    };
    // The cancel first: it leaves the launcher ready for the shot.
    for (const Case c : {Case{"TooShort", 10.0f, ols_Ready}, Case{"LongEnough", 0.0f, ols_Fire}})
    {
        SCOPED_TRACE(c.name);
        launcher->DrawTimeMin = c.drawTimeMin;
        // Past the frame Idle begins in, which would latch a held button.
        const unsigned press = game.GetFrame() + 3;
        auto& script = game.GetInput();
        script.PressMouseButton(press, mb_Left);
        script.ReleaseMouseButton(press + 5, mb_Left);
        while (game.GetFrame() < press + 1)
            game.RunFrame();
        ASSERT_EQ(Body()->GetStateBegin(), pbs_Draw);
        game.RunFrame();
        EXPECT_EQ(Launcher()->GetStateBegin(), ols_Drawing);
        while (game.GetFrame() < press + 5)
            game.RunFrame();
        EXPECT_EQ(Launcher()->GetNextState(), c.launcher);
        EXPECT_EQ(Body()->GetNextState(), pbs_Idle);
        game.RunFrame();
        EXPECT_EQ(Launcher()->GetStateBegin(), c.launcher);
        EXPECT_EQ(Body()->GetStateBegin(), pbs_Idle);
        game.RunFrames(2);
    }
}

TEST_F(PlayerYard, ReleaseOnTheFrameTheDrawBeginsAsksForTheShotDirectly)
{
    auto& script = game.GetInput();
    script.PressMouseButton(Frame(3), mb_Left);
    script.ReleaseMouseButton(Frame(4), mb_Left);
    RunTo(4);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Draw);
    // The drawing request of the begin frame is replaced: the timer is not restarted.
    EXPECT_EQ(Launcher()->GetNextState(), ols_Fire);
    RunTo(5);
    EXPECT_EQ(Launcher()->GetStateBegin(), ols_Fire);
}

TEST_F(PlayerYard, FirePressWithTheOrbOutAndNoOrbStillRecallsAndTheLauncherReturnsToReady)
{
    // The launcher believes its orb is out, but there is none.
    RunTo(2);
    machines->GetStateMachine(k_OrbLauncherMachine)->SetState(ols_OrbOut);
    game.GetInput().PressMouseButton(Frame(4), mb_Left);
    RunTo(3);
    ASSERT_EQ(Launcher()->GetState(), ols_OrbOut);
    RunTo(5);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Recall);
    EXPECT_EQ(Launcher()->GetStateBegin(), ols_RecallRequested);
    RunTo(12);
    EXPECT_EQ(Launcher()->GetState(), ols_Ready);
    EXPECT_EQ(Body()->GetState(), pbs_Idle);
}

TEST_F(PlayerYard, FirePressWhileTheOrbFliesBackIsSwallowed)
{
    auto& script = game.GetInput();
    // A quick shot, then the recall: pressed and held.
    script.ClickMouseButton(Frame(3), mb_Left);
    script.PressMouseButton(Frame(10), mb_Left);
    script.ReleaseMouseButton(Frame(13), mb_Left);
    RunTo(13);
    const Handle<Entity> orb = GameHarness::GetEntity("Gameplay", "Orb");
    ASSERT_TRUE(orb.IsValid());
    const StateMachine* orbMachine = orb->GetComponent<CStateMachineManager>()->GetStateMachine(0);
    ASSERT_NE(orbMachine, nullptr);
    ASSERT_EQ(orbMachine->GetState(), 2u);
    RunTo(14);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Idle);
    // Running while the orb returns: a fire press takes the frame, so the
    // released key does not slow the run, nor does a dive start.
    script.PressKey(Frame(15), key_W);
    script.ReleaseKey(Frame(18), key_W);
    script.PressMouseButton(Frame(18), mb_Left);
    script.ClickMouseButton(Frame(19), mb_Right);
    RunTo(17);
    ASSERT_EQ(Body()->GetState(), pbs_Run);
    for (unsigned k = 18; k <= 20; ++k)
    {
        RunTo(k);
        ASSERT_EQ(orbMachine->GetState(), 2u);
        EXPECT_EQ(Body()->GetState(), pbs_Run);
        EXPECT_EQ(Body()->GetNextState(), StateMachine::k_NoState);
    }
}

TEST_F(PlayerYard, AscendEventIsReplacedByAMovementRequestOfTheSameFrame)
{
    auto& script = game.GetInput();
    script.ConnectGamepad(Frame(1), 0);
    // Read in frame 5, when the stick crosses the walk threshold.
    game.SetProbe([&](unsigned frame) {
        if (frame == Frame(4) || frame == Frame(7))
            PostAscend();
    });
    script.SetGamepadAxis(Frame(5), ga_LeftX, 0.5f, 0);
    RunTo(6);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Walk);
    // The second event, with the stick steady: nothing else asks, so the ascend takes.
    RunTo(9);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Ascend);
    game.SetProbe(nullptr);
}

TEST_F(PlayerYard, ANoteTwentyTwoOfTheArenasMusicIsNoAscend)
{
    game.SetProbe([&](unsigned frame) {
        if (frame == Frame(4))
        {
            ArenaMidiEvent note;
            note.Id = 22;
            note.Channels = 1;
            note.ParamFloat = 1.0f;
            note.ParamChar = 127;
            EventDispatcher::Broadcast(note);
        }
    });
    RunTo(8);
    EXPECT_EQ(Body()->GetState(), pbs_Idle);
    game.SetProbe(nullptr);
}

TEST_F(PlayerYard, AscendDuringADrawLeavesTheLauncherDrawing)
{
    game.GetInput().PressMouseButton(Frame(3), mb_Left);
    game.SetProbe([&](unsigned frame) {
        if (frame == Frame(8))
            PostAscend();
    });
    RunTo(10);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Ascend);
    EXPECT_EQ(Launcher()->GetState(), ols_Drawing);
    RunTo(20);
    EXPECT_EQ(Body()->GetState(), pbs_Ascend);
    EXPECT_EQ(Launcher()->GetState(), ols_Drawing);
    game.SetProbe(nullptr);
}

TEST_F(PlayerYard, ZeroDiveTimeGivesAOneFrameDive)
{
    movement->DiveTime = 0.0f;
    game.GetInput().ClickMouseButton(Frame(3), mb_Right);
    RunTo(4);
    ASSERT_EQ(Body()->GetStateBegin(), pbs_Dive);
    EXPECT_EQ(Body()->GetNextState(), pbs_Idle);
    RunTo(5);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Idle);
}

TEST_F(PlayerYard, PlayerWithoutALauncherMachineIsLeftAlone)
{
    // Without a rigid body no launcher system takes it: no machine 1.
    const Handle<Entity> stray = GameHarness::GetEntity("Gameplay", "Stray");
    ASSERT_TRUE(stray.IsValid());
    const Handle<CStateMachineManager> strayMachines = stray->GetComponent<CStateMachineManager>();
    game.GetInput().PressKey(Frame(3), key_W);
    game.GetInput().PressMouseButton(Frame(6), mb_Left);
    RunTo(8);
    EXPECT_EQ(Body()->GetState(), pbs_Draw);
    EXPECT_EQ(strayMachines->GetStateMachine(k_OrbLauncherMachine), nullptr);
    ASSERT_NE(strayMachines->GetStateMachine(k_PlayerBodyMachine), nullptr);
    EXPECT_EQ(strayMachines->GetStateMachine(k_PlayerBodyMachine)->GetState(), pbs_Idle);
    EXPECT_EQ(strayMachines->GetStateMachine(k_PlayerBodyMachine)->GetNextState(), StateMachine::k_NoState);
}
