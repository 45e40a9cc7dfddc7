/*
 * Steps each orb through its state machine and, at the end of its life, removes it and sets its
 * launcher to Ready. UpdateSpace first applies the entry effects of a state that has just begun,
 * then runs that state's step, and last handles a recall that has ended. Orbs refer to their
 * launcher by id and look it up when needed, since it may be gone by then. The locator emitter
 * belongs to the system and is shared by all orbs.
 */
#include "Game/S_Orb.h"

#include <cstdio>
#include <string>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"

using Vireo::SOrb;

VIREO_REGISTER_TYPE(SOrb, "SOrb")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_Orb.cpp", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_LocatorName = "OrbLocator";
constexpr const char* k_LocatorFile = "OrbLocator.emitter";
constexpr float k_LooseGravityScale = 10.0f;
// Per frame, whatever the frame time.
constexpr float k_LooseDamping = 0.97f;

// The other entity of a contact that has just begun, when it still exists.
Handle<Entity> NewContact(const Space& space, const Collision& collision)
{
    // Only the start of a contact counts, so a lasting touch is not handled again each frame.
    // Callers get the same invalid handle for an older contact and for an entity that no longer
    // exists.
    if (collision.State != cs_CollisionEnter)
        return Handle<Entity>();
    return space.GetEntity(collision.EntityId);
}
}

SOrb::SOrb()
{
    LocatorEmitter = Resources::Load<ParticleEmitter>(k_LocatorFile, k_LocatorName, false, UniqueId::Generate());
    if (!LocatorEmitter.IsValid())
        std::fprintf(stderr, "Game: cannot load the emitter \"%s\" from \"%s%s%s\"; recalled orbs show no locator\n",
                     k_LocatorName, Resources::GetRootDirectory().c_str(),
                     Resources::GetDirectory(ResourceType::ParticleEmitter).c_str(), k_LocatorFile);
}

void SOrb::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CCollider>&, Handle<COrb>&,
                      Handle<CRigidBody>&, Handle<CTransform>&, Handle<CStateMachineManager>& machines,
                      Handle<CParticleSystem>&)
{
    machines->CreateStateMachine(k_OrbMachine, os_Thrown);
}

void SOrb::UpdateSpace(Handle<Space> space, Orbs::Range orbs, Launchers::Range)
{
    for (const Orbs::Entry orb : orbs)
    {
        StateMachine* machine = orb.Get<CStateMachineManager>()->GetStateMachine(k_OrbMachine);
        if (machine == nullptr)
            continue;
        // Must come before the step below: i_Recalling reads the start point and elapsed time that
        // i_BeginState sets.
        i_BeginState(machine->GetStateBegin(), orb);
        switch (machine->GetState())
        {
        case os_Thrown:
            i_Thrown(*space, orb, *machine);
            break;
        case os_Loose:
            i_Loose(*space, orb);
            break;
        case os_Recalling:
            i_Recalling(*space, orb);
            break;
        default:
            break;
        }
        // A recall cut short by another state switches the locator off too.
        if (machine->GetStateEnd() == os_Recalling)
            i_SetLocator(0);
    }
}

// Thrown has no case here, so a thrown orb keeps the physics settings it was created with.
void SOrb::i_BeginState(unsigned state, const Orbs::Entry& orb)
{
    CRigidBody& body = *orb.Get<CRigidBody>();
    CTransform& transform = *orb.Get<CTransform>();
    switch (state)
    {
    case os_Loose:
        body.GravityScale = k_LooseGravityScale;
        // Solid again, so that the falling orb can rest on things; held and recalled orbs are
        // sensors.
        orb.Get<CCollider>()->SetSensor(false);
        transform.SetParentPreserveWorld(Handle<CTransform>());
        break;
    case os_Recalling:
    {
        i_SetLocator(1);
        orb.Get<CParticleSystem>()->ResetAllLoops();
        COrb& orbData = *orb.Get<COrb>();
        orbData.RecallElapsed = 0.0f;
        // A parented orb (held by a slot) flies back in world space like any other.
        transform.SetParentPreserveWorld(Handle<CTransform>());
        // Read after the parent is dropped, so this is a world position like the recall target.
        // Taken earlier, it would be relative to the old parent and the flight would start in the
        // wrong place.
        orbData.RecallStart = transform.GetPosition();
    }
        // A recalled orb also needs the held settings: with gravity, leftover velocity or solid
        // contacts, physics would disturb the position that i_Recalling writes.
        [[fallthrough]];
    case os_Held:
        body.GravityScale = 0.0f;
        body.SetLinearVelocity(ZRV_Math::Vector3(0.0f, 0.0f, 0.0f));
        orb.Get<CCollider>()->SetSensor(true);
        break;
    default:
        break;
    }
}

void SOrb::i_Thrown(const Space& space, const Orbs::Entry& orb, StateMachine& machine)
{
    COrb& orbData = *orb.Get<COrb>();
    // TimeInAir is the time left, not the time flown: from 0.05 with frames of 0.02 it reads 0.03,
    // 0.01, -0.01, and the third frame turns the orb loose.
    orbData.TimeInAir -= Frametime::GetDeltaTimeF();
    if (orbData.TimeInAir < 0.0f)
        machine.SetState(os_Loose);
    for (const Collision& collision : orb.Get<CCollider>()->GetCollisions())
    {
        const Handle<Entity> other = NewContact(space, collision);
        if (other.IsValid() && other->GetTags().HasTag(tag_Environment))
            machine.SetState(os_Loose);
    }
}

void SOrb::i_Loose(Space& space, const Orbs::Entry& orb)
{
    for (const Collision& collision : orb.Get<CCollider>()->GetCollisions())
    {
        const Handle<Entity> other = NewContact(space, collision);
        if (!other.IsValid() || !other->GetTags().HasTag(tag_Player))
            continue;
        space.RemoveEntity(orb.GetId());
        i_ReadyLauncher(orb.Get<COrb>()->LauncherId);
    }
    CRigidBody& body = *orb.Get<CRigidBody>();
    // Slows all three axes, falling included: a speed of 10 becomes 9.7, then about 9.41.
    body.SetLinearVelocity(body.GetLinearVelocity() * k_LooseDamping);
}

void SOrb::i_Recalling(Space& space, const Orbs::Entry& orb)
{
    COrb& orbData = *orb.Get<COrb>();
    const Launchers::Entry launcher = Launchers::Find(orbData.LauncherId);
    // With its launcher gone the orb has nowhere to fly and nobody to make ready, so it is just
    // removed.
    if (!launcher.IsValid())
    {
        space.RemoveEntity(orb.GetId());
        return;
    }
    const float recallTime = launcher.Get<COrbLauncher>()->RecallTime;
    // Worked out anew each frame, so the orb homes in on a launcher that moves during the recall.
    orbData.RecallTarget = launcher.Get<const CTransform>()->GetWorldPosition() + LaunchOffset;
    // No time to fly: the orb is at the launcher at once (and removed below).
    const float t = recallTime > 0.0f ? orbData.RecallElapsed / recallTime : 1.0f;
    // A blend from the fixed start to the current target: 0.1 seconds into a recall of 0.5 gives t
    // 0.2, a fifth of the way.
    orb.Get<CTransform>()->SetPosition(orbData.RecallStart + (orbData.RecallTarget - orbData.RecallStart) * t);
    // Advanced after the orb is placed, so the first step shows it at its start point. With a
    // positive recall time, t stays below 1 because the orb is removed once the time is reached.
    orbData.RecallElapsed += Frametime::GetDeltaTimeF();
    if (orbData.RecallElapsed < recallTime)
        return;
    i_SetLocator(0);
    space.RemoveEntity(orb.GetId());
    i_ReadyLauncher(orbData.LauncherId);
}

void SOrb::i_ReadyLauncher(const UniqueId& launcherId)
{
    const Launchers::Entry launcher = Launchers::Find(launcherId);
    if (!launcher.IsValid())
        return;
    // A launcher that does not have this machine is left as it is.
    if (StateMachine* machine = launcher.Get<CStateMachineManager>()->GetStateMachine(k_OrbLauncherMachine))
        machine->SetState(ols_Ready);
}

// The amount acts on the one shared emitter, so it applies to all orbs together; 1 switches the
// locator on and 0 off.
void SOrb::i_SetLocator(unsigned amount)
{
    if (LocatorEmitter.IsValid())
        LocatorEmitter->SetEmissionAmount(amount);
}

Handle<Class> SOrb::GetType() const
{
    return GetStaticType<SOrb>();
}
}
