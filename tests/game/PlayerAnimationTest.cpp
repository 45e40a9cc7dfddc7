// The player's clips follow its body states: which clip, at what speed and
// whether it loops, for every state that begins, and the six marks.

#include "PlayerKit.h"

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"
#include "Util/Input.h"

#include <string>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Scripted pad input and one broadcast event take the player through its body states, while a
// probe run once per frame notes the clip, speed and loop flag of each state as it begins. The
// notes are compared with a table in order, so a missing, extra or repeated start fails too.
// Further tests look at the clip's position when the state changes and at the observer's marks.
// Input is keyed to frames after the load and must be scripted before those frames run.
struct Began
{
    unsigned state;
    std::string clip;
    float speed;
    bool loop;
    bool operator==(const Began& o) const
    {
        // Speeds may come from a division, such as 15 / 30 for the run, so only they get a
        // tolerance.
        return state == o.state && clip == o.clip && std::abs(speed - o.speed) < 1e-5f && loop == o.loop;
    }
};

// GoogleTest prints the rows of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& out, const Began& b)
{
    return out << "{" << b.state << ", " << b.clip << ", " << b.speed << ", " << (b.loop ? "loop" : "once") << "}";
}

class PlayerAnimation : public PlayerKit
{
protected:
    void SetUp() override
    {
        Load("PlayerStage.scene");
        player = Named("Player");
        // An ASSERT that fails inside Load leaves only Load, and SetUp goes on; this check then
        // stops it before the handle is dereferenced.
        ASSERT_TRUE(player.IsValid());
        controller = player->GetComponent<CAnimationController>();
        observer = player->GetComponent<CAnimationObserver>();
        machines = player->GetComponent<CStateMachineManager>();
        ASSERT_TRUE(controller.IsValid() && observer.IsValid() && machines.IsValid());
    }

    std::string ClipName() const
    {
        const Handle<Animation>& clip = controller->GetCurrentAnimation();
        return clip.IsValid() ? clip->GetResourceName() : std::string();
    }

    Handle<Entity> player;
    Handle<CAnimationController> controller;
    Handle<CAnimationObserver> observer;
    Handle<CStateMachineManager> machines;
};
}

TEST_F(PlayerAnimation, EveryStateThatBeginsStartsItsClipAtItsSpeed)
{
    // Walk plays at WalkSpeed 3 / 3; the run at RunSpeed / 30 with a RunSpeed of 15.
    GameComponent<CPlayerMovement>(player, "CPlayerMovement")->RunSpeed = 15.0f;
    auto& input = game.GetInput();
    input.ConnectGamepad(Frame(1), 0);
    input.SetGamepadAxis(Frame(3), ga_LeftX, 0.5f, 0);
    input.SetGamepadAxis(Frame(8), ga_LeftX, 1.0f, 0);
    input.SetGamepadAxis(Frame(12), ga_LeftX, 0.0f, 0);
    // At 1/60 s a frame the dive takes 45 frames, so it is over well before the draw at 80.
    input.TapGamepadButton(Frame(20), btn_A, 0);              // dive, 0.75 s
    input.SetGamepadAxis(Frame(80), ga_RightTrigger, 1.0f, 0); // draw
    input.SetGamepadAxis(Frame(90), ga_RightTrigger, 0.0f, 0); // fire
    input.SetGamepadAxis(Frame(100), ga_RightTrigger, 1.0f, 0); // recall the thrown orb
    input.SetGamepadAxis(Frame(104), ga_RightTrigger, 0.0f, 0);
    input.At(Frame(110), [] {
        Event ascend;
        ascend.Id = 22;
        ascend.Channels = 1;
        EventDispatcher::Broadcast(ascend);
    });

    std::vector<Began> seen;
    float lastPosition = -1.0f;
    bool walkRestarted = false;
    game.SetProbe([&](unsigned) {
        const StateMachine* body = machines->GetStateMachine(k_PlayerBodyMachine);
        if (body == nullptr)
            return;
        // GetStateBegin differs from k_NoState only in the frame a state begins, so each start
        // adds one row.
        if (body->GetStateBegin() != StateMachine::k_NoState)
            seen.push_back({body->GetStateBegin(), ClipName(), controller->PlaybackSpeed, controller->Loop});
        // A walk held for frames keeps its clip running: its position never falls back.
        if (body->GetState() == pbs_Walk && body->GetStateBegin() == StateMachine::k_NoState &&
            controller->GetCurrentPosition() < lastPosition)
            walkRestarted = true;
        // Also taken in the frame a walk begins, so the next frame has a position to compare with.
        // A looping clip falls back when it wraps too, so the walks scripted here must stay short:
        // about five frames between the stick changes at 3 and 8.
        lastPosition = controller->GetCurrentPosition();
    });
    RunTo(125);
    // The probe holds references to locals of this test, so it is removed once the rows are
    // complete.
    game.SetProbe(nullptr);

    // Letting the stick go from 1.0 to 0 takes the run through a walk before the idle, hence the
    // second walk row.
    const std::vector<Began> expected{
        {pbs_Idle, "Anim_Player_Idle", 1.0f, true},     {pbs_Walk, "Anim_Player_Walk", 1.0f, true},
        {pbs_Run, "Anim_Player_Run", 0.5f, true},       {pbs_Walk, "Anim_Player_Walk", 1.0f, true},
        {pbs_Idle, "Anim_Player_Idle", 1.0f, true},     {pbs_Dive, "Anim_Player_Dive", 1.0f, false},
        {pbs_Idle, "Anim_Player_Idle", 1.0f, true},     {pbs_Draw, "Anim_Player_Draw", 1.75f, false},
        {pbs_Idle, "Anim_Player_Idle", 1.0f, true},     {pbs_Recall, "Anim_Player_Recall", 2.0f, false},
        {pbs_Idle, "Anim_Player_Idle", 1.0f, true},     {pbs_Ascend, "Anim_Player_Ascend", 1.0f, false},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(walkRestarted);
    // The ascend plays once and holds its end.
    RunTo(260);
    EXPECT_EQ(ClipName(), "Anim_Player_Ascend");
    EXPECT_FALSE(controller->Playing);
    // Frame 260 is 150 frames, or 2.5 s, after the event: past the end at 2.0 even with the frames
    // the ascend needs to begin.
    EXPECT_NEAR(controller->GetCurrentPosition(), 2.0f, 1e-4f);
}

TEST_F(PlayerAnimation, AClipStartsFromItsBeginning)
{
    auto& input = game.GetInput();
    input.ConnectGamepad(Frame(1), 0);
    input.SetGamepadAxis(Frame(3), ga_LeftX, 0.5f, 0);
    RunTo(30);
    ASSERT_EQ(ClipName(), "Anim_Player_Walk");
    // The walk must be well past 0, or a draw that took over its position would look like one that
    // starts afresh.
    ASSERT_GT(controller->GetCurrentPosition(), 0.3f);
    // The draw starts at 0 on the frame it begins, whatever the walk had reached.
    input.SetGamepadAxis(Frame(31), ga_RightTrigger, 1.0f, 0);
    RunTo(31);
    ASSERT_EQ(machines->GetStateMachine(k_PlayerBodyMachine)->GetNextState(), pbs_Draw);
    // The draw is only the next state so far. Set now, the probe sees frame 32 alone, the one in
    // which it begins.
    game.SetProbe([&](unsigned) {
        EXPECT_EQ(ClipName(), "Anim_Player_Draw");
        EXPECT_FLOAT_EQ(controller->GetCurrentPosition(), 0.0f);
    });
    RunTo(32);
    game.SetProbe(nullptr);
}

TEST_F(PlayerAnimation, SixMarksOnceEvenForAPlayerThatJoinsAgain)
{
    struct Mark
    {
        int id;
        float position;
    };
    const std::vector<Mark> marks{{0, 0.06f}, {1, 0.8f}, {2, 0.3f}, {3, 0.8f}, {4, 0.55f}, {5, 0.75f}};
    const auto expectMarks = [&](const CAnimationObserver& of) {
        const auto& registered = of.GetRegisteredEvents();
        // The size is checked first because the loop indexes registered by the length of marks.
        // Marks registered a second time on the copy would make twelve and fail here.
        ASSERT_EQ(registered.size(), marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i)
        {
            EXPECT_EQ(registered[i].Id, marks[i].id);
            EXPECT_FLOAT_EQ(registered[i].Position, marks[i].position);
        }
    };
    RunTo(2);
    expectMarks(*observer);
    // A copy carries the marks and joins the systems as a new player.
    const UniqueId copy = Space::CreateEntity(GameHarness::GetSpace("Gameplay"), "Copy", *player);
    RunTo(4);
    const Handle<Entity> joined = GameHarness::GetSpace("Gameplay")->GetEntity(copy);
    ASSERT_TRUE(joined.IsValid());
    expectMarks(*joined->GetComponent<CAnimationObserver>());
    EXPECT_EQ(machines->GetStateMachine(k_PlayerBodyMachine)->GetState(), pbs_Idle);
}
