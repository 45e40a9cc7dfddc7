/*
 * Exercises how an Entity finds, adds, removes, copies and destroys its components, inside the
 * space that CoreFixture provides. Tests that count components start from Plain, which gives an
 * entity without any; tests about parenting start from MakeEntity, whose entities already carry a
 * CTransform. Copying is reached through LooseEntity. Removing an entity takes effect in two
 * steps: RemoveEntity marks it, and the next Core::Update detaches and destroys its components.
 */
#include "CoreTestFixture.h"
#include "TestComponents.h"

namespace Vireo::Test
{
namespace
{
// Opens the protected copy constructor of Entity for the tests.
class LooseEntity : public Entity
{
public:
    LooseEntity() = default;
    explicit LooseEntity(const Entity& other) : Entity(other) {}
    // Takes any Entity as its source, so a test can assign from the object behind a Handle<Entity>
    // and not just from another LooseEntity.
    LooseEntity& operator=(const Entity& other)
    {
        Entity::operator=(other);
        return *this;
    }
};
}

class EntityTest : public CoreFixture
{
protected:
    Handle<Entity> Plain(const std::string& name) { return space->AddEntity(name, UniqueId::Generate()); }
};

TEST_F(EntityTest, LookupByTypeNameMatchesOnlyTheExactType)
{
    Handle<Entity> entity = Plain("E");
    entity->AddComponent<CTestBox>();
    EXPECT_TRUE(entity->GetComponent("CTestBox").IsValid());
    // The lookup by name compares the exact type name, including case. The box is found as a
    // CTestCollider when the lookup goes by class, as the next test shows, but not here.
    EXPECT_FALSE(entity->GetComponent("CTestCollider").IsValid());
    EXPECT_FALSE(entity->GetComponent("ctestbox").IsValid());
    EXPECT_FALSE(entity->GetComponent("Component").IsValid());
}

TEST_F(EntityTest, LookupByClassAcceptsDerivedClasses)
{
    Handle<Entity> entity = Plain("E");
    Handle<CTestBox> box = entity->AddComponent<CTestBox>();
    ASSERT_TRUE(box.IsValid());
    EXPECT_EQ(box.Get(), entity->GetComponent(*KindOf<CTestCollider>()).Get());
    EXPECT_EQ(box.Get(), entity->GetComponent<CTestCollider>().Get());
    EXPECT_EQ(box.Get(), entity->GetComponent<CTestBox>().Get());
    EXPECT_FALSE(entity->GetComponent<CTestCapsule>().IsValid());
    EXPECT_FALSE(entity->GetComponent<CTestValue>().IsValid());

    Handle<CTestCollider> out;
    EXPECT_TRUE(entity->TryGetComponent(out));
    Handle<CTestValue> missing = entity->AddComponent<CTestValue>(3);
    EXPECT_TRUE(entity->TryGetComponent(missing));
    // A failed lookup reports false and leaves the handle invalid, so a caller may test either
    // one.
    Handle<CTestCapsule> none;
    EXPECT_FALSE(entity->TryGetComponent(none));
    EXPECT_FALSE(none.IsValid());
}

TEST_F(EntityTest, EveryLookupReturnsTheFirstOfTwoComponentsOfOneType)
{
    Handle<Entity> entity = Plain("E");
    // AddComponent would hand back the existing component on a second call for the same class, so
    // the two duplicates are built by hand and attached through i_AddComponent.
    CTestValue* first = Make<CTestValue>(1);
    CTestValue* second = Make<CTestValue>(2);
    entity->i_AddComponent(first, UniqueId::Generate());
    entity->i_AddComponent(second, UniqueId::Generate());
    EXPECT_EQ(first, entity->GetComponent("CTestValue").Get());
    EXPECT_EQ(first, entity->GetComponent<CTestValue>().Get());
    EXPECT_EQ(first, entity->GetCommonComponent(*KindOf<CTestValue>()).Get());
}

TEST_F(EntityTest, AddComponentReturnsTheFamilyMemberOrAddsNothing)
{
    Handle<Entity> entity = Plain("E");
    Handle<CTestBox> box = entity->AddComponent<CTestBox>();
    ASSERT_TRUE(box.IsValid());
    // The box and the capsule belong to one family, so the common lookup for a capsule finds the
    // box. AddComponent<CTestCapsule> then meets a family member that is no capsule and returns an
    // invalid handle instead of adding a second one.
    EXPECT_EQ(box.Get(), entity->GetCommonComponent(*KindOf<CTestCapsule>()).Get());
    EXPECT_FALSE(entity->AddComponent<CTestCapsule>().IsValid());
    // Asking again for the class that is present returns the same instance, so the component count
    // stays at 1.
    EXPECT_EQ(box.Get(), entity->AddComponent<CTestBox>().Get());
    EXPECT_EQ(1u, entity->GetComponents().size());

    // A class whose only base is Component has no family beyond itself and its subclasses.
    Handle<CTestValue> value = entity->AddComponent<CTestValue>(5);
    ASSERT_TRUE(value.IsValid());
    EXPECT_EQ(5, value->Value);
    EXPECT_EQ(2u, entity->GetComponents().size());
    // The CTestValue already attached fills the family but is not a CTestDerivedValue, so nothing
    // is added.
    EXPECT_FALSE(entity->AddComponent<CTestDerivedValue>().IsValid());
}

TEST_F(EntityTest, AddedComponentsAreOwnedAndHooked)
{
    Handle<Entity> entity = Plain("E");
    Handle<CTestHooks> hooks = entity->AddComponent<CTestHooks>();
    EXPECT_EQ(1, hooks->Attached);
    EXPECT_EQ(entity.Get(), hooks->GetOwner());
    EXPECT_EQ(entity->GetId(), hooks->GetOwnerId());
    EXPECT_EQ(entity.Get(), hooks->GetEntity().Get());
    EXPECT_EQ(space.Get(), hooks->GetSpace().Get());
}

TEST_F(EntityTest, RemoveComponentDestroysItAndInvalidatesHandles)
{
    Handle<Entity> entity = Plain("E");
    Handle<CTestHooks> hooks = entity->AddComponent<CTestHooks>();
    Handle<CTestValue> value = entity->AddComponent<CTestValue>();
    // This component is attached to no entity. Removal must go by identity: matching on the type
    // alone would take out the attached CTestValue instead.
    CTestValue stranger;
    EXPECT_FALSE(entity->i_RemoveComponent(&stranger));
    EXPECT_EQ(2u, entity->GetComponents().size());
    EXPECT_TRUE(entity->i_RemoveComponent(hooks.Get()));
    EXPECT_FALSE(hooks.IsValid());
    ASSERT_EQ(1u, entity->GetComponents().size());
    EXPECT_EQ(value.Get(), entity->GetComponents()[0].Get());
}

TEST_F(EntityTest, CopyConstructionClonesComponentsButNotNameOrChildren)
{
    Handle<Entity> source = MakeEntity("Source");
    source->GetTags().AddTag(9);
    source->AddComponent<CTestValue>(17);
    Handle<Entity> child = MakeEntity("Child");
    ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(source)));

    LooseEntity copy(*source);
    EXPECT_NE(source->GetId(), copy.GetId());
    EXPECT_EQ("", copy.GetName());
    EXPECT_FALSE(copy.GetSpace().IsValid());
    EXPECT_TRUE(copy.GetTags().HasTag(9));
    // The two are the CTransform from MakeEntity and the CTestValue. Each clone needs its own id
    // and must name the copy as its owner, or it would still lead back to the source.
    ASSERT_EQ(2u, copy.GetComponents().size());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(source->GetComponents()[i].Get(), copy.GetComponents()[i].Get());
        EXPECT_NE(source->GetComponents()[i]->GetId(), copy.GetComponents()[i]->GetId());
        EXPECT_EQ(&copy, copy.GetComponents()[i]->GetOwner());
        EXPECT_EQ(copy.GetId(), copy.GetComponents()[i]->GetOwnerId());
    }
    EXPECT_EQ(17, copy.GetComponent<CTestValue>()->Value);
    // The cloned transform starts without children, because the child still belongs to the
    // source's transform.
    EXPECT_TRUE(copy.GetComponent<CTransform>()->GetChildren().empty());
    // Source and Child are still the only entities in the space; constructing a copy registers
    // nothing there.
    EXPECT_EQ(2u, space->GetEntities().size());
}

TEST_F(EntityTest, CopyAssignmentReplacesChildrenWithDuplicatesOfTheSources)
{
    Handle<Entity> source = MakeEntity("Source");
    source->GetTags().AddTag(3);
    Handle<Entity> sourceChild = MakeEntity("SourceChild");
    Handle<Entity> sourceGrandchild = MakeEntity("SourceGrandchild");
    ASSERT_TRUE(TransformOf(sourceChild)->SetParent(TransformOf(source)));
    ASSERT_TRUE(TransformOf(sourceGrandchild)->SetParent(TransformOf(sourceChild)));
    // A position other than the origin, so that the check on the duplicate shows the value was
    // carried over.
    TransformOf(sourceChild)->SetPosition(0, 1, 0);

    // The same object is reached in two ways: through loose for the assignment and through target
    // for the checks.
    LooseEntity* loose = Make<LooseEntity>();
    Handle<Entity> target = space->i_AddEntity(loose, "Target", UniqueId::Generate());
    target->AddComponent<CTransform>();
    Handle<Entity> oldChild = MakeEntity("OldChild");
    ASSERT_TRUE(TransformOf(oldChild)->SetParent(TransformOf(target)));
    // Kept from before the assignment, which must preserve the target's id, name and space while
    // taking tags and children from the source.
    const UniqueId targetId = target->GetId();

    *loose = *source;
    EXPECT_EQ("Target", target->GetName());
    EXPECT_EQ(targetId, target->GetId());
    EXPECT_EQ(space.Get(), target->GetSpace().Get());
    EXPECT_TRUE(target->GetTags().HasTag(3));
    // The old child is marked at once, yet its handle can still be read, since destruction waits
    // for the next Core::Update.
    EXPECT_TRUE(oldChild->IsRemoved());

    const Handle<CTransform> targetTransform = TransformOf(target);
    ASSERT_EQ(1u, targetTransform->GetChildren().size());
    const Entity* duplicate = targetTransform->GetChildren()[0]->GetOwner();
    ASSERT_NE(nullptr, duplicate);
    EXPECT_EQ("SourceChild", duplicate->GetName());
    EXPECT_NE(sourceChild->GetId(), duplicate->GetId());
    EXPECT_EQ(targetId, targetTransform->GetChildren()[0]->GetParentId());
    EXPECT_EQ(ZRV_Math::Vector3(0, 1, 0), targetTransform->GetChildren()[0]->GetPosition());
    // The grandchild is duplicated under the duplicate, not left under the source's child.
    const Handle<CTransform> duplicateTransform = space->GetEntity(duplicate->GetId())->GetComponent<CTransform>();
    ASSERT_EQ(1u, duplicateTransform->GetChildren().size());
    EXPECT_EQ("SourceGrandchild", duplicateTransform->GetChildren()[0]->GetOwner()->GetName());
    EXPECT_EQ(1u, TransformOf(source)->GetChildren().size());
    EXPECT_EQ(1u, TransformOf(sourceChild)->GetChildren().size());
    // Source (3) + target + its two new descendants; the old child left the map.
    EXPECT_EQ(6u, space->GetEntities().size());
}

TEST_F(EntityTest, DestroyingAnEntityDetachesEachComponent)
{
    Handle<Entity> entity = Plain("E");
    Handle<CTestHooks> hooks = entity->AddComponent<CTestHooks>();
    entity->AddComponent<CTestValue>();
    // The counter is static and may already hold counts from earlier tests, so the test compares
    // against a baseline.
    const int before = CTestHooks::TotalDetached;
    ASSERT_TRUE(space->RemoveEntity(entity->GetId()));
    // RemoveEntity has not run the detach hook yet; that happens in the update below, after which
    // the handle is invalid.
    EXPECT_EQ(before, CTestHooks::TotalDetached);
    Core::Update();
    EXPECT_EQ(before + 1, CTestHooks::TotalDetached);
    EXPECT_FALSE(hooks.IsValid());
}
}
