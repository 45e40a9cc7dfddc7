/*
 * Runs the handover from a completed arena to the next as a state machine stored on the arena
 * entity. TupleAdded creates that machine in Idle, and UpdateSpace moves it to Pull once a
 * completion is heard and the arena's own machine reads Complete. After that a frame's work has
 * two halves: the switch on GetState does the continuous part, running timers and moving players
 * or marker, and the switch on GetStateBegin does the one-time part of entering a state, such as
 * spawning, removing and announcing. Timers, end points and the marker's id live in
 * CArenaController, so the system holds no data of its own.
 */
#include "Game/S_ArenaTransition.h"

#include <algorithm>
#include <cstdio>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/ArenaAnnounce.h"
#include "Game/C_TransitionOrb.h"
#include "Game/EventAs.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SArenaTransition, "SArenaTransition")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaTransition", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// The orb rises to this height above the arena.
const Vector3 k_OrbRise(0.0f, 200.0f, 0.0f);
const Vector3 k_Down(0.0f, -1.0f, 0.0f);

// Only a completed arena whose own transition has not begun answers an
// arena's completion: every arena of every space hears every one.
bool StartsNow(const CStateMachineManager& machines, const StateMachine& transition)
{
    // An arena without an ArenaMachine counts as not completed. The Idle test is needed because
    // nothing here moves the arena's machine off Complete, so a second completion event during the
    // pull would otherwise start the pull over.
    const StateMachine* arena = machines.GetStateMachine(ArenaMachine::Index);
    return arena != nullptr && arena->GetState() == ArenaMachine::Complete && transition.GetState() == TransitionMachine::Idle;
}

// The result is one flag for the whole space and does not say which arena finished; StartsNow
// sorts that out for each arena.
bool HeardCompletion(const Space& space)
{
    for (const Event* record : EventDispatcher::GetEvents(space.GetName(), 1))
    {
        // MIDI notes share the number: only the bare event counts.
        if (record->Id == ArenaEvent::Completed && IsPlainEvent(record))
            return true;
    }
    return false;
}

void SpawnOrb(const Handle<Space>& space, const Vector3& arenaPosition)
{
    // The entity is created from the archetype, so start and target positions must be written into
    // the archetype before CreateEntity is called.
    const Handle<Archetype> archetype = Resources::Get<Archetype>("TransitionOrb");
    if (!archetype.IsValid())
        return;
    const Handle<CTransform> transform = archetype->GetComponent<CTransform>();
    const Handle<CTransitionOrb> orb = archetype->GetComponent<CTransitionOrb>();
    if (!transform.IsValid() || !orb.IsValid())
    {
        std::fprintf(stderr, "Game: the archetype \"TransitionOrb\" has no %s; the transition makes no orb\n",
                     transform.IsValid() ? "CTransitionOrb" : "CTransform");
        return;
    }
    transform->SetWorldPosition(arenaPosition);
    // An arena at (10, 0, 5) gives its orb the target (10, 200, 5): straight up from the centre,
    // whatever the player's place.
    orb->TargetPosition = arenaPosition + k_OrbRise;
    Space::CreateEntity(space, "TransitionOrb", *archetype);
}

void SpawnNextArena(const Handle<Space>& space, const Vector3& at)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("Arena");
    if (!archetype.IsValid())
        return;
    const Handle<CTransform> transform = archetype->GetComponent<CTransform>();
    if (!transform.IsValid())
    {
        std::fprintf(stderr, "Game: the archetype \"Arena\" has no CTransform; the transition makes no next arena\n");
        return;
    }
    // Has to precede CreateEntity, or the new arena would be made from whatever position the
    // archetype held before.
    transform->SetWorldPosition(at);
    Space::CreateEntity(space, "Arena", *archetype);
}

UniqueId MakeOrigin(const Handle<Space>& space, const Vector3& at)
{
    // The marker is built from a local archetype and needs no loaded resource. Its transform and
    // tag are exactly what TransitionOriginTuple asks for; without the tag, the Find in
    // UpdateSpace could not return it.
    Archetype marker;
    marker.AddComponent<CTransform>()->SetPosition(at);
    marker.GetTags().AddTag(tag_ArenaTransitionOrigin);
    return Space::CreateEntity(space, "ArenaTransitionOrigin", marker);
}
}

void SArenaTransition::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CArenaController>&,
                                  Handle<CTransform>&, Handle<CStateMachineManager>& machines)
{
    if (machines.IsValid())
        machines->CreateStateMachine(TransitionMachine::Index, TransitionMachine::Idle);
}

void SArenaTransition::UpdateSpace(Handle<Space> space, TransitionArenaTuple::Range arenas,
                                   TransitionOriginTuple::Range, TransitionVisualizerTuple::Range,
                                   TransitionPlayerTuple::Range players)
{
    const float dt = Frametime::GetDeltaTimeF();
    // Read once before the loop, so all arenas of this update judge the same set of events.
    const bool completion = HeardCompletion(*space);
    for (const auto entry : arenas)
    {
        const Handle<CArenaController>& controller = entry.Get<CArenaController>();
        const Handle<CTransform>& transform = entry.Get<CTransform>();
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        if (!controller.IsValid() || !transform.IsValid() || !machines.IsValid())
            continue;
        StateMachine* machine = machines->GetStateMachine(TransitionMachine::Index);
        if (machine == nullptr)
            continue;
        CArenaController& arena = *controller;
        const Vector3 centre = transform->GetWorldPosition();

        if (completion && StartsNow(*machines, *machine))
            machine->SetState(TransitionMachine::Pull);

        switch (machine->GetState())
        {
        case TransitionMachine::Pull:
        {
            // The timer was filled when the pull began. SArenaVortex reads the same timer to ramp
            // its vortices, so a change to how it runs down also changes their strength.
            arena.TransitionDelayTimer -= dt;
            if (arena.TransitionDelayTimer <= 0.0f)
                machine->SetState(TransitionMachine::Descent);
            // The share of the pull still to come. With a delay of 4 seconds and 1 second left it
            // is 0.25, which puts the players 0.75 of the way from the recorded start to the
            // centre. They all get the same point, since there is one start per arena.
            const float ratio = arena.TransitionDelayTimer / arena.TransitionDelay;
            // Zero until the pull's first frame has recorded where the player stood.
            if (arena.TransitionPlayerStart == Vector3::zero)
                break;
            const Vector3 start = arena.TransitionPlayerStart;
            for (const auto player : players)
                if (player.Get<CTransform>().IsValid())
                    player.Get<CTransform>()->SetPosition(start + (centre - start) * (1.0f - ratio));
            break;
        }
        case TransitionMachine::Descent:
        {
            // Capped at the duration, so share stops at exactly 1 and the marker cannot run past
            // its end. With a duration of 2, a time of 0.5 gives a share of 0.25.
            arena.TransitionMoveTime = std::min(arena.TransitionMoveTime + dt, arena.TransitionMoveDuration);
            const float share = arena.TransitionMoveTime / arena.TransitionMoveDuration;
            // The marker joins the lists at the end of the frame it was made in.
            const auto origin = static_cast<const TransitionOriginTuple&>(*this).Find(arena.TransitionOriginId);
            // The move time runs on while the marker cannot be found, but neither the move nor the
            // change to Finished happens: the descent ends only in a frame that has a live marker.
            if (!origin.IsValid() || !origin.Get<CTransform>().IsValid() || origin.GetEntity()->IsRemoved())
                break;
            const Vector3 from = arena.TransitionStart;
            origin.Get<CTransform>()->SetPosition(from + (arena.TransitionEnd - from) * share);
            if (share >= 1.0f)
                machine->SetState(TransitionMachine::Finished);
            break;
        }
        default:
            break;
        }

        switch (machine->GetStateBegin())
        {
        case TransitionMachine::Pull:
            arena.TransitionDelayTimer = arena.TransitionDelay;
            for (const auto player : players)
            {
                if (!player.Get<CTransform>().IsValid())
                    continue;
                // With several players the last one's place counts.
                arena.TransitionPlayerStart = player.Get<CTransform>()->GetWorldPosition();
                // Inside the loop, so there is one orb for each player that has a transform, all
                // starting from the arena's centre. The next arena below is made once, even with
                // no player.
                SpawnOrb(space, centre);
            }
            AnnounceArenaEvent(ArenaEvent::PullBegins);
            // With a depth of 500 and a centre at height 0 the next arena stands at height -500.
            // The descent computes its end point with the same expression, so the marker comes to
            // rest on the new arena; change the two together.
            SpawnNextArena(space, centre + k_Down * arena.TransitionDepth);
            break;
        case TransitionMachine::Descent:
            // The pull needed the players, the descent does not. Once none is left in a space that
            // has an active checkpoint, SCheckpoint begins to run down its respawn timer.
            for (const auto player : players)
                space->RemoveEntity(player.GetId());
            // The id is kept because the marker has to be looked up again in each frame of the
            // descent, and because it tells this arena's marker from another's.
            arena.TransitionOriginId = MakeOrigin(space, centre);
            arena.TransitionStart = centre;
            arena.TransitionEnd = centre + k_Down * arena.TransitionDepth;
            arena.TransitionMoveTime = 0.0f;
            AnnounceArenaEvent(ArenaEvent::DescentBegins);
            break;
        case TransitionMachine::Finished:
            // Announced before the arena entity is removed; the removal is the last thing done for
            // this arena.
            AnnounceArenaEvent(ArenaEvent::TransitionFinished);
            space->RemoveEntity(entry.GetId());
            break;
        default:
            break;
        }
    }
}
}
