/*
 * Keeps one checkpoint in charge of bringing the player back. Each checkpoint has a small machine,
 * and activeCheckpointId names the one in charge. In each update the system counts the players,
 * finds where the active checkpoint stands, then lets each checkpoint step down, count toward a
 * respawn, or take over when a player comes near. A state that begins is then copied to the Active
 * flag and the id, and the light is eased toward its target. Respawning goes through i_Respawn,
 * which also broadcasts the spawn event and charges the game managers.
 */
#include "Game/S_Checkpoint.h"

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/PlayerSpawnEvent.h"
#include "Util/Frametime.h"

#include <cstdio>

VIREO_REGISTER_TYPE(Vireo::SCheckpoint, "SCheckpoint")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Checkpoint", false);
}

namespace Vireo
{
namespace
{
constexpr std::uint32_t k_CheckpointMachine = 0;
constexpr std::uint32_t k_Inactive = 0;
constexpr std::uint32_t k_Active = 1;
}

void SCheckpoint::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                             Handle<CCheckpoint>&, Handle<CStateMachineManager>& machines, Handle<CPointLight>&)
{
    // Every new checkpoint becomes active in its first update.
    if (machines.IsValid())
        machines->CreateStateMachine(k_CheckpointMachine, k_Active);
}

void SCheckpoint::UpdateSpace(Handle<Space> space, CheckpointManagerTuple::Range managers,
                              CheckpointPlayerTuple::Range players, CheckpointTuple::Range checkpoints)
{
    const float dt = Frametime::GetDeltaTimeF();
    // Counted afresh in each update. Zero is what lets the active checkpoint's respawn timer run.
    playerCount = 0;
    for (const auto player : players)
        if (player.Get<CTransform>().IsValid())
            ++playerCount;

    // Where the active checkpoint stands: a player inside its radius does not
    // call another one, or a player inside two radii would hand the two back
    // and forth every few frames.
    bool haveActive = false;
    ZRV_Math::Vector3 activeAt;
    float activeRadiusSq = 0.0f;
    for (const auto entry : checkpoints)
        if (entry.GetId() == activeCheckpointId && entry.Get<CTransform>().IsValid() &&
            entry.Get<CCheckpoint>().IsValid() && entry.Get<CCheckpoint>()->Active)
        {
            haveActive = true;
            activeAt = entry.Get<CTransform>()->GetWorldPosition();
            activeRadiusSq = entry.Get<CCheckpoint>()->ActivationRadius * entry.Get<CCheckpoint>()->ActivationRadius;
        }

    for (const auto entry : checkpoints)
    {
        const Handle<CTransform>& transform = entry.Get<CTransform>();
        const Handle<CCheckpoint>& checkpoint = entry.Get<CCheckpoint>();
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        const Handle<CPointLight>& light = entry.Get<CPointLight>();
        if (!transform.IsValid() || !checkpoint.IsValid() || !machines.IsValid() || !light.IsValid())
            continue;
        StateMachine* machine = machines->GetStateMachine(k_CheckpointMachine);
        if (machine == nullptr)
            continue;
        const ZRV_Math::Vector3 position = transform->GetWorldPosition();
        CCheckpoint& c = *checkpoint;

        if (c.Active)
        {
            // This is how a handover ends: the newcomer writes its id when its active state
            // begins, and the old checkpoint, still flagged Active, finds that the id is no longer
            // its own. If several become active together, the last to write the id stays and the
            // others step down here.
            if (activeCheckpointId != entry.GetId())
                machine->SetState(k_Inactive);
            else if (playerCount == 0)
            {
                // Runs only while there is no player, and is refilled only when it expires. If a
                // player turns up earlier, the remaining time is kept for the next death.
                c.RespawnTimer -= dt;
                if (c.RespawnTimer <= 0.0f)
                {
                    // Refilled whether or not i_Respawn finds its prototype, so a failed attempt
                    // is repeated after a full delay and not in the next frame.
                    c.RespawnTimer = c.RespawnDelay;
                    i_Respawn(space, position, managers);
                }
            }
        }
        else if (c.DesignatedCheckpoint)
        {
            machine->SetState(k_Active);
            // The designation is a one-time request that needs no player nearby. Left set, it
            // would make this checkpoint active again after each time it stepped down.
            c.DesignatedCheckpoint = false;
        }
        else
        {
            // Distances are compared squared, which saves the root: a radius of 50 is tested as
            // 2500.
            const float radiusSq = c.ActivationRadius * c.ActivationRadius;
            for (const auto player : players)
            {
                const Handle<CTransform>& playerTransform = player.Get<CTransform>();
                if (!playerTransform.IsValid())
                    continue;
                const ZRV_Math::Vector3 at = playerTransform->GetWorldPosition();
                if (haveActive && (activeAt - at).LengthSq() < activeRadiusSq)
                    continue;
                if ((position - at).LengthSq() < radiusSq)
                    machine->SetState(k_Active);
            }
        }

        // Active and the id change here, when a state is reported as begun, and not where SetState
        // is called. The loop above depends on this to see the old checkpoint as active until the
        // change has taken place.
        const std::uint32_t began = machine->GetStateBegin();
        if (began == k_Inactive)
            c.Active = false;
        else if (began == k_Active)
        {
            c.Active = true;
            activeCheckpointId = entry.GetId();
        }

        // The share of the respawn delay still left. An active checkpoint aims for 1.5 with a full
        // timer and for 0 as the respawn comes due, so its light dims while the player is gone; an
        // inactive one aims for 0.
        const float r = c.RespawnTimer / c.RespawnDelay;
        const std::uint32_t current = machine->GetState();
        const float target = current == k_Inactive ? 0.0f : current == k_Active ? r * 1.5f : r;
        // Moves part of the way in each frame: from 0 toward 1.5, a frame of 0.1 seconds adds
        // 0.15.
        light->Intensity += dt * (target - light->Intensity);
    }
}

void SCheckpoint::i_Respawn(const Handle<Space>& space, const ZRV_Math::Vector3& at,
                            CheckpointManagerTuple::Range managers)
{
    const Handle<Archetype> archetype = Resources::GetArchetypeByName("Player");
    const Handle<CTransform> prototype =
        archetype.IsValid() ? archetype->GetComponent<CTransform>() : Handle<CTransform>();
    // Without the prototype there is no one to respawn; the timer starts over.
    if (!prototype.IsValid())
    {
        std::fprintf(stderr, "Game: no archetype \"Player\" with a CTransform is loaded; the player cannot respawn\n");
        return;
    }
    // Written before AddEntity, which builds the player from this archetype.
    prototype->SetPosition(at);
    PlayerSpawnEvent spawned;
    spawned.Id = 13;
    spawned.Channels = 2;
    // The name matters: SCameraTransition and SCombatCamTrack find the player by looking up
    // "Player". The entity is added before the broadcast, so the event can carry it.
    spawned.PlayerEntity = space->AddEntity(*archetype, "Player", UniqueId::Generate());
    EventDispatcher::Broadcast(spawned);
    // Reached only after a successful respawn, so a missing prototype costs no pod.
    for (const auto manager : managers)
        if (manager.Get<CGameManager>().IsValid())
            manager.Get<CGameManager>()->LosePod();
}

Handle<Class> SCheckpoint::GetType() const
{
    return GetStaticType<SCheckpoint>();
}
}
