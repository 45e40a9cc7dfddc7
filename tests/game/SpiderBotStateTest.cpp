// The spider bot's machine in the running game, with a scripted target and
// the movement system stopped so that each frame's queued commands can be read.

#include "SpiderBotFixture.h"

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Game/C_Explosion.h"
#include "Game/GameEntityTags.h"
#include "Util/Key.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

using namespace Vireo;
using Vireo::Test::SpiderBotFixture;

namespace
{
constexpr unsigned k_None = 0xFFFFFFFFu;

struct FrameLog
{
    unsigned frame = 0;
    unsigned state = k_None, began = k_None, ended = k_None;
    std::vector<AIMovementCommand> commands;
    bool sensor = false, damageable = true, candidate = false, elected = false;
    std::string clip;
    float speed = 0, clipPosition = 0;
    bool loop = false;
    AIMovementConfig config;
    std::int32_t strafeSide = 0;
    float strafeDistance = 0, diveTimeLeft = 0, diveDuration = 0;
    ZRV_Math::Vector3 diveTarget, target;
    float electionTimer = 0;
};

bool SameConfig(const AIMovementConfig& a, const AIMovementConfig& b)
{
    return a.MovementSpeed == b.MovementSpeed && a.Acceleration == b.Acceleration &&
           a.MinimumTargetDistance == b.MinimumTargetDistance && a.TurnSpeed == b.TurnSpeed;
}

bool Near(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b)
{
    return (a - b).Length() < 1e-4f;
}

class SpiderBotState : public SpiderBotFixture
{
protected:
    void SetUp() override
    {
        SpiderBotFixture::SetUp();
        // The target is scripted and the commands are read, not carried out.
        Disable("SAITargeting");
        Disable("SAIMovement");
        catching = true;
        game.SetProbe([this](unsigned frame) {
            for (auto& [id, log] : logs)
                log.push_back(Record(id, frame));
            CatchCommands(frame);
            for (auto& [id, log] : logs)
                log.back().commands = caught[id];
        });
    }

    UniqueId AddBot(const ZRV_Math::Vector3& position)
    {
        const UniqueId id = MakeBot(position);
        Watch(id);
        logs[id];
        return id;
    }

    FrameLog Record(const UniqueId& id, unsigned frame)
    {
        FrameLog log;
        log.frame = frame;
        SSpiderBotState& system = State();
        log.electionTimer = system.DiveElectionTimer;
        log.elected = system.ElectedDiver == id;
        log.candidate = system.DiveCandidates.count(id) != 0;
        if (const StateMachine* machine = Machine(id))
        {
            log.state = machine->GetState();
            log.began = machine->GetStateBegin();
            log.ended = machine->GetStateEnd();
        }
        if (const auto collider = Of<CCollider>(id); collider.IsValid())
            log.sensor = collider->GetSensor();
        if (const auto health = Of<CHealth>(id); health.IsValid())
            log.damageable = health->Damageable;
        if (const auto animation = Of<CAnimationController>(id); animation.IsValid())
        {
            log.clip = animation->i_GetCurrentAnimationName();
            log.speed = animation->PlaybackSpeed;
            log.loop = animation->Loop;
            log.clipPosition = animation->GetCurrentPosition();
        }
        if (const auto movement = Of<CAIMovement>(id); movement.IsValid())
            log.config = movement->Config;
        if (const auto bot = Of<CSpiderBot>(id); bot.IsValid())
        {
            log.strafeSide = bot->StrafeSide;
            log.strafeDistance = bot->StrafeDistance;
            log.diveTimeLeft = bot->DiveTimeLeft;
            log.diveDuration = bot->DiveDuration;
            log.diveTarget = bot->DiveTargetPosition;
        }
        if (const auto targeting = Of<CAITargeting>(id); targeting.IsValid())
            log.target = targeting->Target.Position;
        return log;
    }

    static void Aim(const UniqueId& id, bool acquired, const ZRV_Math::Vector3& position, float distanceSquared)
    {
        const Handle<CAITargeting> targeting = Of<CAITargeting>(id);
        ASSERT_TRUE(targeting.IsValid());
        targeting->TargetAcquired = acquired;
        targeting->Target.Position = position;
        targeting->Target.DistanceSquared = distanceSquared;
    }

    // Frames in which the state began, in order.
    static std::vector<size_t> Begins(const std::vector<FrameLog>& log, unsigned state)
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].began == state)
                at.push_back(i);
        return at;
    }

    std::map<UniqueId, std::vector<FrameLog>> logs;
};

void ExpectClip(const FrameLog& log, const char* clip, float speed, bool loop)
{
    EXPECT_EQ(log.clip, clip) << "frame " << log.frame;
    EXPECT_EQ(log.speed, speed) << "frame " << log.frame;
    EXPECT_EQ(log.loop, loop) << "frame " << log.frame;
    EXPECT_EQ(log.clipPosition, 0.0f) << "frame " << log.frame;
}

void ExpectCommand(const AIMovementCommand& command, std::int32_t type, std::int32_t mode,
                   const ZRV_Math::Vector3& target, float radius = 5.0f)
{
    EXPECT_EQ(command.CommandType, type);
    EXPECT_EQ(command.Mode, mode);
    EXPECT_TRUE(Near(command.Target, target))
        << command.Target.x << ", " << command.Target.y << ", " << command.Target.z;
    EXPECT_FLOAT_EQ(command.Radius, radius);
}

TEST_F(SpiderBotState, AScriptedHuntWalksEveryStateAndTheThreeDivePhases)
{
    SSpiderBotState& system = State();
    system.DiveAttackFrequencyWindow = AIRandomWindow(0.5f, 0.5f);
    system.DiveAttackTimerWindow = AIRandomWindow(2.0f, 2.0f);
    system.ExplodeTimerWindow = AIRandomWindow(0.3f, 0.3f);
    system.RetreatOffsetWindow = AIRandomWindow(0.5f, 0.5f);
    const UniqueId bot = AddBot({0, 1, 0});
    const std::vector<FrameLog>& log = logs[bot];

    // The script: a target from frame 3 that drifts along x every frame; from
    // the second dive on it comes within 5 once the bot homes; after the
    // blast's retreat and one frame of circling it is lost.
    int dives = 0;
    bool exploded = false, lost = false;
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame < 3 || !Machine(bot))
            return;
        const StateMachine& machine = *Machine(bot);
        const ZRV_Math::Vector3 position(20.0f + 0.01f * float(frame), 1.0f, 0.0f);
        float distanceSquared = 400.0f;
        const Handle<CSpiderBot> spider = Of<CSpiderBot>(bot);
        if (!log.empty() && log.back().began == sbs_DiveAttack)
            ++dives;
        exploded = exploded || (!log.empty() && log.back().began == sbs_Explode);
        if (dives >= 2 && machine.GetState() == sbs_DiveAttack && spider->DiveTimeLeft < 1.6f)
            distanceSquared = 16.0f;
        lost = lost || (exploded && machine.GetState() == sbs_Strafe && log.back().began != sbs_Strafe);
        Aim(bot, !lost, position, distanceSquared);
    });
    // Bounded: the elections are random (one candidate: k is 0 or 1).
    for (unsigned i = 0; i < 3000; ++i)
    {
        game.RunFrame();
        if (lost && !log.empty() && log.back().began == sbs_Idle)
            break;
    }
    std::string begins;
    for (const FrameLog& f : log)
        if (f.began != k_None)
            begins += std::to_string(f.frame) + ":" + std::to_string(f.began) + " ";
    SCOPED_TRACE(begins);
    ASSERT_TRUE(lost) << "dives " << dives;
    ASSERT_EQ(log.back().began, unsigned(sbs_Idle));

    // Entering: machine made at the end of frame 1, Idle from frame 2.
    EXPECT_EQ(log[0].state, k_None);
    EXPECT_EQ(log[1].began, unsigned(sbs_Idle));
    ExpectClip(log[1], "Anim_SpiderBot_Test", 0.0f, true);
    EXPECT_TRUE(log[1].commands.empty());
    // The first Idle frame with a target (frame 3) asks to wake.
    ASSERT_EQ(Begins(log, sbs_Awaken), std::vector<size_t>{3});

    const FrameLog& awake = log[3];
    EXPECT_TRUE(awake.sensor);
    EXPECT_FALSE(awake.damageable);
    EXPECT_TRUE(awake.candidate);
    const Handle<CSpiderBot> spider = Of<CSpiderBot>(bot);
    EXPECT_TRUE(SameConfig(awake.config, spider->AwakenMovementConfig));
    ExpectClip(awake, "Anim_SpiderBot_Awaken", 1.0f, false);
    ASSERT_EQ(awake.commands.size(), 1u);
    ExpectCommand(awake.commands[0], amt_Face, amm_None, awake.target);

    // Awaken lasts the clip (1 s at 1/60 s frames), or a single frame when the
    // resting clip stood at its end on the first one.
    const size_t strafeBegin = Begins(log, sbs_Strafe).at(0);
    const size_t awakenFrames = strafeBegin - 3;
    EXPECT_TRUE(awakenFrames == 1 || (awakenFrames >= 60 && awakenFrames <= 62)) << awakenFrames;
    for (size_t i = 3; i < strafeBegin; ++i)
        EXPECT_TRUE(log[i].sensor && !log[i].damageable) << i;
    EXPECT_EQ(log[strafeBegin].ended, unsigned(sbs_Awaken));
    EXPECT_FALSE(log[strafeBegin].sensor);
    EXPECT_TRUE(log[strafeBegin].damageable);

    // Strafe: the first frame circles with the values from before (side 0:
    // counter-clockwise, radius 20), then with the drawn ones; face last.
    const FrameLog& strafe = log[strafeBegin];
    ExpectClip(strafe, "Anim_SpiderBot_Run", 1.0f, true);
    EXPECT_TRUE(SameConfig(strafe.config, spider->StrafeMovementConfig));
    ASSERT_EQ(strafe.commands.size(), 2u);
    ExpectCommand(strafe.commands[0], amt_Circle, amm_CounterClockwise, strafe.target, 20.0f);
    ExpectCommand(strafe.commands[1], amt_Face, amm_None, strafe.target);
    EXPECT_GE(strafe.strafeDistance, 20.0f);
    EXPECT_LE(strafe.strafeDistance, 30.0f);
    EXPECT_TRUE(strafe.strafeSide == 0 || strafe.strafeSide == 1);
    const FrameLog& circling = log[strafeBegin + 1];
    ASSERT_EQ(circling.commands.size(), 2u);
    ExpectCommand(circling.commands[0], amt_Circle, circling.strafeSide >= 0 ? amm_CounterClockwise : amm_Clockwise,
                  circling.target, circling.strafeDistance);

    // Three dives, each after an election of this bot while it circled.
    const std::vector<size_t> diveBegins = Begins(log, sbs_DiveAttack);
    ASSERT_EQ(diveBegins.size(), 3u);
    for (size_t begin : diveBegins)
    {
        EXPECT_EQ(log[begin - 1].state, unsigned(sbs_Strafe));
        EXPECT_TRUE(log[begin - 1].elected);
        ExpectClip(log[begin], "Anim_SpiderBot_Run", 1.0f, true);
        EXPECT_TRUE(SameConfig(log[begin].config, spider->DiveMovementConfig));
        EXPECT_FLOAT_EQ(log[begin].config.MinimumTargetDistance, 2.0f);
    }

    // The first dive runs out: wind-up (stop), homing (seek the target,
    // remembered), commit (seek the remembered point); face always last.
    const size_t firstRetreat = Begins(log, sbs_Retreat).at(0);
    EXPECT_EQ(log[firstRetreat].ended, unsigned(sbs_DiveAttack));
    size_t windUp = 0, homing = 0, commit = 0;
    for (size_t i = diveBegins[0]; i < firstRetreat; ++i)
    {
        const FrameLog& f = log[i];
        ASSERT_EQ(f.commands.size(), 2u) << i;
        ExpectCommand(f.commands[1], amt_Face, amm_None, f.target);
        const AIMovementCommand& move = f.commands[0];
        if (move.CommandType == amt_Stop)
        {
            EXPECT_EQ(homing + commit, 0u) << i;
            EXPECT_EQ(move.Mode, amm_None);
            ++windUp;
        }
        else if (Near(move.Target, f.target))
        {
            EXPECT_EQ(commit, 0u) << i;
            EXPECT_EQ(move.CommandType, amt_Seek);
            EXPECT_EQ(move.Mode, amm_Arrive);
            EXPECT_TRUE(Near(f.diveTarget, f.target));
            ++homing;
        }
        else
        {
            EXPECT_EQ(move.CommandType, amt_Seek);
            EXPECT_TRUE(Near(move.Target, log[diveBegins[0] + windUp + homing - 1].target)) << i;
            ++commit;
        }
    }
    // 2 s: a tenth winding up, four tenths homing, half committed (+-1 frame
    // for the first frame's leftover values and rounding).
    EXPECT_NEAR(double(windUp), 12.0, 1.0);
    EXPECT_NEAR(double(homing), 48.0, 1.0);
    EXPECT_NEAR(double(commit), 60.0, 1.0);
    EXPECT_NEAR(double(firstRetreat - diveBegins[0]), 121.0, 1.0);

    // Retreat: stop, face; the run clip held at speed 0; then circling again.
    const FrameLog& retreat = log[firstRetreat];
    ExpectClip(retreat, "Anim_SpiderBot_Run", 0.0f, true);
    ASSERT_EQ(retreat.commands.size(), 2u);
    ExpectCommand(retreat.commands[0], amt_Stop, amm_None, {});
    EXPECT_EQ(log[Begins(log, sbs_Strafe).at(1)].ended, unsigned(sbs_Retreat));

    // The second dive's first frame still sees the first one's time run out:
    // it retreats at once, and that retreat, whose countdown the first one
    // used up, lasts one frame; their own drawn times wait for the next visit.
    EXPECT_EQ(Begins(log, sbs_Retreat).at(1), diveBegins[1] + 1);
    EXPECT_EQ(Begins(log, sbs_Strafe).at(2), diveBegins[1] + 2);
    EXPECT_NEAR(log[diveBegins[1] + 1].diveTimeLeft, 2.0f, 1e-5f);

    // The third dive comes within 5 while homing: Explode, braking.
    const size_t explode = Begins(log, sbs_Explode).at(0);
    EXPECT_EQ(log[explode].ended, unsigned(sbs_DiveAttack));
    ExpectClip(log[explode], "Anim_SpiderBot_Attack", 1.0f, false);
    ASSERT_EQ(log[explode].commands.size(), 2u);
    ExpectCommand(log[explode].commands[0], amt_Stop, amm_Damped, {});
    ExpectCommand(log[explode].commands[1], amt_Face, amm_None, log[explode].target);
    EXPECT_GT(explode, diveBegins[2] + 12);
    const size_t afterBlast = Begins(log, sbs_Retreat).at(2);
    EXPECT_EQ(log[afterBlast].ended, unsigned(sbs_Explode));
    EXPECT_NEAR(double(afterBlast - explode), 18.0, 1.0);

    // Losing the target while circling: stop and Idle; Idle leaves the candidates.
    const size_t idle = log.size() - 1;
    EXPECT_EQ(log[idle].ended, unsigned(sbs_Strafe));
    EXPECT_FALSE(log[idle].candidate);
    EXPECT_TRUE(log[idle - 1].candidate);
    ASSERT_GE(log[idle - 1].commands.size(), 3u);
    ExpectCommand(log[idle - 1].commands[0], amt_Stop, amm_None, {});
    ExpectClip(log[idle], "Anim_SpiderBot_Test", 0.0f, true);

    // Sounds once per entry: one awakening, one explosion.
    size_t awakenSounds = 0, explodeSounds = 0;
    for (const auto& post : game.GetSound().GetPosts())
    {
        awakenSounds += post.Call.EventId == 0xB23BB9A1u ? 1 : 0;
        explodeSounds += post.Call.EventId == 0xD2A123E9u ? 1 : 0;
    }
    EXPECT_EQ(awakenSounds, 1u);
    EXPECT_EQ(explodeSounds, 1u);
}
}
