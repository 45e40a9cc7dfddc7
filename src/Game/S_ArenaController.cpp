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
constexpr std::uint32_t k_ArenaMachine = 0;
constexpr std::uint32_t k_Idle = 0;
constexpr std::uint32_t k_Countdown = 2;
constexpr std::uint32_t k_Wave = 3;
constexpr std::uint32_t k_Pause = 4;
constexpr std::uint32_t k_Complete = 6;

constexpr unsigned k_CountdownBegan = 17;
constexpr unsigned k_WaveBegan = 18;
constexpr unsigned k_WaveEnded = 20;
constexpr unsigned k_ArenaComplete = 21;

bool PlayerInSensor(const Space& space, const CCollider& collider)
{
    bool found = false;
    for (const Collision& collision : collider.GetCollisions())
    {
        if (collision.State != cs_TriggerStay || collision.Tags == nullptr)
            continue;
        const Handle<Entity> other = space.GetEntity(collision.EntityId);
        if (!other.IsValid() || other.IsRemoved())
            continue;
        if (collision.Tags->HasTag(tag_Player))
            found = true;
    }
    return found;
}
}

void SArenaController::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                                  Handle<CStateMachineManager>& machines, Handle<CArenaController>&,
                                  Handle<CCollider>&)
{
    if (machines.IsValid())
        machines->CreateStateMachine(k_ArenaMachine, k_Idle);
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
        StateMachine* machine = machines->GetStateMachine(k_ArenaMachine);
        if (machine == nullptr)
            continue;
        CArenaController& arena = *controller;

        if (arena.ConsumeWaveChanged())
            machine->SetState(k_Wave);

        // The timers start over before the first test: the last pause leaves
        // its timer spent, which would end every later pause in its first frame.
        const std::uint32_t began = machine->GetStateBegin();
        if (began == k_Countdown)
            arena.CountdownTimer = arena.CountdownDuration;
        else if (began == k_Pause)
            arena.PauseTimer = arena.PauseDuration;

        switch (machine->GetState())
        {
        case k_Idle:
            if (PlayerInSensor(*space, *collider))
                machine->SetState(k_Countdown);
            break;
        case k_Countdown:
            if (began != k_Countdown)
                arena.CountdownTimer -= dt;
            if (arena.CountdownTimer <= 0.0f && arena.HasWaves())
                machine->SetState(k_Wave);
            break;
        case k_Wave:
            if (arena.HasWaves() && arena.AreConditionsMet())
                machine->SetState(k_Pause);
            break;
        case k_Pause:
            if (began != k_Pause)
                arena.PauseTimer -= dt;
            if (arena.PauseTimer <= 0.0f)
                machine->SetState(arena.HasWaves() && arena.AdvanceWave() ? k_Wave : k_Complete);
            break;
        default:
            break;
        }

        switch (began)
        {
        case k_Countdown:
            AnnounceArenaEvent(k_CountdownBegan);
            break;
        case k_Wave:
            AnnounceArenaEvent(k_WaveBegan);
            break;
        case k_Complete:
            AnnounceArenaEvent(k_ArenaComplete);
            break;
        default:
            break;
        }

        if (machine->GetStateEnd() == k_Wave)
            AnnounceArenaEvent(k_WaveEnded);
    }
}
}
