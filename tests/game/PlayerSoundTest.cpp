// The player's sound events per frame and its place as the listener: a bare
// listener whose machines, marks and triggers the tests set, and the whole
// player with its clips and the draw sound's "Hold" marker.

#include "PlayerKit.h"

#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"
#include "Util/Input.h"

#include <cstdint>
#include <map>
#include <string>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
constexpr std::uint32_t k_Dive = 0x79CDD303u, k_Draw = 0xA8AA2C47u, k_RecallStart = 0x53905484u,
                        k_RecallCatch = 0xCEDF53A0u, k_Footstep = 0x923BCB33u, k_DrawHold = 0xC506A80Cu,
                        k_Fire = 0xB77690EFu;

// The event ids posted in each frame, in order.
std::map<unsigned, std::vector<std::uint32_t>> PostsByFrame(const PostRecorder& recorder)
{
    std::map<unsigned, std::vector<std::uint32_t>> frames;
    for (const auto& post : recorder.GetPosts())
        frames[post.Frame].push_back(post.Call.EventId);
    return frames;
}

std::vector<AnimationEventInst> AllMarks()
{
    std::vector<AnimationEventInst> marks;
    for (int id = 0; id < 6; ++id)
        marks.push_back({id, 0.0f, 0.0f, AnimationEventInst::d_Forward});
    return marks;
}

class BareListener : public PlayerKit
{
protected:
    void SetUp() override
    {
        Load("PlayerSounds.scene");
        ears = Named("Ears");
        ASSERT_TRUE(ears.IsValid());
        emitter = ears->GetComponent<CSoundEmitter>();
        observer = ears->GetComponent<CAnimationObserver>();
        machines = ears->GetComponent<CStateMachineManager>();
        machines->CreateStateMachine(k_PlayerBodyMachine, pbs_Idle);
        machines->CreateStateMachine(k_OrbLauncherMachine, ols_OrbOut);
        body = machines->GetStateMachine(k_PlayerBodyMachine);
        launcher = machines->GetStateMachine(k_OrbLauncherMachine);
        RunTo(3);
        game.GetSound().Clear();
    }

    // Both requests begin together at the start of the next frame.
    void Request(unsigned bodyState, unsigned launcherState = StateMachine::k_NoState)
    {
        if (bodyState != StateMachine::k_NoState)
            body->SetState(bodyState);
        if (launcherState != StateMachine::k_NoState)
            launcher->SetState(launcherState);
    }
    // Runs one frame with these marks reached and these triggers handed over.
    std::vector<std::uint32_t> Frame(std::vector<AnimationEventInst> marks, std::vector<std::string> texts = {})
    {
        game.SetBeforeFrame([&](unsigned) {
            std::vector<AnimationEventInst> reached = marks;
            observer->SetEventInstances(std::move(reached));
            emitter->Triggers.clear();
            for (const std::string& text : texts)
            {
                EmitterTrigger trigger;
                trigger.CallbackType = 4;
                trigger.Text = text;
                emitter->Triggers.push_back(trigger);
            }
        });
        game.GetSound().Clear();
        game.RunFrame();
        game.SetBeforeFrame(nullptr);
        return PostsByFrame(game.GetSound())[game.GetFrame()];
    }

    Handle<Entity> ears;
    Handle<CSoundEmitter> emitter;
    Handle<CAnimationObserver> observer;
    Handle<CStateMachineManager> machines;
    StateMachine* body = nullptr;
    StateMachine* launcher = nullptr;
};
}

TEST_F(BareListener, MarksCountOnlyForTheStateThatOwnsThem)
{
    struct Case
    {
        const char* name;
        unsigned state;
        std::vector<std::uint32_t> begun; // the frame the state begins, all six marks reached
        std::vector<std::uint32_t> held;  // the next frame, all six marks again
    };
    const std::vector<Case> cases{
        {"walk", pbs_Walk, {k_Footstep, k_Footstep}, {k_Footstep, k_Footstep}},
        {"run", pbs_Run, {k_Footstep, k_Footstep}, {k_Footstep, k_Footstep}},
        {"dive", pbs_Dive, {k_Dive, k_Footstep, k_Footstep}, {k_Footstep, k_Footstep}},
        {"idle", pbs_Idle, {}, {}},
        {"draw", pbs_Draw, {k_Draw}, {}},
        {"ascend", pbs_Ascend, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Request(c.state);
        EXPECT_EQ(Frame(AllMarks()), c.begun);
        EXPECT_EQ(Frame(AllMarks()), c.held);
    }
    // Two marks of one id crossed in a frame are two steps.
    Request(pbs_Walk);
    Frame({});
    EXPECT_EQ(Frame({{0, 0.06f, 0.06f, 0}, {0, 0.06f, 1.06f, 0}, {3, 0.8f, 1.06f, 0}}),
              (std::vector<std::uint32_t>{k_Footstep, k_Footstep}));
}

TEST_F(BareListener, TheHoldMarkerCountsOnlyAsItsExactTextWhileDrawing)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> texts;
        std::size_t holds;
    };
    const std::vector<Case> cases{
        {"Hold", {"Hold"}, 1}, {"two", {"Hold", "Hold"}, 2}, {"longer", {"Holding"}, 0},
        {"trailing blank", {"Hold "}, 0}, {"lower case", {"hold"}, 0}, {"empty", {""}, 0},
        {"among others", {"Fire", "Hold", "Hold2"}, 1},
    };
    Request(pbs_Draw);
    EXPECT_EQ(Frame({}), (std::vector<std::uint32_t>{k_Draw}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Frame({}, c.texts), std::vector<std::uint32_t>(c.holds, k_DrawHold));
    }
    // Outside Draw the marker posts nothing.
    for (unsigned state : {pbs_Idle, pbs_Walk, pbs_Recall})
    {
        SCOPED_TRACE(state);
        Request(state);
        Frame({});
        EXPECT_TRUE(Frame({}, {"Hold"}).empty());
    }
}

TEST_F(BareListener, RecallFireAndTheCatchOfAReturningOrb)
{
    // A recall begins: the pair, in order, in that frame.
    Request(pbs_Recall);
    EXPECT_EQ(Frame({}), (std::vector<std::uint32_t>{k_RecallStart, k_RecallCatch}));
    EXPECT_TRUE(Frame({}).empty());
    // The recall ends while the launcher becomes ready in the same frame: the catch again.
    Request(pbs_Idle, ols_Ready);
    EXPECT_EQ(Frame({}), (std::vector<std::uint32_t>{k_RecallCatch}));
    // A recall that ends while the launcher does anything else: nothing.
    Request(pbs_Recall, ols_OrbOut);
    Frame({});
    Request(pbs_Idle, ols_Drawing);
    EXPECT_TRUE(Frame({}).empty());
    Request(pbs_Recall);
    Frame({});
    Request(pbs_Idle);
    EXPECT_TRUE(Frame({}).empty());
    // Nor while the launcher has been ready since an earlier frame.
    Request(pbs_Recall, ols_Ready);
    Frame({});
    Request(pbs_Idle);
    EXPECT_TRUE(Frame({}).empty());
    // The launcher readies without a recall ending: nothing.
    Request(StateMachine::k_NoState, ols_OrbOut);
    Frame({});
    Request(StateMachine::k_NoState, ols_Ready);
    EXPECT_TRUE(Frame({}).empty());
    // Fire after the body's own sounds of the frame.
    Request(pbs_Dive, ols_Fire);
    EXPECT_EQ(Frame({}), (std::vector<std::uint32_t>{k_Dive, k_Fire}));
    EXPECT_TRUE(Frame({}).empty());
}

TEST_F(BareListener, TheListenerStandsAtTheEntitysWorldPosition)
{
    TransformOf("Ears")->SetPosition(-7.0f, 1.5f, 12.0f);
    game.GetSound().Clear();
    game.RunFrame();
    const auto listeners = game.GetSound().GetCommands(AudioCommand::ack_Listener);
    ASSERT_FALSE(listeners.empty());
    const AudioCommand& last = listeners.back().Call;
    EXPECT_EQ(last.GameObject, 0u);
    EXPECT_FLOAT_EQ(last.Values[0], -7.0f);
    EXPECT_FLOAT_EQ(last.Values[1], 1.5f);
    EXPECT_FLOAT_EQ(last.Values[2], 12.0f);
}

TEST_F(PlayerKit, TheDrawSoundsItsHoldHalfASecondOfAudioLaterOnlyWhileDrawing)
{
    Load("PlayerStage.scene");
    const Handle<Entity> player = Named("Player");
    auto& input = game.GetInput();
    input.ConnectGamepad(Frame(1), 0);
    // A full draw of 50 frames, then a short one let go before the marker.
    input.SetGamepadAxis(Frame(10), ga_RightTrigger, 1.0f, 0);
    input.SetGamepadAxis(Frame(60), ga_RightTrigger, 0.0f, 0);
    RunTo(130);
    const auto frames = PostsByFrame(game.GetSound());
    std::vector<unsigned> draws, holds, fires;
    for (const auto& [frame, ids] : frames)
        for (std::uint32_t id : ids)
        {
            if (id == k_Draw)
                draws.push_back(frame);
            if (id == k_DrawHold)
                holds.push_back(frame);
            if (id == k_Fire)
                fires.push_back(frame);
        }
    ASSERT_EQ(draws, std::vector<unsigned>{Frame(11)});
    // The marker lies 0.5 s into the sound: 30 frames of the audio clock after its post,
    // handed over by the emitter at a frame's end and heard in the next.
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_GE(holds[0], Frame(11 + 30));
    EXPECT_LE(holds[0], Frame(11 + 32));
    EXPECT_EQ(fires, std::vector<unsigned>{Frame(61)});
    (void)player;
}

TEST_F(PlayerKit, ADrawLetGoBeforeTheMarkerHoldsNothing)
{
    Load("PlayerStage.scene");
    auto& input = game.GetInput();
    input.ConnectGamepad(Frame(1), 0);
    input.SetGamepadAxis(Frame(10), ga_RightTrigger, 1.0f, 0);
    input.SetGamepadAxis(Frame(20), ga_RightTrigger, 0.0f, 0);
    RunTo(90);
    for (const auto& post : game.GetSound().GetPosts())
        EXPECT_NE(post.Call.EventId, k_DrawHold) << post.Frame;
}

TEST_F(PlayerKit, ADiveStepsOnlyOnItsOwnTwoMarks)
{
    // 1/64 s frames: the dive's clip and timer move in exact steps.
    Load("PlayerStage.scene");
    game.SetFrameTime(1.0 / 64.0);
    // The mark at 0.75 s is heard a frame after it is reached, which a dive of
    // exactly 0.75 s has already left: a longer dive hears both.
    GameComponent<CPlayerMovement>(Named("Player"), "CPlayerMovement")->DiveTime = 1.0f;
    auto& input = game.GetInput();
    input.ConnectGamepad(Frame(1), 0);
    input.TapGamepadButton(Frame(5), btn_A, 0);
    RunTo(70);
    std::vector<unsigned> dives, steps;
    for (const auto& post : game.GetSound().GetPosts())
    {
        if (post.Call.EventId == k_Dive)
            dives.push_back(post.Frame);
        if (post.Call.EventId == k_Footstep)
            steps.push_back(post.Frame);
    }
    ASSERT_EQ(dives, std::vector<unsigned>{Frame(6)});
    // Marks 4 and 5 at 0.55 s and 0.75 s of the clip begun in frame 6: the
    // clip moves from the next frame on, the mark is reached in the frame that
    // carries it past (36 and 48 frames on, 0.55 x 64 being 35.2) and heard
    // in the one after. Marks 0, 2, 1 and 3 of the same clip cost nothing.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0] - Frame(6), 37u);
    EXPECT_EQ(steps[1] - Frame(6), 49u);
}
