#pragma once

#include <string>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "TestComponents.h"

namespace Vireo::Test
{
// The one trace every probe system writes to while a test arms it. Core
// instantiates every registered system class, so unarmed probes stay inert.
struct ProbeTrace
{
    static inline std::vector<std::string>* s_Lines = nullptr;
    // A transform whose dirty flags the last render-update probe reports.
    static inline const CTransform* s_Watched = nullptr;

    static void Write(const std::string& line)
    {
        if (s_Lines != nullptr)
            s_Lines->push_back(line);
    }
};

// Records its per-frame and fixed updates under its own name.
template <int N, typename Self, typename... Tuples>
class SProbe : public ISystem<N, Tuples...>
{
public:
    void Update() override
    {
        ProbeTrace::Write(Name() + ".Update");
        ISystem<N, Tuples...>::Update();
    }
    void FixedUpdate() override
    {
        ProbeTrace::Write(Name() + ".Fixed");
        ISystem<N, Tuples...>::FixedUpdate();
    }
    Handle<Class> GetType() const override { return GetStaticType<Self>(); }

    std::string Name() const
    {
        const Handle<Class> type = GetType();
        return type.IsValid() ? type->GetName() : std::string("?");
    }
};

// Update groups 0, 5, 1000 and the negative orders -401, -201, -101.
class SProbeOrder0 : public SProbe<0, SProbeOrder0> {};
class SProbeOrder5 : public SProbe<5, SProbeOrder5>
{
public:
    // A setting that scene files carry.
    float Speed = 1.0f;
};
class SProbeOrder1000 : public SProbe<1000, SProbeOrder1000> {};
class SProbeOrderMinus401 : public SProbe<-401, SProbeOrderMinus401> {};
class SProbeOrderMinus201 : public SProbe<-201, SProbeOrderMinus201> {};
class SProbeOrderMinus101 : public SProbe<-101, SProbeOrderMinus101> {};

// Group 7: a writer and a reader of CTestValue (names chosen so the writer sorts first).
class SProbeAWriter : public SProbe<7, SProbeAWriter, EntityComponentTuple<CTestValue>> {};
class SProbeBReader : public SProbe<7, SProbeBReader, EntityComponentTuple<const CTestValue>> {};

// Group 13: each reads what the other writes. Linked once, by the first shared
// type of the later one (Q reads boxes that P writes), so no cycle arises.
class SProbePairP : public SProbe<13, SProbePairP, EntityComponentTuple<const CTestValue, CTestBox>> {};
class SProbePairQ : public SProbe<13, SProbePairQ, EntityComponentTuple<CTestValue, const CTestBox>> {};

// Group 77: CTestValue named written and read-only in one system, in both
// orders; either way the system only reads it. No trace, so the group-order
// tables stay as they are.
class SProbeWriteThenRead
    : public ISystem<77, EntityComponentTuple<CTestValue>, EntityComponentTuple<const CTestValue>>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SProbeWriteThenRead>(); }
};
class SProbeReadThenWrite
    : public ISystem<77, EntityComponentTuple<const CTestValue>, EntityComponentTuple<CTestValue>>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SProbeReadThenWrite>(); }
};

// Stands in for the physics system when a test hands it the physics slot;
// otherwise an ordinary member of group -301.
class SProbePhysics : public SProbe<-301, SProbePhysics> {};

// Render updates, filed by class name whatever their order.
class SProbeRenderZ : public SProbe<3, SProbeRenderZ>
{
public:
    void Update() override;
};
class SProbeRenderA : public SProbe<-5, SProbeRenderA> {};

// Keeps running while the scene is paused; notes the logic-update events it reads.
class SProbePaused : public SProbe<9, SProbePaused>
{
public:
    void Update() override;
};

// Tuples: a required component, an optional one, a read-only one, and a tag.
class SProbeTuples
    : public SProbe<11, SProbeTuples, EntityComponentTuple<CTestValue, Optional<CTestBox>>,
                    EntityComponentTuple<TupleTags<42>, const CTestCollider>>
{
public:
    using Values = EntityComponentTuple<CTestValue, Optional<CTestBox>>;
    using Tagged = EntityComponentTuple<TupleTags<42>, const CTestCollider>;

    void UpdateSpace(Handle<Space> space, Values::Range values, Tagged::Range tagged) override;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTestValue>& value,
                    Handle<CTestBox>& box) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTestValue>& value,
                      Handle<CTestBox>& box) override;
    // The tagged tuple's leaving hook stays the default one.
    using Tagged::TupleRemoved;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTestCollider>& collider) override;

    // Armed by a test: the hooks add or delete entities to show the hand-over repeats.
    static inline bool s_SpawnOnAdd = false;
    static inline bool s_DeleteOnRemove = false;
    // Armed by a test: the add hook deletes "SelfDestruct".
    static inline bool s_DeleteOnAdd = false;
    // Armed by a test: the walk deletes "Victim" when it meets "Walker".
    static inline bool s_DeleteDuringWalk = false;
};
}
