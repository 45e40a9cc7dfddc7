#include "Game/S_OrbSlot.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/C_Orb.h"

using Vireo::SOrbSlot;

VIREO_REGISTER_TYPE(SOrbSlot, "SOrbSlot")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_OrbSlot", false);
}

namespace Vireo
{
SOrbSlot::SOrbSlot()
{
    SensorTransform = SensorArchetype.AddComponent<CTransform>();
    SensorCollider = SensorArchetype.AddComponent<CSphereCollider>(COrbSlot::k_DefaultRadius);
    SensorCollider->SetSensor(true);
    SensorArchetype.AddComponent<CRigidBody>(rbt_Dynamic)->GravityScale = 0.0f;
    SensorArchetype.GetTags().AddTag(tag_OrbSlot);
}

void SOrbSlot::TupleAdded(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<COrbSlot>& slot,
                          Handle<CTransform>& transform)
{
    // A sensor saved with the slot (a scene written after it was made) is taken as it is.
    for (const CTransform* child : transform->GetChildren())
    {
        const Entity* owner = child->GetOwner();
        if (owner != nullptr && owner->GetTags().HasTag(tag_OrbSlot))
        {
            slot->SensorId = owner->GetId();
            return;
        }
    }
    SensorTransform->SetParent(transform);
    SensorTransform->SetPosition(slot->SlotOffset);
    SensorCollider->SetRadius(slot->SlotRadius);
    slot->SensorId = Space::CreateEntity(space, k_SensorName, SensorArchetype);
    // The template leaves the slot's children again.
    SensorTransform->SetParent(Handle<CTransform>());
}

void SOrbSlot::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<COrbSlot>& slot,
                            Handle<CTransform>&)
{
    if (space.IsValid() && slot.IsValid())
        space->RemoveEntity(slot->SensorId);
}

void SOrbSlot::UpdateSpace(Handle<Space> space, Slots::Range slots, Sensors::Range, Orbs::Range)
{
    for (const Slots::Entry entry : slots)
    {
        COrbSlot& slot = *entry.Get<COrbSlot>();
        slot.SlotFlags &= ~static_cast<std::uint32_t>(osf_Captured | osf_Released);
        if (slot.HeldOrbId == k_ObjectInvalid)
            i_Scan(*space, slot);
        else
            i_WatchHeldOrb(slot, i_FindOrb(slot.HeldOrbId));
    }
}

void SOrbSlot::i_Scan(const Space& space, COrbSlot& slot)
{
    const Sensors::Entry sensor = Sensors::Find(slot.SensorId);
    // The sensor was removed while the slot stays: nothing can touch it.
    if (!sensor.IsValid())
        return;
    // Captures change no contact list, so the records can be read in place.
    for (const Collision& collision : sensor.Get<const CCollider>()->GetCollisions())
    {
        if (collision.State != cs_TriggerEnter && collision.State != cs_TriggerExit &&
            collision.State != cs_TriggerStay)
            continue;
        if (!space.GetEntity(collision.EntityId).IsValid())
            continue;
        const Orbs::Entry orb = i_FindOrb(collision.EntityId);
        if (!orb.IsValid())
            continue;
        if (collision.State == cs_TriggerExit)
            slot.SlotFlags &= ~static_cast<std::uint32_t>(osf_Blocked);
        else if (!slot.HasFlag(osf_Blocked))
            i_Capture(slot, collision.EntityId, sensor.Get<CTransform>(), orb);
    }
}

SOrbSlot::Orbs::Entry SOrbSlot::i_FindOrb(const UniqueId& id) const
{
    const Orbs::Entry orb = Orbs::Find(id);
    // Deleted this frame, it still has its entry until the frame ends: it counts as gone.
    return orb.IsValid() && !orb.GetEntity()->IsRemoved() ? orb : Orbs::Entry();
}

void SOrbSlot::i_Capture(COrbSlot& slot, const UniqueId& orbId, const Handle<CTransform>& sensor,
                         const Orbs::Entry& orb)
{
    StateMachine* machine = orb.Get<CStateMachineManager>()->GetStateMachine(k_OrbMachine);
    // An orb its own system has not taken up yet could never be seen leaving the slot.
    if (machine == nullptr)
        return;
    slot.HeldOrbId = orbId;
    slot.SlotFlags |= osf_Holding | osf_Captured;
    CTransform& transform = *orb.Get<CTransform>();
    transform.SetWorldPosition(sensor->GetWorldPosition());
    transform.SetRotation(1.0f, 0.0f, 0.0f, 0.0f);
    transform.SetParentPreserveWorld(sensor);
    orb.Get<CRigidBody>()->SetAngularVelocity(0.0f, 0.0f, 0.0f);
    machine->SetState(os_Held);
}

void SOrbSlot::i_WatchHeldOrb(COrbSlot& slot, const Orbs::Entry& orb)
{
    // An orb that is no longer among the orbs keeps the slot as it is.
    if (!orb.IsValid())
        return;
    const StateMachine* machine = orb.Get<CStateMachineManager>()->GetStateMachine(k_OrbMachine);
    if (machine != nullptr && machine->GetState() != os_Held)
        slot.ReleaseOrb();
}
}
