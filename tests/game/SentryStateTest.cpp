// The sentry's state machine: how it wakes, engages, raises, holds and
// retracts its shield and starts its proximity attack, with the target's view
// written by hand.

#include "SentryYard.h"

#include "Game/S_SentryState.h"
#include "Game/S_SentrySound.h"

#include <cmath>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr std::uint32_t k_StopSentrySounds = 0x22045A6Bu;
constexpr std::uint32_t k_EngageSound = 0x427D1671u;
constexpr std::uint32_t k_ShieldChargeSound = 0x30E817A0u;

class SentryState : public SentryYard
{
protected:
    void SetUp() override
    {
        SentryYard::SetUp();
        HandTargeting();
        MakePair();
        Settle();
    }
    // A unit aim direction whose dot product with the sentry's forward is -cosine.
    Vector3 AimAgainstFront(float cosine) const
    {
        const Vector3 forward = Of<CTransform>(sentry)->GetForward();
        const Vector3 side = forward.Cross(Vector3(0, 1, 0)).Normalized();
        return forward * -cosine + side * std::sqrt(1.0f - cosine * cosine);
    }
    void SetDrawing(bool drawing) { Launcher()->SetState(drawing ? ols_Drawing : ols_Ready); }
};

struct EngageCase
{
    const char* name;
    bool drawing;
    // Dot of the aim with the sentry's forward is minus this; 0 for no aim.
    float aimCosine;
    float distanceSquared;
    float proximityChance;
    bool hasTarget;
    bool targetIsUnit;
    unsigned expected;
};

TEST_F(SentryState, EngageLeavesByTheTableOfItsTests)
{
    // ProximityRange is 30: the roll is made below 900.
    const EngageCase cases[] = {
        {"a squared distance of 100 is out", false, 0.0f, 100.0f, 1.0f, true, true, sns_Engage},
        {"just inside 10 units", false, 0.0f, 99.9f, 1.0f, true, true, sns_ShieldCharge},
        {"a drawn orb aimed at the front", true, 0.81f, 400.0f, 1.0f, true, true, sns_ShieldCharge},
        {"a drawn orb aimed a little wide", true, 0.79f, 400.0f, 1.0f, true, true, sns_Engage},
        {"aimed straight but not drawing", false, 1.0f, 400.0f, 1.0f, true, true, sns_Engage},
        {"the proximity roll beats the shield", false, 0.0f, 99.0f, 0.0f, true, true, sns_ProximityAttack},
        {"losing the target beats both", false, 0.0f, 99.0f, 0.0f, false, true, sns_Dormant},
        {"no roll outside the proximity range", false, 0.0f, 901.0f, 0.0f, true, true, sns_Engage},
        {"close, but the target is no launcher unit", true, 1.0f, 50.0f, 1.0f, true, false, sns_Engage},
    };
    for (const EngageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        hasTarget = true;
        targetId = UniqueId(0);
        distanceSquared = 2500.0f;
        SetDrawing(false);
        Request(sns_Engage);
        game.RunFrame();
        ASSERT_EQ(sns_Engage, State());

        SetDrawing(c.drawing);
        OfGame<COrbLauncher>(target, "COrbLauncher")->AimDirection =
            c.aimCosine > 0.0f ? AimAgainstFront(c.aimCosine) : Vector3(0, 1, 0);
        Sentry()->ProximityChance = c.proximityChance;
        distanceSquared = c.distanceSquared;
        hasTarget = c.hasTarget;
        // The anchor is an entity of the space but no unit.
        if (!c.targetIsUnit)
            targetId = GameHarness::GetEntity("Gameplay", "Anchor")->GetId();
        game.RunFrame();
        game.RunFrame();
        EXPECT_EQ(c.expected, State());
    }
}

TEST_F(SentryState, AChanceOfOneNeverStartsTheProximityAttack)
{
    Sentry()->ProximityChance = 1.0f;
    distanceSquared = 400.0f;
    Enter(sns_Engage);
    for (int i = 0; i < 300; ++i)
    {
        game.RunFrame();
        ASSERT_EQ(sns_Engage, State()) << "frame " << i;
    }
}

TEST_F(SentryState, EngageFacesThenSeeksTheTargetEveryFrame)
{
    targetPosition = Vector3(3, 0, 25);
    Enter(sns_Engage);
    std::vector<AIMovementCommand> commands;
    game.SetProbe([&](unsigned) {
        const Handle<CAIMovement> movement = OfGame<CAIMovement>(sentry, "CAIMovement");
        commands.assign(movement->Commands.begin(), movement->Commands.end());
    });
    game.RunFrame();
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(4, commands[0].CommandType);
    EXPECT_EQ(0, commands[0].Mode);
    EXPECT_EQ(2, commands[1].CommandType);
    EXPECT_EQ(4, commands[1].Mode);
    for (const AIMovementCommand& command : commands)
    {
        EXPECT_FLOAT_EQ(3.0f, command.Target.x);
        EXPECT_FLOAT_EQ(25.0f, command.Target.z);
    }
}

TEST_F(SentryState, EnteringDormantCopiesTheTargetConfigAgain)
{
    Sentry()->TargetConfig.DistanceRadius = 33.0f;
    Sentry()->TargetConfig.DisengageDistance = 77.0f;
    Enter(sns_Engage);
    hasTarget = false;
    game.RunFrame();
    game.RunFrame();
    ASSERT_EQ(sns_Dormant, State());
    const Handle<CAITargeting> targeting = OfGame<CAITargeting>(sentry, "CAITargeting");
    EXPECT_FLOAT_EQ(33.0f, targeting->Config.DistanceRadius);
    EXPECT_FLOAT_EQ(77.0f, targeting->Config.DisengageDistance);
}

TEST_F(SentryState, OnlyTheExactShieldHitMarkerRaisesTheHold)
{
    Enter(sns_ShieldCharge);
    triggers = {"shield_hit", "Shield_Hit ", "Shield_Hi", "SHIELD_HIT"};
    game.RunFrame();
    game.RunFrame();
    EXPECT_EQ(sns_ShieldCharge, State());
    triggers = {"Shield_Hit", "Shield_Hit"};
    game.RunFrame();
    game.RunFrame();
    EXPECT_EQ(sns_ShieldHold, State());
    EXPECT_EQ(sns_ShieldHold, Machine()->GetStateBegin());
}

TEST_F(SentryState, TheHoldTimerRunsOnlyWhileTheTargetIsNotDrawing)
{
    game.SetFrameTime(0.125);
    SetDrawing(true);
    RaiseShield();
    // Drawing: the shield stays up however long.
    for (int i = 0; i < 40; ++i)
        game.RunFrame();
    EXPECT_EQ(sns_ShieldHold, State());
    EXPECT_FLOAT_EQ(1.0f, Sentry()->ShieldHoldTimer);

    // 4 frames without drawing take half of the second, 4 drawing take nothing.
    SetDrawing(false);
    for (int i = 0; i < 4; ++i)
        game.RunFrame();
    EXPECT_FLOAT_EQ(0.5f, Sentry()->ShieldHoldTimer);
    SetDrawing(true);
    for (int i = 0; i < 4; ++i)
        game.RunFrame();
    EXPECT_FLOAT_EQ(0.5f, Sentry()->ShieldHoldTimer);
    SetDrawing(false);
    for (int i = 0; i < 3; ++i)
        game.RunFrame();
    EXPECT_EQ(sns_ShieldHold, State());
    // The launcher switches at the start of the frame: the 4th frame brings the timer to 0.
    game.RunFrame();
    EXPECT_FLOAT_EQ(0.0f, Sentry()->ShieldHoldTimer);
    game.RunFrame();
    EXPECT_EQ(sns_ShieldRetract, State());
}

TEST_F(SentryState, EveryHoldLastsTheFullHoldTime)
{
    // Half the default: the timer's own start value is not the hold's length.
    Sentry()->ShieldHoldTimeMax = 0.5f;
    game.SetFrameTime(0.125);
    SetDrawing(false);
    for (int hold = 1; hold <= 3; ++hold)
    {
        SCOPED_TRACE(hold);
        RaiseShield();
        // The frame the hold began took the first eighth.
        EXPECT_FLOAT_EQ(0.375f, Sentry()->ShieldHoldTimer);
        int frames = 0;
        while (State() == sns_ShieldHold && frames < 40)
        {
            game.RunFrame();
            ++frames;
        }
        // Three more eighths run it out; the retract begins in the frame after.
        EXPECT_EQ(4, frames);
        EXPECT_EQ(sns_ShieldRetract, State());
        Enter(sns_Engage);
    }
}

TEST_F(SentryState, LosingTheTargetEndsTheHold)
{
    SetDrawing(true);
    RaiseShield();
    hasTarget = false;
    game.RunFrame();
    game.RunFrame();
    EXPECT_EQ(sns_ShieldRetract, State());
}

// The shield clip is 0.8 s long and the awakening clip 1.5 s; the retract
// plays the shield clip backwards from the pose the hold froze.
TEST_F(SentryState, RetractAndAwakenEndWithTheirClips)
{
    struct Case
    {
        unsigned state;
        float seconds;
    } cases[] = {{sns_ShieldRetract, 0.8f}, {sns_Awaken, 1.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        if (c.state == sns_ShieldRetract)
        {
            Enter(sns_ShieldCharge);
            Enter(sns_ShieldHold);
        }
        else
        {
            hasTarget = false;
            Enter(sns_Dormant);
            hasTarget = true;
        }
        Enter(c.state);
        int frames = 1;
        while (State() == c.state && frames < 400)
        {
            game.RunFrame();
            ++frames;
        }
        EXPECT_EQ(sns_Engage, State());
        // Seen a frame late, switched a frame later.
        const float clipFrames = c.seconds * 60.0f;
        EXPECT_GE(frames, int(clipFrames));
        EXPECT_LE(frames, int(clipFrames) + 3);
    }
}

TEST_F(SentryState, LeavingEngageStopsItsLoopBeforeTheNextSound)
{
    distanceSquared = 2500.0f;
    game.GetSound().Clear();
    Enter(sns_Engage);
    EXPECT_EQ(1u, CountPosts(k_EngageSound));
    EXPECT_EQ(0u, CountPosts(k_StopSentrySounds));

    distanceSquared = 50.0f;
    game.RunFrame();
    game.GetSound().Clear();
    game.RunFrame();
    ASSERT_EQ(sns_ShieldCharge, State());
    const std::vector<std::uint32_t> posts = PostsOf(game.GetFrame());
    const std::vector<std::uint32_t> expected{k_StopSentrySounds, k_ShieldChargeSound};
    EXPECT_EQ(expected, posts);
    // Once only, also when the next state lasts.
    for (int i = 0; i < 10; ++i)
        game.RunFrame();
    EXPECT_EQ(1u, CountPosts(k_StopSentrySounds));
}

class SentryWithoutLauncherMachine : public SentryYard
{
protected:
    void SetUp() override
    {
        SentryYard::SetUp();
        HandTargeting();
        MakePair({0, 0, 0}, {0, 0, 30}, false);
        Settle();
    }
};

// The unit has a launcher but no machine 1: it counts as not drawing.
TEST_F(SentryWithoutLauncherMachine, CountsTheUnitAsNotDrawing)
{
    ASSERT_EQ(nullptr, Launcher());
    distanceSquared = 400.0f;
    Sentry()->ProximityChance = 1.0f;
    OfGame<COrbLauncher>(target, "COrbLauncher")->AimDirection = Of<CTransform>(sentry)->GetForward() * -1.0f;
    Enter(sns_Engage);
    game.RunFrame();
    game.RunFrame();
    EXPECT_EQ(sns_Engage, State());

    // In the hold its timer runs down as for a unit that does not draw.
    game.SetFrameTime(0.25);
    RaiseShield();
    for (int i = 0; i < 5 && State() == sns_ShieldHold; ++i)
        game.RunFrame();
    EXPECT_EQ(sns_ShieldRetract, State());
}
}
}
