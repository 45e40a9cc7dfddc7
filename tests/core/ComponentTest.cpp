/*
 * Checks which state a component carries into a copy, an assignment or a clone, and which stays
 * tied to the individual object. Sources are usually attached to an entity first, so a wrongly
 * copied owner would show up. Ids, owners and the enabled flag are then compared between the two
 * objects. A separate test covers the reserved ids of the underlying object class.
 */
#include "CoreTestFixture.h"
#include "TestComponents.h"

namespace Vireo::Test
{
namespace
{
// Opens the protected copy and assignment of Component for the tests.
class CLoose : public Component
{
public:
    CLoose() = default;
    CLoose(const CLoose& other) = default;
    CLoose& operator=(const CLoose& other) = default;
};

class FreshObject : public CoreObject
{
};
}

class ComponentTest : public CoreFixture
{
};

// Only the removed sentinel makes IsRemoved true; holding the invalid id does not count as
// removal.
TEST(CoreObjectTest, SentinelsAndIsRemoved)
{
    EXPECT_NE(k_ObjectInvalid, k_ObjectRemoved);
    EXPECT_EQ(UniqueId(0xFF), k_ObjectInvalid);
    EXPECT_EQ(UniqueId(0xFE), k_ObjectRemoved);

    FreshObject object;
    EXPECT_FALSE(object.IsRemoved());
    EXPECT_NE(k_ObjectInvalid, object.GetId());
    object.i_SetId(k_ObjectInvalid);
    EXPECT_FALSE(object.IsRemoved());
    object.i_SetId(k_ObjectRemoved);
    EXPECT_TRUE(object.IsRemoved());
    EXPECT_NE(FreshObject().GetId(), FreshObject().GetId());
}

TEST_F(ComponentTest, CopiesGetANewIdNoOwnerAndKeepEnabled)
{
    Handle<Entity> entity = space->AddEntity("E", UniqueId::Generate());
    CLoose* owned = Make<CLoose>();
    entity->i_AddComponent(owned, UniqueId::Generate());
    // Components start enabled, so the true round alone would also pass if copying ignored the
    // flag.
    for (const bool enabled : {true, false})
    {
        owned->Enabled = enabled;
        const CLoose copy(*owned);
        EXPECT_NE(owned->GetId(), copy.GetId());
        EXPECT_EQ(nullptr, copy.GetOwner());
        EXPECT_EQ(k_ObjectInvalid, copy.GetOwnerId());
        EXPECT_EQ(enabled, copy.Enabled);
    }
}

TEST_F(ComponentTest, AssignmentCopiesOnlyEnabled)
{
    Handle<Entity> entity = space->AddEntity("E", UniqueId::Generate());
    CLoose* target = Make<CLoose>();
    entity->i_AddComponent(target, UniqueId::Generate());
    // Read after attaching, so this is the id the component holds while the entity owns it.
    const UniqueId id = target->GetId();
    // The source has its own id and no owner, so copying either would change what the target
    // reports below.
    CLoose source;
    source.Enabled = false;
    *target = source;
    EXPECT_FALSE(target->Enabled);
    EXPECT_EQ(id, target->GetId());
    EXPECT_EQ(entity.Get(), target->GetOwner());
    EXPECT_EQ(entity->GetId(), target->GetOwnerId());
}

TEST_F(ComponentTest, UnownedComponentHasNoEntityOrSpace)
{
    const CTestValue loose;
    EXPECT_FALSE(loose.GetEntity().IsValid());
    EXPECT_FALSE(loose.GetSpace().IsValid());
    EXPECT_TRUE(loose.Enabled);
}

TEST_F(ComponentTest, CloneBuildsTheDerivedClassWithANewIdAndNoOwner)
{
    Handle<Entity> entity = space->AddEntity("E", UniqueId::Generate());
    Handle<CTestDerivedValue> source = entity->AddComponent<CTestDerivedValue>();
    // Values are set in both the base and the derived part, so a clone that kept only the base
    // would be caught.
    source->Value = 11;
    source->Extra = 2.5f;
    source->Enabled = false;

    Component* clone = source->Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(clone->GetType()->IsEqualTo(*source->GetType()));
    // The reflected type matched above; this cast confirms the actual C++ object is the derived
    // class too.
    CTestDerivedValue* typed = dynamic_cast<CTestDerivedValue*>(clone);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(11, typed->Value);
    EXPECT_EQ(2.5f, typed->Extra);
    EXPECT_FALSE(typed->Enabled);
    EXPECT_NE(source->GetId(), typed->GetId());
    EXPECT_EQ(nullptr, typed->GetOwner());
    EXPECT_EQ(k_ObjectInvalid, typed->GetOwnerId());
    // No entity owns the clone, so the test must free it itself.
    New::Destroy(clone);
}

TEST_F(ComponentTest, CloneOfATransformKeepsItsValues)
{
    Handle<Entity> entity = space->AddEntity("E", UniqueId::Generate());
    Handle<CTransform> transform = entity->AddComponent<CTransform>();
    transform->SetPosition(1, 2, 3);
    Component* clone = transform->Clone();
    CTransform* typed = dynamic_cast<CTransform*>(clone);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(ZRV_Math::Vector3(1, 2, 3), typed->GetPosition());
    New::Destroy(clone);
}
}
