/*
 * Tests CTransform: local values and dirty flags, world values composed through parents, links
 * between parent and child, and turning an axis towards a target. Tests that need links build
 * entities through the core fixture and work on their transforms; tests of a single transform
 * create it on the stack without an owner. Rotations are compared by ExpectSameRotation, since two
 * quaternions can differ in sign and still mean the same turn, and computed vectors mostly by
 * ExpectNear, axis by axis.
 */
#include <cmath>
#include <random>

#include "CoreTestFixture.h"
#include "ZRV_Math/Rotation.h"

using ZRV_Math::Matrix4;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace Vireo::Test
{
namespace
{
constexpr float k_Tolerance = 1e-4f;
// Both the sine and the cosine of 45 degrees. Quaternions take w first, so (k_Half, 0, k_Half, 0)
// is a quarter turn about Y.
const float k_Half = std::sqrt(0.5f);

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = k_Tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Rotations q and -q are the same; compare through their absolute dot product.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolerance = k_Tolerance)
{
    // For unit quaternions this is the cosine of half the angle between the two rotations. A
    // tolerance of 1e-4 therefore accepts a difference of about 1.6 degrees.
    const float dot = expected.w * actual.w + expected.x * actual.x + expected.y * actual.y + expected.z * actual.z;
    EXPECT_NEAR(1.0f, std::fabs(dot), tolerance);
}

// A NaN or infinite component makes the squared length non-finite, so one sum covers both checks.
// The 1e-3 limit applies to the squared length, which is about 5e-4 on the length itself.
bool IsFiniteUnit(const Quaternion& q)
{
    const float lengthSq = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return std::isfinite(lengthSq) && std::fabs(lengthSq - 1.0f) < 1e-3f;
}

Quaternion RandomRotation(std::mt19937& random)
{
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    // Adding 1.5 keeps z between 0.5 and 2.5, so the axis cannot be zero when it is normalized.
    Vector3 axis(component(random), component(random), component(random) + 1.5f);
    return Quaternion(angle(random), axis.Normalized());
}
}

class TransformTest : public CoreFixture
{
};

TEST_F(TransformTest, NewTransformHasIdentityValuesNoParentAndAllFlags)
{
    const CTransform transform;
    EXPECT_EQ(Vector3(0, 0, 0), transform.GetPosition());
    ExpectSameRotation(Quaternion(), transform.GetRotation());
    EXPECT_EQ(1.0f, transform.GetRotation().w);
    EXPECT_EQ(Vector3(1, 1, 1), transform.GetScale());
    EXPECT_FALSE(transform.GetParent().IsValid());
    EXPECT_EQ(k_ObjectInvalid, transform.GetParentId());
    EXPECT_TRUE(transform.GetChildren().empty());
    EXPECT_EQ(0xFFFFFFFFu, transform.GetDirtyFlags());
}

// Position is bit 1, rotation bit 2 and scale bit 4. Flags add up until Clean: position gives 1,
// scale makes it 5, rotation makes it 7. SetForward marks just the rotation and SetWorldScale just
// the scale, while a new parent sets the whole mask.
TEST_F(TransformTest, DirtyFlagsFollowTheSetters)
{
    Handle<Entity> parent = MakeEntity("Parent");
    Handle<CTransform> transform = TransformOf(MakeEntity("Child"));
    transform->Clean();
    EXPECT_EQ(0u, transform->GetDirtyFlags());
    transform->SetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(1u, transform->GetDirtyFlags());
    transform->SetScale(Vector3(2, 2, 2));
    EXPECT_EQ(5u, transform->GetDirtyFlags());
    transform->SetRotation(1, 0, 0, 0);
    EXPECT_EQ(7u, transform->GetDirtyFlags());
    transform->Clean();
    transform->SetForward(Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_EQ(2u, transform->GetDirtyFlags());
    transform->Clean();
    transform->SetWorldScale(1, 1, 1);
    EXPECT_EQ(4u, transform->GetDirtyFlags());
    transform->Clean();
    EXPECT_TRUE(transform->SetParent(TransformOf(parent)));
    EXPECT_EQ(0xFFFFFFFFu, transform->GetDirtyFlags());
}

TEST_F(TransformTest, RootWorldMatrixIsTranslateRotateScale)
{
    Handle<CTransform> transform = TransformOf(MakeEntity("Root"));
    const Quaternion rotation(0.7f, Vector3(0, 1, 0));
    transform->SetPosition(1, 2, 3);
    transform->SetRotation(rotation);
    transform->SetScale(2, 3, 4);
    // Matrices act on a vector from the right-hand end, so the point is scaled first, then
    // rotated, then moved.
    const Matrix4 expected = Matrix4::Translate(Vector3(1, 2, 3)) * ZRV_Math::ToMatrix4(rotation) * Matrix4::Scale(Vector3(2, 3, 4));
    const Matrix4 world = transform->GetWorldTransform();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.Elements[i], world.Elements[i], k_Tolerance) << "element " << i;
    // Compared exactly: a root has no parent to compose with, so its world position must be the
    // stored one without rounding.
    EXPECT_EQ(Vector3(1, 2, 3), transform->GetWorldPosition());
}

// One parent and child pair with the world values expected of the child. The child's own rotation
// and scale stay at identity, so its world rotation and scale must equal the parent's.
struct WorldCase
{
    const char* name;
    Vector3 parentPosition;
    Quaternion parentRotation;
    Vector3 parentScale;
    Vector3 childPosition;
    Vector3 expectedWorldPosition;
    Vector3 expectedWorldScale;
    Vector3 expectedWorldForward;
};

class TransformWorldTest : public CoreFixture, public ::testing::WithParamInterface<WorldCase>
{
};

TEST_P(TransformWorldTest, ChildWorldValuesComposeWithParent)
{
    const WorldCase& c = GetParam();
    Handle<CTransform> parent = TransformOf(MakeEntity("Parent"));
    Handle<CTransform> child = TransformOf(MakeEntity("Child"));
    parent->SetPosition(c.parentPosition);
    parent->SetRotation(c.parentRotation);
    parent->SetScale(c.parentScale);
    child->SetPosition(c.childPosition);
    // Linking leaves the local values alone, so childPosition is read as an offset in the parent's
    // space from here on.
    ASSERT_TRUE(child->SetParent(parent));

    ExpectNear(c.expectedWorldPosition, child->GetWorldPosition());
    ExpectNear(c.expectedWorldScale, child->GetWorldScale());
    ExpectNear(c.expectedWorldForward, child->GetWorldForward());
    ExpectSameRotation(c.parentRotation, child->GetWorldRotation());
    // The world matrix carries the same point as the world position.
    ExpectNear(c.expectedWorldPosition, child->GetWorldTransform() * Vector3(0, 0, 0));
}

// In the first row the child's x of 1 is doubled and moved by 10, giving 12. In the second a
// quarter turn about Y carries +Z to +X, so both the offset (0, 0, 1) and the forward axis become
// (1, 0, 0). Row names become test names, so they may hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, TransformWorldTest,
    ::testing::Values(
        WorldCase{"ParentTranslateAndScale", {10, 0, 0}, Quaternion(), {2, 2, 2}, {1, 0, 0}, {12, 0, 0}, {2, 2, 2}, {0, 0, 1}},
        WorldCase{"ParentRotatedAboutY", {0, 0, 0}, Quaternion(k_Half, 0, k_Half, 0), {1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {1, 0, 0}},
        WorldCase{"ParentTranslatedOnly", {0, 5, -2}, Quaternion(), {1, 1, 1}, {1, 1, 1}, {1, 6, -1}, {1, 1, 1}, {0, 0, 1}},
        WorldCase{"NonUniformScale", {0, 0, 0}, Quaternion(), {1, 2, 3}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<WorldCase>& info) { return std::string(info.param.name); });

TEST_F(TransformTest, WorldSettersRoundTripUnderRandomInvertibleParents)
{
    // The fixed seed makes a failing round repeat on the next run of the same build.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    // Keeping scales between 0.5 and 2 stays clear of zero, which could not be divided out again
    // when a world value is turned into a local one.
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    Handle<CTransform> grandparent = TransformOf(MakeEntity("Grandparent"));
    Handle<CTransform> parent = TransformOf(MakeEntity("Parent"));
    Handle<CTransform> child = TransformOf(MakeEntity("Child"));
    ASSERT_TRUE(parent->SetParent(grandparent));
    ASSERT_TRUE(child->SetParent(parent));

    for (int round = 0; round < 50; ++round)
    {
        // Both ancestors change in every round while the child keeps its old local values, so each
        // world setter must work from the current parents.
        for (const Handle<CTransform>& ancestor : {grandparent, parent})
        {
            ancestor->SetPosition(coordinate(random), coordinate(random), coordinate(random));
            ancestor->SetRotation(RandomRotation(random));
            ancestor->SetScale(scale(random), scale(random), scale(random));
        }
        const Vector3 position(coordinate(random), coordinate(random), coordinate(random));
        const Quaternion rotation = RandomRotation(random);
        const Vector3 worldScale(scale(random), scale(random), scale(random));

        child->SetWorldPosition(position);
        // Looser than the default because coordinates of up to 20 pass through two scaled and
        // rotated parents, where float rounding grows with the size of the values.
        ExpectNear(position, child->GetWorldPosition(), 1e-3f);
        child->SetWorldRotation(rotation);
        ExpectSameRotation(rotation, child->GetWorldRotation());
        child->SetWorldScale(worldScale);
        ExpectNear(worldScale, child->GetWorldScale());
    }
}

// The two parents differ in position, rotation and scale, so carrying the local values over
// unchanged would alter the world values. They are therefore read under the old parent and
// compared again under the new one.
TEST_F(TransformTest, SetParentPreserveWorldKeepsWorldValues)
{
    Handle<CTransform> oldParent = TransformOf(MakeEntity("Old"));
    Handle<CTransform> newParent = TransformOf(MakeEntity("New"));
    Handle<CTransform> child = TransformOf(MakeEntity("Child"));
    oldParent->SetPosition(3, -1, 2);
    oldParent->SetRotation(Quaternion(0.4f, Vector3(1, 0, 0)));
    oldParent->SetScale(2, 2, 2);
    newParent->SetPosition(-5, 4, 0);
    newParent->SetRotation(Quaternion(-1.1f, Vector3(0, 1, 0)));
    newParent->SetScale(0.5f, 1.5f, 1.0f);
    child->SetPosition(1, 2, 3);
    child->SetRotation(Quaternion(0.3f, Vector3(0, 0, 1)));
    ASSERT_TRUE(child->SetParent(oldParent));

    const Vector3 position = child->GetWorldPosition();
    const Quaternion rotation = child->GetWorldRotation();
    const Vector3 scale = child->GetWorldScale();
    // Clears the flags left by the setup, so the full mask checked below comes from the change of
    // parent.
    child->Clean();
    ASSERT_TRUE(child->SetParentPreserveWorld(newParent));

    EXPECT_EQ(newParent.Get(), child->GetParent().Get());
    ExpectNear(position, child->GetWorldPosition(), 1e-3f);
    ExpectSameRotation(rotation, child->GetWorldRotation());
    ExpectNear(scale, child->GetWorldScale());
    EXPECT_EQ(0xFFFFFFFFu, child->GetDirtyFlags());
    EXPECT_TRUE(oldParent->GetChildren().empty());
    ASSERT_EQ(1u, newParent->GetChildren().size());
}

// The link is stored as the id of the entity that owns the parent transform, not the id of the
// transform. HasChild follows the same rule: it finds the child by its entity's id and not by the
// component's own id.
TEST_F(TransformTest, SetParentLinksByOwnerIdAndEmptyHandleUnlinks)
{
    Handle<Entity> parentEntity = MakeEntity("Parent");
    Handle<Entity> childEntity = MakeEntity("Child");
    Handle<CTransform> parent = TransformOf(parentEntity);
    Handle<CTransform> child = TransformOf(childEntity);

    ASSERT_TRUE(child->SetParent(parent));
    EXPECT_EQ(parentEntity->GetId(), child->GetParentId());
    ASSERT_EQ(1u, parent->GetChildren().size());
    EXPECT_EQ(child.Get(), parent->GetChildren()[0]);
    EXPECT_TRUE(parent->HasChild(childEntity->GetId()));
    EXPECT_FALSE(parent->HasChild(child->GetId()));

    // Unlinking through an empty handle counts as success. It resets the stored id as well as the
    // handle and takes the child off the parent's list.
    ASSERT_TRUE(child->SetParent(Handle<CTransform>()));
    EXPECT_FALSE(child->GetParent().IsValid());
    EXPECT_EQ(k_ObjectInvalid, child->GetParentId());
    EXPECT_TRUE(parent->GetChildren().empty());
}

// While linked, the child's world position would be (10 + 3 * 1, 3 * 2, 3 * 3) = (13, 6, 9). Once
// the parent component is gone the child falls back to its local (1, 2, 3) and unit scale.
TEST_F(TransformTest, RemovedParentComponentMakesTheChildARoot)
{
    Handle<Entity> parentEntity = MakeEntity("Parent");
    Handle<CTransform> parent = TransformOf(parentEntity);
    Handle<CTransform> child = TransformOf(MakeEntity("Child"));
    parent->SetPosition(10, 0, 0);
    parent->SetScale(3, 3, 3);
    child->SetPosition(1, 2, 3);
    ASSERT_TRUE(child->SetParent(parent));

    ASSERT_TRUE(parentEntity->i_RemoveComponent(parent.Get()));
    EXPECT_FALSE(parent.IsValid());
    EXPECT_EQ(Vector3(1, 2, 3), child->GetWorldPosition());
    EXPECT_EQ(Vector3(1, 1, 1), child->GetWorldScale());
    // The id outlives the link: it still names the entity, although GetWorldPosition now treats
    // the child as a root.
    EXPECT_EQ(parentEntity->GetId(), child->GetParentId());
    // Destroying the child must not reach into the destroyed parent.
    child->GetOwner()->i_RemoveComponent(child.Get());
    EXPECT_FALSE(child.IsValid());
}

TEST_F(TransformTest, LinksThatWouldMakeACycleAreRefused)
{
    Handle<CTransform> root = TransformOf(MakeEntity("Root"));
    Handle<CTransform> middle = TransformOf(MakeEntity("Middle"));
    Handle<CTransform> leaf = TransformOf(MakeEntity("Leaf"));
    ASSERT_TRUE(middle->SetParent(root));
    ASSERT_TRUE(leaf->SetParent(middle));

    // The chain is root, middle, leaf, so naming root itself or either of the others as its parent
    // would close a loop. A refused call must change nothing on either side: root keeps no parent
    // and no id, and leaf gains no child.
    EXPECT_FALSE(root->SetParent(root));
    EXPECT_FALSE(root->SetParent(leaf));
    EXPECT_FALSE(root->SetParentPreserveWorld(middle));
    EXPECT_FALSE(root->GetParent().IsValid());
    EXPECT_EQ(k_ObjectInvalid, root->GetParentId());
    EXPECT_EQ(1u, middle->GetChildren().size());
    EXPECT_TRUE(leaf->GetChildren().empty());
    // World queries still end.
    EXPECT_EQ(Vector3(0, 0, 0), leaf->GetWorldPosition());
}

// SetParentId accepts an id that would close a loop; the check comes when i_RelinkFromParentId
// tries to turn the id into a link, which returns false and leaves the parent empty.
TEST_F(TransformTest, ParentIdsThatWouldMakeACycleAreNotLinked)
{
    Handle<Entity> rootEntity = MakeEntity("Root");
    Handle<Entity> childEntity = MakeEntity("Child");
    Handle<CTransform> root = TransformOf(rootEntity);
    Handle<CTransform> child = TransformOf(childEntity);
    ASSERT_TRUE(child->SetParent(root));

    // As a file would: the root names its own child, then itself, as parent.
    root->SetParentId(childEntity->GetId());
    EXPECT_FALSE(root->i_RelinkFromParentId());
    EXPECT_FALSE(root->GetParent().IsValid());
    root->SetParentId(rootEntity->GetId());
    EXPECT_FALSE(root->i_RelinkFromParentId());
    EXPECT_FALSE(root->GetParent().IsValid());
    EXPECT_EQ(Vector3(0, 0, 0), child->GetWorldPosition());
}

// The order of the calls decides the outcome. The first relink finds no loop and puts First under
// Second; the second would then close one and is refused.
TEST_F(TransformTest, MutualParentIdsLinkOnlyOneWay)
{
    Handle<Entity> first = MakeEntity("First");
    Handle<Entity> second = MakeEntity("Second");
    TransformOf(first)->SetParentId(second->GetId());
    TransformOf(second)->SetParentId(first->GetId());
    EXPECT_TRUE(TransformOf(first)->i_RelinkFromParentId());
    EXPECT_FALSE(TransformOf(second)->i_RelinkFromParentId());
    EXPECT_EQ(TransformOf(second).Get(), TransformOf(first)->GetParent().Get());
    EXPECT_FALSE(TransformOf(second)->GetParent().IsValid());
}

TEST_F(TransformTest, OnAttachRestoresTheLinkFromTheParentId)
{
    Handle<Entity> parentEntity = MakeEntity("Parent");
    // Added directly to the space, so that the test can set the parent id on its own transform
    // before attaching it.
    Handle<Entity> childEntity = space->AddEntity("Child", UniqueId::Generate());
    CTransform* transform = Make<CTransform>();
    transform->SetParentId(parentEntity->GetId());
    EXPECT_EQ(0xFFFFFFFFu, transform->GetDirtyFlags());
    // The id must be in place before this call, because attaching is the moment when it is
    // resolved to a link.
    childEntity->i_AddComponent(transform, UniqueId::Generate());
    EXPECT_EQ(TransformOf(parentEntity).Get(), transform->GetParent().Get());
    EXPECT_TRUE(TransformOf(parentEntity)->HasChild(childEntity->GetId()));

    // An id that names nothing in the space stays unresolved.
    Handle<Entity> orphan = space->AddEntity("Orphan", UniqueId::Generate());
    CTransform* unresolved = Make<CTransform>();
    const UniqueId missing = UniqueId::Generate();
    unresolved->SetParentId(missing);
    orphan->i_AddComponent(unresolved, UniqueId::Generate());
    EXPECT_FALSE(unresolved->GetParent().IsValid());
    // The unresolved id is kept rather than reset, so the name of the missing parent is not lost.
    EXPECT_EQ(missing, unresolved->GetParentId());
}

TEST_F(TransformTest, CopiesKeepTheParentLinkButNotTheChildren)
{
    Handle<Entity> parentEntity = MakeEntity("Parent");
    Handle<CTransform> parent = TransformOf(parentEntity);
    Handle<CTransform> child = TransformOf(MakeEntity("Child"));
    ASSERT_TRUE(child->SetParent(parent));
    child->SetPosition(4, 5, 6);

    // The copy has a new id and no owner, yet it joins the parent's child list, which therefore
    // holds two entries: child and copy.
    CTransform copy(*child);
    EXPECT_EQ(parent.Get(), copy.GetParent().Get());
    EXPECT_EQ(2u, parent->GetChildren().size());
    EXPECT_EQ(Vector3(4, 5, 6), copy.GetPosition());
    EXPECT_NE(child->GetId(), copy.GetId());
    EXPECT_EQ(nullptr, copy.GetOwner());

    // At this point the parent has two children, but both still point to the original, so its copy
    // must start with an empty list.
    CTransform parentCopy(*parent);
    EXPECT_TRUE(parentCopy.GetChildren().empty());

    // A source that names its parent by id only passes the id on, without a handle.
    CTransform byId;
    byId.SetParentId(parentEntity->GetId());
    CTransform byIdCopy(byId);
    EXPECT_FALSE(byIdCopy.GetParent().IsValid());
    EXPECT_EQ(parentEntity->GetId(), byIdCopy.GetParentId());
}

TEST_F(TransformTest, AxesOfTheIdentityAndOfSetForward)
{
    CTransform transform;
    ExpectNear(Vector3(0, 0, 1), transform.GetForward());
    ExpectNear(Vector3(1, 0, 0), transform.GetRight());
    ExpectNear(Vector3(0, 1, 0), transform.GetUp());
    transform.SetForward(Vector3(0, 0, 1), Vector3(0, 1, 0));
    ExpectSameRotation(Quaternion(), transform.GetRotation());
    transform.SetForward(Vector3(1, 0, 0), Vector3(0, 1, 0));
    ExpectNear(Vector3(1, 0, 0), transform.GetForward());
    ExpectNear(Vector3(0, 1, 0), transform.GetUp());
    // Right is up cross forward: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). With the identity axes the
    // same product gives +X.
    ExpectNear(Vector3(0, 0, -1), transform.GetRight());
}

struct AxisCase
{
    const char* name;
    Vector3 target;
};

class TransformAxisTest : public ::testing::TestWithParam<AxisCase>
{
};

// Reaching -X from the default right axis, or -Y from the default up axis, takes a half turn,
// where the cross product of start and target vanishes and gives no rotation axis. SetUp runs on
// the rotation SetRight left behind, so it is also tried from turned starting states.
TEST_P(TransformAxisTest, SetRightAndSetUpReachTheTargetWithAUnitRotation)
{
    const Vector3 target = GetParam().target.Normalized();
    CTransform transform;
    transform.SetRight(target);
    EXPECT_TRUE(IsFiniteUnit(transform.GetRotation()));
    ExpectNear(target, transform.GetRight());
    transform.SetUp(target);
    EXPECT_TRUE(IsFiniteUnit(transform.GetRotation()));
    ExpectNear(target, transform.GetUp());
}

// The two nearly opposite targets lie about 0.01 away from an exact half turn, where the cross
// product is tiny but not zero. Plus cases cover the opposite end, where an axis already points at
// its target.
INSTANTIATE_TEST_SUITE_P(
    Table, TransformAxisTest,
    ::testing::Values(AxisCase{"PlusX", {1, 0, 0}}, AxisCase{"MinusX", {-1, 0, 0}}, AxisCase{"PlusY", {0, 1, 0}},
                      AxisCase{"MinusY", {0, -1, 0}}, AxisCase{"NearlyMinusX", {-1, 0.01f, 0}},
                      AxisCase{"NearlyMinusY", {0.01f, -1, 0}}, AxisCase{"Diagonal", {1, 1, 1}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

// An up vector along forward, in either sense, leaves their cross product at zero, so the setter
// has to find another up. The directions cover X, Y and Z, so no single fixed axis would serve as
// the replacement for each of them.
TEST(TransformForwardTest, UpParallelToForwardStillGivesAValidRotation)
{
    for (const Vector3& forward : {Vector3(0, 1, 0), Vector3(0, -1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)})
    {
        CTransform transform;
        transform.SetForward(forward, forward);
        EXPECT_TRUE(IsFiniteUnit(transform.GetRotation()));
        ExpectNear(forward, transform.GetForward());
        transform.SetForward(forward, -forward);
        EXPECT_TRUE(IsFiniteUnit(transform.GetRotation()));
        ExpectNear(forward, transform.GetForward());
    }
}

// A zero forward has no direction to turn to, so the result is the identity rotation whatever up
// is, even a zero one. The previous rotation is not kept, and the rotation flag is still set.
TEST(TransformForwardTest, AZeroForwardLeavesTheTransformUnturned)
{
    for (const Vector3& up : {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 0)})
    {
        CTransform transform;
        // Starts from a third of a turn about the diagonal, so finding the identity afterwards
        // shows that SetForward replaced the rotation.
        transform.SetRotation(Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
        transform.Clean();
        transform.SetForward(Vector3(0, 0, 0), up);
        ExpectSameRotation(Quaternion(), transform.GetRotation());
        EXPECT_EQ(2u, transform.GetDirtyFlags());
        ExpectNear(Vector3(0, 0, 1), transform.GetForward());
    }
}
}
