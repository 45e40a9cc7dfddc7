// Lookups and tuple fetches answered from the shared component layouts: they
// must follow each entity's own list as it changes, and pooled memory reused
// by a new object must never revive a handle to the old one.
#include <string>
#include <vector>

#include "Core/Core_ISystem.h"
#include "Core/Core_Registration.h"
#include "CoreTestFixture.h"
#include "Reflection/Class.h"
#include "TestComponents.h"

namespace Vireo::Test
{
// Registered with Component as its only base; a test adds its real base later.
class CLateCollider : public CTestCollider
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CLateCollider>(); }
};

// On attach, fills its owner with hooks (so the list grows and its handles move).
class CTestSpawner : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CTestSpawner>(); }
    void OnAttach() override
    {
        for (int i = 0; i < 5; ++i)
            GetOwner()->i_AddComponent(New::Construct<CTestHooks>(Core::GetAllocator()), UniqueId::Generate());
    }
};

// On attach, takes itself out of its owner again.
class CTestQuitter : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CTestQuitter>(); }
    void OnAttach() override { GetOwner()->i_RemoveComponent(this); }
};

// Records, for each entity it is handed, the components its tuple fetched.
class SLayoutProbe : public ISystem<3, EntityComponentTuple<CTestValue, Optional<const CTestCollider>>>
{
public:
    struct Arrival
    {
        UniqueId Entity;
        const Component* Value;
        const Component* Collider;
    };
    static inline std::vector<Arrival>* s_Arrivals = nullptr;

    Handle<Class> GetType() const override { return GetStaticType<SLayoutProbe>(); }
    void TupleAdded(Handle<Space>, const UniqueId& id, const EntityTags&, Handle<CTestValue>& value,
                    Handle<const CTestCollider>& collider) override
    {
        if (s_Arrivals != nullptr)
            s_Arrivals->push_back(Arrival{id, value.Get(), collider.Get()});
    }
};
}

VIREO_REGISTER_TYPE(Vireo::Test::CLateCollider, "CLateCollider")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestSpawner, "CTestSpawner")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestQuitter, "CTestQuitter")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
}

VIREO_REGISTER_TYPE(Vireo::Test::SLayoutProbe, "SLayoutProbe")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}

namespace Vireo::Test
{
namespace
{
enum Kind
{
    k_Value,
    k_Derived,
    k_Box,
    k_Capsule,
    k_Hooks,
};

Component* MakeKind(Kind kind)
{
    New::IAllocator& allocator = Core::GetAllocator();
    switch (kind)
    {
    case k_Value: return New::Construct<CTestValue>(allocator);
    case k_Derived: return New::Construct<CTestDerivedValue>(allocator);
    case k_Box: return New::Construct<CTestBox>(allocator);
    case k_Capsule: return New::Construct<CTestCapsule>(allocator);
    case k_Hooks: return New::Construct<CTestHooks>(allocator);
    }
    return nullptr;
}

// Position of the found component in the entity's list, -1 for none.
int PositionOf(const Entity& entity, const Component* found)
{
    if (found == nullptr)
        return -1;
    const auto& list = entity.GetComponents();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].Get() == found)
            return static_cast<int>(i);
    }
    return -2;
}
}

class ComponentLayoutTest : public CoreFixture
{
protected:
    Handle<Entity> Build(const std::vector<Kind>& kinds)
    {
        Handle<Entity> entity = space->AddEntity("E", UniqueId::Generate());
        for (Kind kind : kinds)
            entity->i_AddComponent(MakeKind(kind), UniqueId::Generate());
        return entity;
    }
};

TEST_F(ComponentLayoutTest, LookupsFollowEachEntitysListAsItChanges)
{
    struct Case
    {
        const char* name;
        std::vector<Kind> kinds;
        int removeAt; // -1: nothing removed
        std::vector<Kind> addedAfter;
        // Positions in the final list; -1 for none.
        int value, collider, commonWithCapsule;
    };
    const Case cases[] = {
        {"value then box", {k_Value, k_Box}, -1, {}, 0, 1, 1},
        {"box then value", {k_Box, k_Value}, -1, {}, 1, 0, 0},
        {"derived value counts as a value", {k_Hooks, k_Derived, k_Value}, -1, {}, 1, -1, -1},
        {"first removed, box moves to the front", {k_Value, k_Box}, 0, {}, -1, 0, 0},
        {"box removed, capsule left", {k_Box, k_Hooks, k_Capsule}, 0, {}, -1, 1, 1},
        {"derived removed, plain value found", {k_Derived, k_Value}, 0, {}, 0, -1, -1},
        {"last removed", {k_Capsule, k_Value, k_Box}, 2, {}, 1, 0, 0},
        {"value removed, box added in its place", {k_Value, k_Hooks}, 0, {k_Box}, -1, 1, 1},
        {"box removed, value added after", {k_Box, k_Hooks}, 0, {k_Value}, 1, -1, -1},
    };
    // Twice: the second entity of each list shares the first one's layout.
    for (int round = 0; round < 2; ++round)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Handle<Entity> entity = Build(c.kinds);
            // Asked once before the change, so a layout of the old list exists.
            (void)entity->GetComponent<CTestValue>();
            if (c.removeAt >= 0)
            {
                ASSERT_TRUE(entity->i_RemoveComponent(entity->GetComponents()[c.removeAt].Get()));
            }
            for (Kind kind : c.addedAfter)
                entity->i_AddComponent(MakeKind(kind), UniqueId::Generate());
            EXPECT_EQ(c.value, PositionOf(*entity, entity->GetComponent<CTestValue>().Get()));
            EXPECT_EQ(c.collider, PositionOf(*entity, entity->GetComponent(*KindOf<CTestCollider>()).Get()));
            EXPECT_EQ(c.commonWithCapsule,
                      PositionOf(*entity, entity->GetCommonComponent(*KindOf<CTestCapsule>()).Get()));
        }
    }
}

TEST_F(ComponentLayoutTest, AddingAfterALookupIsSeenByTheNextOne)
{
    Handle<Entity> entity = Build({k_Hooks});
    EXPECT_FALSE(entity->GetComponent<CTestValue>().IsValid());
    ASSERT_TRUE(entity->AddComponent<CTestCapsule>().IsValid());
    // The capsule is now the family member a box request meets.
    EXPECT_FALSE(entity->AddComponent<CTestBox>().IsValid());
    Handle<CTestValue> value = entity->AddComponent<CTestValue>(7);
    ASSERT_TRUE(value.IsValid());
    EXPECT_EQ(value.Get(), entity->GetComponent<CTestValue>().Get());
    EXPECT_EQ(3u, entity->GetComponents().size());
}

TEST_F(ComponentLayoutTest, AddComponentHandsBackItsComponentWhateverTheAttachHookDoes)
{
    Handle<Entity> entity = Build({k_Value, k_Box, k_Hooks});
    const Handle<CTestSpawner> spawner = entity->AddComponent<CTestSpawner>();
    ASSERT_TRUE(spawner.IsValid());
    EXPECT_EQ(entity->GetComponents()[3].Get(), spawner.Get());
    EXPECT_EQ(spawner.Get(), entity->GetComponent<CTestSpawner>().Get());
    EXPECT_EQ(9u, entity->GetComponents().size());
    EXPECT_EQ(entity->GetComponents()[2].Get(), entity->GetComponent<CTestHooks>().Get());

    const Handle<CTestQuitter> quitter = entity->AddComponent<CTestQuitter>();
    EXPECT_FALSE(quitter.IsValid());
    EXPECT_FALSE(entity->GetComponent<CTestQuitter>().IsValid());
    EXPECT_EQ(9u, entity->GetComponents().size());
}

TEST_F(ComponentLayoutTest, AComponentDestroyedThroughAnotherHandleIsPassedOver)
{
    Handle<Entity> entity = Build({k_Value, k_Value});
    const Component* second = entity->GetComponents()[1].Get();
    ASSERT_EQ(entity->GetComponents()[0].Get(), entity->GetComponent<CTestValue>().Get());
    Handle<Component> first = entity->GetComponents()[0];
    first.i_Destroy();
    EXPECT_EQ(second, entity->GetComponent<CTestValue>().Get());
    EXPECT_EQ(second, entity->GetCommonComponent(*KindOf<CTestValue>()).Get());
    EXPECT_EQ(second, entity->GetComponent(std::string("CTestValue")).Get());
    // Its address names no component of the entity any more.
    EXPECT_FALSE(entity->i_RemoveComponent(const_cast<Component*>(first.Get())));
    EXPECT_EQ(2u, entity->GetComponents().size());
    // Erasing its place in the list runs no hook on it and leaves the other alone.
    entity->i_EraseComponent(entity->i_GetComponentList().begin());
    ASSERT_EQ(1u, entity->GetComponents().size());
    EXPECT_EQ(second, entity->GetComponents()[0].Get());
    EXPECT_TRUE(entity->GetComponents()[0].IsValid());
}

TEST_F(ComponentLayoutTest, ABaseAddedToAClassLaterIsSeenByLookups)
{
    Handle<Entity> entity = Build({k_Value});
    CLateCollider* late = New::Construct<CLateCollider>(Core::GetAllocator());
    entity->i_AddComponent(late, UniqueId::Generate());
    const Handle<Class> lateClass = KindOf<CLateCollider>();
    const Handle<Class> colliderClass = KindOf<CTestCollider>();
    ASSERT_FALSE(lateClass->IsAssignableTo(*colliderClass)) << "the base was added by an earlier run";
    EXPECT_FALSE(entity->GetComponent(*colliderClass).IsValid());

    ASSERT_TRUE(lateClass->i_AddBase(colliderClass, 0));
    EXPECT_EQ(late, entity->GetComponent(*colliderClass).Get());
    EXPECT_EQ(late, entity->GetCommonComponent(*KindOf<CTestCapsule>()).Get());
}

TEST_F(ComponentLayoutTest, APooledSlotReusedByANewComponentLeavesTheOldHandleInvalid)
{
    Handle<Entity> entity = Build({});
    Handle<CTestValue> old = entity->AddComponent<CTestValue>(1);
    ASSERT_TRUE(entity->i_RemoveComponent(old.Get()));
    ASSERT_FALSE(old.IsValid());
    // The same size class: the freed block is the next one handed out.
    Handle<CTestValue> fresh = entity->AddComponent<CTestValue>(2);
    ASSERT_TRUE(fresh.IsValid());
    EXPECT_FALSE(old.IsValid());
    EXPECT_NE(old.GetControlBlock(), fresh.GetControlBlock());
    EXPECT_EQ(fresh.Get(), entity->GetComponent<CTestValue>().Get());
    EXPECT_EQ(2, entity->GetComponent<CTestValue>()->Value);
}

TEST_F(ComponentLayoutTest, APooledEntityReusedAfterTheFlushLeavesTheOldHandleInvalid)
{
    Handle<Entity> old = Build({k_Value});
    const UniqueId oldId = old->GetId();
    ASSERT_TRUE(space->RemoveEntity(oldId));
    Core::Update();
    ASSERT_FALSE(old.IsValid());
    Handle<Entity> fresh = Build({k_Box});
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_FALSE(old.IsValid());
    EXPECT_FALSE(space->GetEntity(oldId).IsValid());
    EXPECT_FALSE(Core::GetEntityWithId(oldId).IsValid());
    EXPECT_EQ(fresh.Get(), Core::GetEntityWithId(fresh->GetId()).Get());
}

// More distinct layouts than a tuple keeps plans for, arriving in one frame
// and again in the next: each entity's entry holds its own components.
TEST_F(ComponentLayoutTest, TupleFetchesHoldEachEntitysOwnComponentsAcrossManyLayouts)
{
    std::vector<SLayoutProbe::Arrival> arrivals;
    SLayoutProbe::s_Arrivals = &arrivals;
    struct Expected
    {
        UniqueId id;
        int value, collider;
    };
    std::vector<Expected> expected;
    for (int frame = 0; frame < 2; ++frame)
    {
        arrivals.clear();
        expected.clear();
        for (int fillers = 0; fillers < 6; ++fillers)
        {
            for (int shape = 0; shape < 3; ++shape)
            {
                std::vector<Kind> kinds(static_cast<std::size_t>(fillers), k_Hooks);
                // 0: value only; 1: box then derived value; 2: value then capsule.
                if (shape == 0)
                    kinds.push_back(k_Value);
                else if (shape == 1)
                    kinds.insert(kinds.end(), {k_Box, k_Derived});
                else
                    kinds.insert(kinds.end(), {k_Value, k_Capsule});
                const Handle<Entity> entity = Build(kinds);
                const int value = shape == 1 ? fillers + 1 : fillers;
                const int collider = shape == 0 ? -1 : (shape == 1 ? fillers : fillers + 1);
                expected.push_back(Expected{entity->GetId(), value, collider});
            }
            // No value: refused by the tuple.
            Build({k_Box});
        }
        Core::Update();
        ASSERT_EQ(expected.size(), arrivals.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Handle<Entity> entity = space->GetEntity(expected[i].id);
            ASSERT_EQ(expected[i].id, arrivals[i].Entity);
            EXPECT_EQ(expected[i].value, PositionOf(*entity, arrivals[i].Value));
            EXPECT_EQ(expected[i].collider, PositionOf(*entity, arrivals[i].Collider));
        }
    }
    SLayoutProbe::s_Arrivals = nullptr;
}
}
