/*
 * Runs the spider bots' state machine and chooses who dives. Each update first counts down one
 * election timer shared by all bots and may elect a candidate; then every bot runs its step, its
 * begin actions and the end action of waking. The candidate set and the elected id live in the
 * system, while the countdowns of a single bot live in CSpiderBot. Waking adds a bot to the set;
 * falling idle or being removed takes it out. The animation, sound and attack systems react to the
 * same machine.
 */
#include "Game/S_SpiderBotState.h"

#include <iterator>

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "Util/Random.h"

VIREO_REGISTER_TYPE(Vireo::SSpiderBotState, "SSpiderBotState")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SpiderBotState", false);
    // The names are used twice, for the property and for its attribute, so one array keeps both in
    // step.
    const char* windows[] = {"DiveAttackFrequencyWindow", "DiveAttackTimerWindow", "StrafeDistanceWindow",
                             "ExplodeTimerWindow",        "RetreatOffsetWindow",   "RetreatTimerWindow"};
    AddProperty(windows[0], &Vireo::SSpiderBotState::DiveAttackFrequencyWindow);
    AddProperty(windows[1], &Vireo::SSpiderBotState::DiveAttackTimerWindow);
    AddProperty(windows[2], &Vireo::SSpiderBotState::StrafeDistanceWindow);
    AddProperty(windows[3], &Vireo::SSpiderBotState::ExplodeTimerWindow);
    AddProperty(windows[4], &Vireo::SSpiderBotState::RetreatOffsetWindow);
    AddProperty(windows[5], &Vireo::SSpiderBotState::RetreatTimerWindow);
    for (const char* name : windows)
        AddFieldAttribute<Vireo::SerializableAttr>(name, false);
}

namespace Vireo
{
namespace
{
constexpr float k_DebugKillDamage = 1000000000.0f;
// A dive closer than this (squared: 5 units) explodes.
constexpr float k_ExplodeDistanceSquared = 25.0f;
}

// Members are initialised in the order they are declared, so the window must be declared before
// the timer that rolls from it. Rolling here makes the first election wait an interval instead of
// coming with the first update.
SSpiderBotState::SSpiderBotState() : DiveElectionTimer(DiveAttackFrequencyWindow.Roll())
{
}

Handle<Class> SSpiderBotState::GetType() const
{
    return GetStaticType<SSpiderBotState>();
}

void SSpiderBotState::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CRigidBody>&,
                                 Handle<CStateMachineManager>& machines, Handle<CTransform>&, Handle<CCollider>&,
                                 Handle<CAnimationController>&, Handle<CSpiderBot>& bot,
                                 Handle<CAITargeting>& targeting, Handle<CAIMovement>&, Handle<CHealth>&)
{
    machines->CreateStateMachine(k_SpiderBotMachine, sbs_Idle);
    // Set at once because only a target gets a bot out of sbs_Idle.
    targeting->SetConfig(bot->TargetConfig);
}

void SSpiderBotState::TupleRemoved(Handle<Space>, const UniqueId& id, const EntityTags&, Handle<CRigidBody>&,
                                   Handle<CStateMachineManager>&, Handle<CTransform>&, Handle<CCollider>&,
                                   Handle<CAnimationController>&, Handle<CSpiderBot>&, Handle<CAITargeting>&,
                                   Handle<CAIMovement>&, Handle<CHealth>&)
{
    // A gone bot left in the set would soak up elections.
    DiveCandidates.erase(id);
}

void SSpiderBotState::i_Elect()
{
    const int count = static_cast<int>(DiveCandidates.size());
    // The upper bound counts as a possible draw. With three candidates the draw is 0 to 3, so one
    // election in four picks nobody; with none the draw is 0, which is not below 0, and the empty
    // set is never read.
    const int pick = Random::Int(0, count);
    // One draw past the last candidate elects nobody.
    if (pick < count)
        ElectedDiver = *std::next(DiveCandidates.begin(), pick);
    // Rolled again even if nobody was elected, otherwise an election would follow on every frame.
    DiveElectionTimer = DiveAttackFrequencyWindow.Roll();
}

void SSpiderBotState::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    DiveElectionTimer -= Frametime::GetDeltaTimeF();
    // An election is good for one frame. An elected bot that is not strafing in this update misses
    // its turn.
    ElectedDiver = UniqueId(0);
    if (DiveElectionTimer <= 0.0f)
        i_Elect();

    // Read once ahead of the loop so that one key press reaches all bots alike.
    const bool debugKill = Input::KeyTriggered(key_K);
    for (const auto entry : tuples)
    {
        StateMachine* machine = entry.Get<CStateMachineManager>()->GetStateMachine(k_SpiderBotMachine);
        if (machine == nullptr)
            continue;
        if (debugKill)
            entry.Get<CHealth>()->ApplyDamage(k_DebugKillDamage);
        // The step runs before the begin actions: a state's first frame still
        // sees the values its previous visit left.
        i_Step(entry, *machine);
        i_Begin(entry, machine->GetStateBegin());
        // Undoes what the begin of sbs_Awaken set, whichever state comes next.
        if (machine->GetStateEnd() == sbs_Awaken)
        {
            entry.Get<CCollider>()->SetSensor(false);
            entry.Get<CHealth>()->SetDamageable(true);
        }
    }
}

void SSpiderBotState::i_Step(const Tuple::Entry& entry, StateMachine& machine)
{
    CSpiderBot& bot = *entry.Get<CSpiderBot>();
    CAITargeting& targeting = *entry.Get<CAITargeting>();
    CAIMovement& movement = *entry.Get<CAIMovement>();
    const AITargetRecord& target = targeting.Target;
    const float deltaTime = Frametime::GetDeltaTimeF();

    switch (machine.GetState())
    {
    case sbs_Idle:
        if (targeting.HasTarget())
            machine.SetState(sbs_Awaken);
        break;
    case sbs_Awaken:
    {
        movement.FacePosition(target.Position);
        const CAnimationController& animation = *entry.Get<CAnimationController>();
        // The waking clip sets the length of this state; there is no timer.
        if (animation.GetCurrentPosition() >= animation.GetLoopEndPosition())
            machine.SetState(sbs_Strafe);
        break;
    }
    case sbs_Strafe:
        if (!targeting.HasTarget())
        {
            movement.Stop(false);
            machine.SetState(sbs_Idle);
        }
        // Asked after the idle request so that an elected bot dives.
        if (entry.GetId() == ElectedDiver)
            machine.SetState(sbs_DiveAttack);
        // About one frame in a hundred changes the side, which at 60 frames a second is every 1.7
        // s or so.
        if (Random::Float(0.0f, 1.0f) > 0.99f)
            bot.StrafeSide = bot.StrafeSide == 1 ? -1 : 1;
        movement.CircleAround(target.Position, bot.StrafeSide, bot.StrafeDistance);
        movement.FacePosition(target.Position);
        break;
    case sbs_DiveAttack:
    {
        bot.DiveTimeLeft -= deltaTime;
        if (bot.DiveTimeLeft <= 0.0f)
            machine.SetState(sbs_Retreat);
        // Requested after the retreat, so a bot that comes within reach on the frame its time runs
        // out still explodes.
        if (target.DistanceSquared < k_ExplodeDistanceSquared)
            machine.SetState(sbs_Explode);
        // A zero-length dive from an edited window commits at once instead of dividing by zero.
        const float share = bot.DiveDuration > 0.0f ? bot.DiveTimeLeft / bot.DiveDuration : 0.0f;
        // The share of time left splits the dive in three. In a dive of 2 s the bot waits until
        // 1.8 s are left, follows the target and records its position until 1.0 s, then runs to
        // the last recorded point, so a target that moves late can escape it.
        if (share > 0.9f)
            movement.Stop(false);
        else if (share >= 0.5f)
        {
            movement.SeekPosition(target.Position);
            bot.DiveTargetPosition = target.Position;
        }
        else
            movement.SeekPosition(bot.DiveTargetPosition);
        movement.FacePosition(target.Position);
        break;
    }
    case sbs_Explode:
        // The bot stands still for this time; the attack system makes the blast when the state
        // ends.
        bot.ExplodeTimeLeft -= deltaTime;
        if (bot.ExplodeTimeLeft <= 0.0f)
            machine.SetState(sbs_Retreat);
        movement.Stop(true);
        movement.FacePosition(target.Position);
        break;
    case sbs_Retreat:
        bot.RetreatTimeLeft -= deltaTime;
        if (bot.RetreatTimeLeft <= 0.0f)
            machine.SetState(sbs_Strafe);
        movement.Stop(false);
        movement.FacePosition(target.Position);
        break;
    default:
        break;
    }
}

// Takes the state that began this frame; a frame on which none begins falls through to the
// default.
void SSpiderBotState::i_Begin(const Tuple::Entry& entry, unsigned state)
{
    CSpiderBot& bot = *entry.Get<CSpiderBot>();
    CAIMovement& movement = *entry.Get<CAIMovement>();
    switch (state)
    {
    case sbs_Idle:
        // An idle bot has no target to dive at, so it must not be electable.
        DiveCandidates.erase(entry.GetId());
        break;
    case sbs_Awaken:
        movement.SetConfig(bot.AwakenMovementConfig);
        // The bot stays a candidate through strafing, diving, exploding and retreating, until it
        // falls idle or is removed.
        DiveCandidates.insert(entry.GetId());
        // While it wakes the bot does not block other bodies and cannot be damaged; UpdateSpace
        // reverts both when the state ends.
        entry.Get<CCollider>()->SetSensor(true);
        entry.Get<CHealth>()->SetDamageable(false);
        break;
    case sbs_Strafe:
        movement.SetConfig(bot.StrafeMovementConfig);
        bot.StrafeSide = Random::Int(0, 1);
        bot.StrafeDistance = StrafeDistanceWindow.Roll();
        break;
    case sbs_DiveAttack:
        movement.SetConfig(bot.DiveMovementConfig);
        bot.DiveDuration = DiveAttackTimerWindow.Roll();
        // Both start from the same roll: DiveTimeLeft counts down while DiveDuration stays as the
        // whole that the step divides by.
        bot.DiveTimeLeft = bot.DiveDuration;
        break;
    case sbs_Explode:
        bot.ExplodeTimeLeft = ExplodeTimerWindow.Roll();
        break;
    case sbs_Retreat:
        bot.RetreatTimeLeft = RetreatOffsetWindow.Roll();
        break;
    default:
        break;
    }
}
}
