/*
 * Advances each arena's state machine by one step per frame and announces what changed. The order
 * inside a step matters: a wave change is applied first, then the timer of a state just entered is
 * refilled, then the current state is tested, and last the events go out. The timers and waves
 * live in CArenaController, the state in the machine that TupleAdded creates.
 */
#include "Game/S_ArenaController.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/ArenaAnnounce.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SArenaController, "SArenaController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaController", false);
}

namespace Vireo
{
namespace
{

// True if at least one contact is in the stay state, carries the player tag and belongs to an
// entity still present in the space.
bool PlayerInSensor(const Space& space, const CCollider& collider)
{
    bool found = false;
    for (const Collision& collision : collider.GetCollisions())
    {
        if (collision.State != cs_TriggerStay || collision.Tags == nullptr)
            continue;
        // A contact holds only an id, so the entity is looked up again; one that has been removed
        // must not start the arena.
        const Handle<Entity> other = space.GetEntity(collision.EntityId);
        if (!other.IsValid() || other.IsRemoved())
            continue;
        if (collision.Tags->HasTag(tag_Player))
            found = true;
    }
    return found;
}
}

// Gives a joining arena its machine, in Idle. UpdateSpace skips an arena that lacks it.
void SArenaController::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                                  Handle<CStateMachineManager>& machines, Handle<CArenaController>&,
                                  Handle<CCollider>&)
{
    if (machines.IsValid())
        machines->CreateStateMachine(ArenaMachine::Index, ArenaMachine::Idle);
}

void SArenaController::UpdateSpace(Handle<Space> space, ArenaTuple::Range arenas, ArenaMaterializerTuple::Range)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const auto entry : arenas)
    {
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        const Handle<CArenaController>& controller = entry.Get<CArenaController>();
        const Handle<CCollider>& collider = entry.Get<CCollider>();
        if (!machines.IsValid() || !controller.IsValid() || !collider.IsValid())
            continue;
        StateMachine* machine = machines->GetStateMachine(ArenaMachine::Index);
        if (machine == nullptr)
            continue;
        CArenaController& arena = *controller;

        // A wave change leads to Wave from any state, so it also cuts a countdown or pause short
        // and can restart a completed arena.
        if (arena.ConsumeWaveChanged())
            machine->SetState(ArenaMachine::Wave);

        // The timers start over before the first test: the last pause leaves
        // its timer spent, which would end every later pause in its first frame.
        const std::uint32_t began = machine->GetStateBegin();
        if (began == ArenaMachine::Countdown)
            arena.CountdownTimer = arena.CountdownDuration;
        else if (began == ArenaMachine::Pause)
            arena.PauseTimer = arena.PauseDuration;

        switch (machine->GetState())
        {
        case ArenaMachine::Idle:
            if (PlayerInSensor(*space, *collider))
                machine->SetState(ArenaMachine::Countdown);
            break;
        case ArenaMachine::Countdown:
            // The entering frame takes nothing off, so the full duration is waited. With a
            // duration of 3 and steps of 0.5, the timer reads 3 on entry and reaches 0 six frames
            // later.
            if (began != ArenaMachine::Countdown)
                arena.CountdownTimer -= dt;
            // An arena without waves stays here with its timer spent, and goes on as soon as it
            // has some.
            if (arena.CountdownTimer <= 0.0f && arena.HasWaves())
                machine->SetState(ArenaMachine::Wave);
            break;
        case ArenaMachine::Wave:
            if (arena.HasWaves() && arena.AreConditionsMet())
                machine->SetState(ArenaMachine::Pause);
            break;
        case ArenaMachine::Pause:
            if (began != ArenaMachine::Pause)
                arena.PauseTimer -= dt;
            // AdvanceWave is called only once the pause is over and only if there are waves. When
            // it returns false, or there are none, the arena is complete.
            if (arena.PauseTimer <= 0.0f)
                machine->SetState(arena.HasWaves() && arena.AdvanceWave() ? ArenaMachine::Wave : ArenaMachine::Complete);
            break;
        // Complete has no case of its own: nothing here leaves it except a wave change.
        default:
            break;
        }

        // The value read before the state tests is used, so a state set by those tests is not
        // announced in this pass.
        switch (began)
        {
        case ArenaMachine::Countdown:
            AnnounceArenaEvent(ArenaEvent::CountdownBegan);
            break;
        case ArenaMachine::Wave:
            AnnounceArenaEvent(ArenaEvent::WaveBegan);
            break;
        case ArenaMachine::Complete:
            AnnounceArenaEvent(ArenaEvent::Completed);
            break;
        default:
            break;
        }

        // Unlike the beginning, the ended state is read after the tests above have run.
        if (machine->GetStateEnd() == ArenaMachine::Wave)
            AnnounceArenaEvent(ArenaEvent::WaveEnded);
    }
}
}
