/*
 * Registers the probe systems with reflection and defines the hooks that do more than the shared
 * template. What they observe goes to ProbeTrace as text lines, which are dropped unless a test
 * has set s_Lines, so a test reads the order of updates and tuple hand-overs from one list. Static
 * switches on SProbeTuples make its hooks add or delete entities while Core is still handing
 * tuples over.
 */
#include "ProbeSystems.h"

#include "Core/Core_CoreEvents.h"
#include "Core/Core_EventDispatcher.h"
#include "TestRegistration.h"

using namespace Vireo::Test;

// The optional second macro argument holds further registration calls: SProbeOrder5 exposes Speed
// as a property, and others gain the render-update or run-while-paused attribute.
VIREO_TEST_SYSTEM(SProbeOrder0)
VIREO_TEST_SYSTEM(SProbeOrder5, AddProperty("Speed", &SProbeOrder5::Speed);)
VIREO_TEST_SYSTEM(SProbeOrder1000)
VIREO_TEST_SYSTEM(SProbeOrderMinus401)
VIREO_TEST_SYSTEM(SProbeOrderMinus201)
VIREO_TEST_SYSTEM(SProbeOrderMinus101)
VIREO_TEST_SYSTEM(SProbeAWriter)
VIREO_TEST_SYSTEM(SProbeBReader)
VIREO_TEST_SYSTEM(SProbePhysics)
VIREO_TEST_SYSTEM(SProbePairP)
VIREO_TEST_SYSTEM(SProbePairQ)
VIREO_TEST_SYSTEM(SProbeRenderZ, AddAttribute<Vireo::RenderUpdateAttr>();)
VIREO_TEST_SYSTEM(SProbeRenderA, AddAttribute<Vireo::RenderUpdateAttr>();)
VIREO_TEST_SYSTEM(SProbePaused, AddAttribute<Vireo::UpdateWhilePausedAttr>();)
VIREO_TEST_SYSTEM(SProbeTuples)
VIREO_TEST_SYSTEM(SProbeWriteThenRead)
VIREO_TEST_SYSTEM(SProbeReadThenWrite)

namespace Vireo::Test
{
namespace
{
// An invalid handle yields "?", so the trace still gets a line instead of the probe dereferencing
// nothing.
std::string NameOf(const Handle<Entity>& entity)
{
    return entity.IsValid() ? entity->GetName() : std::string("?");
}
}

void SProbeRenderZ::Update()
{
    // The template's update runs first, so the ".Update" line comes before the dirty flags in the
    // trace.
    SProbe<3, SProbeRenderZ>::Update();
    if (ProbeTrace::s_Watched != nullptr)
        ProbeTrace::Write("SProbeRenderZ.Dirty " + std::to_string(ProbeTrace::s_Watched->GetDirtyFlags()));
}

void SProbePaused::Update()
{
    SProbe<9, SProbePaused>::Update();
    for (const Event* event : EventDispatcher::GetEvents("Test", 0xFFFFFFFFu))
    {
        if (event->Id == ce_LogicUpdate)
            ProbeTrace::Write("SProbePaused.LogicUpdate");
    }
}

void SProbeTuples::UpdateSpace(Handle<Space> space, Values::Range values, Tagged::Range tagged)
{
    ProbeTrace::Write("TuplesSpace " + space->GetName());
    for (const auto entry : values)
    {
        // Lookups by id find the same entry within the space being updated.
        if (Values::Find(entry.GetId()).GetEntity().Get() != entry.GetEntity().Get())
            ProbeTrace::Write("Tuples.FindMismatch");
        // An id the list lacks reads as an entry of empty handles.
        const Values::Entry missing = Values::Find(UniqueId::Generate());
        if (missing.IsValid() || missing.Get<CTestValue>().IsValid() || missing.Get<CTestBox>().IsValid() ||
            missing.GetEntity().IsValid() || missing.GetId() != k_ObjectInvalid)
            ProbeTrace::Write("Tuples.FindMismatch");
        ProbeTrace::Write("Tuples.Value " + space->GetName() + " " + NameOf(entry.GetEntity()) +
                          (entry.Get<CTestBox>().IsValid() ? " box" : " nobox"));
        // Removes another entity while the range is still being walked, so the loop has to carry
        // on after its contents change.
        if (s_DeleteDuringWalk && NameOf(entry.GetEntity()) == "Walker")
            space->RemoveEntity("Victim");
    }
    for (const auto entry : tagged)
        ProbeTrace::Write("Tuples.Tagged " + space->GetName() + " " + NameOf(entry.GetEntity()));
}

void SProbeTuples::TupleAdded(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<CTestValue>& value,
                              Handle<CTestBox>&)
{
    const Handle<Entity> entity = value->GetEntity();
    ProbeTrace::Write("Tuples.Added " + NameOf(entity));
    // The new entity has a CTestValue and so matches this same tuple. Its own name is "Spawned",
    // not "Spawner", which ends the chain after one step.
    if (s_SpawnOnAdd && NameOf(entity) == "Spawner")
        space->AddEntity("Spawned", UniqueId::Generate())->AddComponent<CTestValue>();
    if (s_DeleteOnAdd && NameOf(entity) == "SelfDestruct")
        space->RemoveEntity(entity->GetId());
}

void SProbeTuples::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<CTestValue>& value,
                                Handle<CTestBox>&)
{
    // The entity is still stored (its name readable) while the hook runs.
    const Entity* owner = value.IsValid() ? value->GetOwner() : nullptr;
    // Held as a copy, so the comparison below does not depend on the entity's storage.
    const std::string name = owner != nullptr ? owner->GetName() : std::string("?");
    ProbeTrace::Write("Tuples.Removed " + name);
    if (s_DeleteOnRemove && name == "Doomed")
        space->RemoveEntity("Victim");
}

void SProbeTuples::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<const CTestCollider>& collider)
{
    ProbeTrace::Write("Tuples.TaggedAdded " + NameOf(collider->GetEntity()));
}
}
