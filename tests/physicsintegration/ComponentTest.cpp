/*
 * Exercises colliders and rigid bodies as plain objects, with no scene and no simulation step.
 * Components are built as locals, changed through setters, reflection or parsed JSON, and read
 * back. Dirty flags run through much of it: a new or copied component starts with all bits set,
 * Clean() clears them, and a later change is judged by the exact flag value it leaves. That is why
 * Clean() comes right before the change being measured. The remaining tests compare GetAABB with
 * boxes worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CMeshCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "ZRV_Math/Rotation.h"

using namespace Vireo;
using ZRV_Math::AABB;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Pi = 3.14159265358979f;

void ExpectVector(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class PhysicsComponents : public ::testing::Test
{
protected:
    // Property and enum lookups need the type registry. SetUp runs before each test, so Initialize
    // has to put up with repeated calls in one process.
    void SetUp() override { Reflection::Initialize(); }
};

// One setter call and the flags it must leave on a clean collider. The bit is compared as the
// whole value, so a setter that raised a second bit would fail too.
struct SetterCase
{
    const char* name;
    std::function<void(CCollider&)> set;
    std::uint32_t bit;
};

TEST_F(PhysicsComponents, EveryColliderSetterSetsItsBitAlsoForTheSameValue)
{
    // Several rows feed the getter's own result back, so the bit cannot depend on the value having
    // changed. The downcast in the last row holds because the loop below passes nothing but a
    // CBoxCollider.
    const std::vector<SetterCase> cases = {
        {"Offset", [](CCollider& c) { c.SetOffset(c.GetOffset()); }, CCollider::cd_Offset},
        {"OffsetXYZ", [](CCollider& c) { c.SetOffset(0.0f, 0.0f, 0.0f); }, CCollider::cd_Offset},
        {"Friction", [](CCollider& c) { c.SetFriction(c.GetFriction()); }, CCollider::cd_Friction},
        {"Restitution", [](CCollider& c) { c.SetRestitution(c.GetRestitution()); }, CCollider::cd_Restitution},
        {"Density", [](CCollider& c) { c.SetDensity(c.GetDensity()); }, CCollider::cd_Density},
        {"Sensor", [](CCollider& c) { c.SetSensor(c.GetSensor()); }, CCollider::cd_Sensor},
        {"Extents", [](CCollider& c) { static_cast<CBoxCollider&>(c).SetExtents(0.5f, 0.5f, 0.5f); }, CCollider::cd_Shape},
    };
    for (const SetterCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CBoxCollider box;
        // A fresh collider has all 32 bits set, not just the named ones. Without the Clean()
        // below, the setter's bit would be lost among them and the exact comparison would fail.
        EXPECT_EQ(0xFFFFFFFFu, box.GetDirtyFlags());
        box.Clean();
        EXPECT_EQ(0u, box.GetDirtyFlags());
        test.set(box);
        EXPECT_EQ(test.bit, box.GetDirtyFlags());
    }
}

TEST_F(PhysicsComponents, GeometrySettersOfEveryKindSetTheShapeBit)
{
    CCapsuleCollider capsule;
    CSphereCollider sphere;
    CMeshCollider mesh;
    // Each pair names the collider whose flags are read and the call that changes it. The lambdas
    // capture by reference, so the three colliders must outlive this list.
    const std::vector<std::pair<CCollider*, std::function<void()>>> cases = {
        {&capsule, [&] { capsule.SetRadius(capsule.GetRadius()); }},
        {&capsule, [&] { capsule.SetEndPoint1(capsule.GetEndPoint1()); }},
        {&capsule, [&] { capsule.SetEndPoint2(0.0f, -0.25f, 0.0f); }},
        {&sphere, [&] { sphere.SetRadius(sphere.GetRadius()); }},
        {&mesh, [&] { mesh.SetModel(mesh.GetModel()); }},
        {&mesh, [&] { mesh.SetModelName("no such model"); }},
    };
    for (const auto& test : cases)
    {
        // The capsule and the mesh appear in several rows; cleaning here drops the bit left by the
        // row before.
        test.first->Clean();
        test.second();
        EXPECT_EQ(static_cast<std::uint32_t>(CCollider::cd_Shape), test.first->GetDirtyFlags());
    }
    // The last row asked for an unknown model. The shape bit was raised all the same, but the mesh
    // has no model and its name reads back empty, not as the name that was asked for.
    EXPECT_FALSE(mesh.GetModel().IsValid());
    EXPECT_EQ("", mesh.GetModelName());
}

TEST_F(PhysicsComponents, LayerMasksWrittenByNameSetNoBit)
{
    CSphereCollider sphere;
    sphere.Clean();
    const Handle<Class> type = KindOf<CSphereCollider>();
    // The variants carry the width of each mask: 16 bits for the first two, an unsigned int for
    // RayCastLayers. Set returns whether the write was taken, so a refused write stops the test
    // here.
    ASSERT_TRUE(type->GetMemberProperty("LayersIn", true)->Set(RefVariant(sphere), ValVariant(std::uint16_t(6))));
    ASSERT_TRUE(type->GetMemberProperty("LayersToCheck", true)->Set(RefVariant(sphere), ValVariant(std::uint16_t(3))));
    ASSERT_TRUE(type->GetMemberProperty("RayCastLayers", true)->Set(RefVariant(sphere), ValVariant(9u)));
    EXPECT_EQ(6, sphere.LayersIn);
    EXPECT_EQ(3, sphere.LayersToCheck);
    EXPECT_EQ(9u, sphere.RayCastLayers);
    EXPECT_EQ(0u, sphere.GetDirtyFlags());
    // Radius is written by the same route but does raise a bit, which shows that the silence above
    // belongs to the masks and not to writing by name.
    ASSERT_TRUE(type->GetMemberProperty("Radius", true)->Set(RefVariant(sphere), ValVariant(2.0f)));
    EXPECT_EQ(static_cast<std::uint32_t>(CCollider::cd_Shape), sphere.GetDirtyFlags());
}

TEST_F(PhysicsComponents, ACopiedColliderCarriesTheListAndIsAllDirty)
{
    CBoxCollider source(Vector3(1.0f, 2.0f, 3.0f));
    source.SetFriction(0.7f);
    source.LayersIn = 4;
    std::vector<Collision> list(2);
    list[1].PointCount = 3;
    // The collider takes over the caller's records and must leave the caller's vector empty, as
    // the next line demands.
    source.SetCollisions(std::move(list));
    EXPECT_TRUE(list.empty());
    // With the source clean, the copy's full flags cannot have been carried over from it.
    source.Clean();

    CBoxCollider copy(source);
    EXPECT_EQ(0xFFFFFFFFu, copy.GetDirtyFlags());
    ASSERT_EQ(2u, copy.GetCollisions().size());
    EXPECT_EQ(3, copy.GetCollisions()[1].PointCount);
    EXPECT_FLOAT_EQ(0.7f, copy.GetFriction());
    EXPECT_EQ(4, copy.LayersIn);
    ExpectVector(Vector3(1.0f, 2.0f, 3.0f), copy.GetExtents());

    // An empty list replaces the two copied records; it is neither appended nor ignored.
    std::vector<Collision> none;
    copy.SetCollisions(std::move(none));
    EXPECT_TRUE(copy.GetCollisions().empty());
}

// The extents are half sizes. The expected centre is the position plus the turned offset, and the
// expected half extents are the scaled ones, widened by the rotation.
struct BoxCase
{
    Vector3 extents, offset, position, scale;
    Quaternion rotation;
    Vector3 centre, half;
};

TEST_F(PhysicsComponents, ColliderBoxesBoundTheirShapes)
{
    const Quaternion none;
    const Quaternion z45 = ZRV_Math::ToQuaternion(Vector3(0, 0, 1), k_Pi / 4.0f);
    // In the third row the y scale of 3 turns the half height 2 into 6, yet the centre stays at y
    // = 1: the offset is not scaled. In the last row an eighth turn about z gives 0.5 cos 45 + 0.5
    // sin 45 = 0.70711 on x and y and leaves z at 0.5.
    const std::vector<BoxCase> boxes = {
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, none, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {{1, 2, 3}, {0, 1, 0}, {10, 0, 0}, {2, 1, 1}, none, {10, 1, 0}, {2, 2, 3}},
        {{1, 2, 3}, {0, 1, 0}, {10, 0, 0}, {1, 3, 1}, none, {10, 1, 0}, {1, 6, 3}},
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, z45, {0, 0, 0}, {0.70711f, 0.70711f, 0.5f}},
    };
    for (const BoxCase& test : boxes)
    {
        CBoxCollider box(test.extents);
        box.SetOffset(test.offset);
        const AABB result = box.GetAABB(test.position, test.rotation, test.scale);
        ExpectVector(test.centre, result.Origin);
        ExpectVector(test.half, result.HalfExtents);
    }
}

// Two segment ends with a radius, and the upright box expected around them. The half height is
// half the segment's length times the y scale, plus the scaled radius.
struct CapsuleCase
{
    float radius;
    Vector3 p1, p2, offset, scale;
    Vector3 centre, half;
};

TEST_F(PhysicsComponents, CapsuleBoxesStandAlongTheLocalYAxis)
{
    // Second row: the radius grows with the x scale, 0.25 x 2 = 0.5, and is used on z as well
    // although z is scaled by 1. The y scale of 3 does not touch the radius; it stretches the half
    // length, 0.25 x 3 = 0.75, so the half height is 0.75 + 0.5 = 1.25.
    const std::vector<CapsuleCase> capsules = {
        {0.25f, {0, 0.25f, 0}, {0, -0.25f, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0.25f, 0.5f, 0.25f}},
        {0.25f, {0, 0.25f, 0}, {0, -0.25f, 0}, {0, 0, 0}, {2, 3, 1}, {0, 0, 0}, {0.5f, 1.25f, 0.5f}},
        {0.5f, {0, 2, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 1}, {1, 2, 0}, {0.5f, 2.5f, 0.5f}},
        // A segment along x still gives a box tall in y: only its length counts.
        {0.5f, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0.5f, 1.5f, 0.5f}},
        // The midpoint's every component is scaled by y: (1, 1, 0) x 2, then the offset.
        {0.25f, {1, 2, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 1}, {2, 2, 1}, {0.25f, 2.25f, 0.25f}},
    };
    for (const CapsuleCase& test : capsules)
    {
        CCapsuleCollider capsule(test.radius, test.p1, test.p2);
        capsule.SetOffset(test.offset);
        const AABB result = capsule.GetAABB(Vector3(0, 0, 0), Quaternion(), test.scale);
        ExpectVector(test.centre, result.Origin);
        ExpectVector(test.half, result.HalfExtents);
    }
    // Turned a quarter about z, the default capsule lies along x.
    CCapsuleCollider turned;
    const AABB lying = turned.GetAABB(Vector3(1, 0, 0), ZRV_Math::ToQuaternion(Vector3(0, 0, 1), k_Pi / 2.0f),
                                      Vector3(1, 1, 1));
    ExpectVector(Vector3(1, 0, 0), lying.Origin);
    ExpectVector(Vector3(0.5f, 0.25f, 0.25f), lying.HalfExtents);
    // An eighth turn encloses the turned box of half extents (0.25, 0.5, 0.25):
    // 0.25 cos 45 + 0.5 sin 45 on x and y.
    const AABB tilted = turned.GetAABB(Vector3(0, 0, 0), ZRV_Math::ToQuaternion(Vector3(0, 0, 1), k_Pi / 4.0f),
                                       Vector3(1, 1, 1));
    ExpectVector(Vector3(0, 0, 0), tilted.Origin);
    ExpectVector(Vector3(0.530330f, 0.530330f, 0.25f), tilted.HalfExtents);
    // The offset turns with the entity: (0, 1, 0) a quarter about z lands on -x.
    turned.SetOffset(0.0f, 1.0f, 0.0f);
    const AABB moved = turned.GetAABB(Vector3(0, 0, 0), ZRV_Math::ToQuaternion(Vector3(0, 0, 1), k_Pi / 2.0f),
                                      Vector3(1, 1, 1));
    ExpectVector(Vector3(-1, 0, 0), moved.Origin);
}

TEST_F(PhysicsComponents, SphereAndModellessMeshBoxes)
{
    CSphereCollider sphere;
    // A sphere stays a sphere under uneven scale: the largest component counts, so the default
    // radius 0.5 becomes 0.5 x 3 = 1.5 on every axis.
    AABB box = sphere.GetAABB(Vector3(0, 0, 0), Quaternion(), Vector3(1, 3, 2));
    ExpectVector(Vector3(1.5f, 1.5f, 1.5f), box.HalfExtents);

    sphere.SetOffset(1.0f, 0.0f, 0.0f);
    // A quarter turn about y takes the offset (1, 0, 0) to (0, 0, -1), which is then added to the
    // position. The half extents do not change with the turn.
    box = sphere.GetAABB(Vector3(0, 2, 0), ZRV_Math::ToQuaternion(Vector3(0, 1, 0), k_Pi / 2.0f), Vector3(1, 1, 1));
    ExpectVector(Vector3(0, 2, -1), box.Origin);
    ExpectVector(Vector3(0.5f, 0.5f, 0.5f), box.HalfExtents);

    // A radius of zero is accepted and gives a box without size at the position.
    CSphereCollider point(0.0f);
    box = point.GetAABB(Vector3(3, 0, 0), Quaternion(), Vector3(1, 1, 1));
    ExpectVector(Vector3(3, 0, 0), box.Origin);
    ExpectVector(Vector3(0, 0, 0), box.HalfExtents);

    CMeshCollider mesh;
    mesh.SetOffset(0.0f, 1.0f, 0.0f);
    // Without a model the mesh still returns a box: half extents of 1 at scale 2, not widened by
    // the turn. The offset lies on the turning axis and is not scaled, so the centre is (1, 2 + 1,
    // 3).
    box = mesh.GetAABB(Vector3(1, 2, 3), ZRV_Math::ToQuaternion(Vector3(0, 1, 0), 1.0f), Vector3(2, 2, 2));
    ExpectVector(Vector3(1, 3, 3), box.Origin);
    ExpectVector(Vector3(1, 1, 1), box.HalfExtents);
}

TEST_F(PhysicsComponents, RigidBodyDefaultsAndTheStaticVelocityRule)
{
    CRigidBody body;
    EXPECT_EQ(rbt_Dynamic, body.GetRigidBodyType());
    EXPECT_FLOAT_EQ(1.0f, body.GravityScale);
    // The mass starts at zero; UpdateMass is what puts a value in.
    EXPECT_FLOAT_EQ(0.0f, body.GetMass());
    EXPECT_EQ(0u, body.GetLockedAxes());
    EXPECT_FLOAT_EQ(1.0f, body.GetPreviousRotation().w);
    EXPECT_EQ(0xFFFFFFFFu, body.GetDirtyFlags());

    CRigidBody fixed(rbt_Static);
    fixed.Clean();
    // On a static body the velocity setters do nothing: the value stays zero and no bit is raised.
    // SetForce does not look at the type and marks the body as usual.
    fixed.SetLinearVelocity(1.0f, 2.0f, 3.0f);
    fixed.SetAngularVelocity(Vector3(1.0f, 2.0f, 3.0f));
    ExpectVector(Vector3(0, 0, 0), fixed.GetLinearVelocity());
    ExpectVector(Vector3(0, 0, 0), fixed.GetAngularVelocity());
    EXPECT_EQ(0u, fixed.GetDirtyFlags());
    fixed.SetForce(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(CRigidBody::rbd_Force), fixed.GetDirtyFlags());

    CRigidBody kinematic(rbt_Kinematic);
    kinematic.Clean();
    kinematic.SetLinearVelocity(1.0f, 0.0f, 0.0f);
    kinematic.SetAngularVelocity(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(CRigidBody::rbd_LinearVelocity | CRigidBody::rbd_AngularVelocity),
              kinematic.GetDirtyFlags());

    body.SetLinearVelocity(4.0f, 0.0f, 0.0f);
    // The rule sits in the velocity setters, not in the change of type: a velocity stored while
    // the body was dynamic survives the switch to static.
    body.SetRigidBodyType(rbt_Static);
    ExpectVector(Vector3(4, 0, 0), body.GetLinearVelocity());
    body.Clean();
    // Setting the type it already has still raises the bit.
    body.SetRigidBodyType(rbt_Static);
    EXPECT_EQ(static_cast<std::uint32_t>(CRigidBody::rbd_Type), body.GetDirtyFlags());
    body.Clean();
    body.SetLockedAxes(rbal_XAxis | rbal_ZAxis);
    // The lock constants are single bits: x is 1 and z is 4, together 5.
    EXPECT_EQ(5u, body.GetLockedAxes());
    EXPECT_EQ(static_cast<std::uint32_t>(CRigidBody::rbd_LockedAxes), body.GetDirtyFlags());
    body.Clean();
    // These two write values into the component without raising a bit, so they do not read as a
    // change asked for by the user.
    body.UpdateMass(3.0f);
    body.UpdatePreviousTransform(Vector3(1, 1, 1), Quaternion());
    EXPECT_EQ(0u, body.GetDirtyFlags());
}

TEST_F(PhysicsComponents, ApplyForceAddsTheLeverTorque)
{
    CRigidBody body;
    body.Clean();
    // The first three numbers are the force, the last three the lever arm. (1, 0, 0) x (0, 0, 1) =
    // (0, -1, 0), the torque expected below.
    body.ApplyForce(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    ExpectVector(Vector3(0, 0, 1), body.GetForce());
    ExpectVector(Vector3(0, -1, 0), body.GetTorque());
    EXPECT_EQ(0x18u, body.GetDirtyFlags());
    // r x F of (0, 2, 0) x (3, 0, 0) is (0, 0, -6).
    body.ApplyForce(Vector3(3, 0, 0), Vector3(0, 2, 0));
    ExpectVector(Vector3(3, 0, 1), body.GetForce());
    ExpectVector(Vector3(0, -1, -6), body.GetTorque());
    // Clean() clears the flags but not the sums: the torque gathered so far is still there after
    // the next call.
    body.Clean();
    // A zero lever adds no torque, yet both bits of 0x18 are raised again.
    body.ApplyForce(Vector3(1, 1, 1), 0.0f, 0.0f, 0.0f);
    ExpectVector(Vector3(0, -1, -6), body.GetTorque());
    EXPECT_EQ(0x18u, body.GetDirtyFlags());
}

TEST_F(PhysicsComponents, RigidBodyCopyAndAssignment)
{
    CRigidBody source(rbt_Kinematic);
    source.GravityScale = 0.5f;
    source.SetLinearVelocity(1, 2, 3);
    source.SetLockedAxes(2);
    source.UpdateMass(7.0f);
    source.UpdatePreviousTransform(Vector3(5, 5, 5), ZRV_Math::ToQuaternion(Vector3(0, 1, 0), 1.0f));
    source.Clean();

    // A copy takes the settings, velocity and mass but gets its own id, and its previous transform
    // starts over at the origin with no rotation instead of at (5, 5, 5). It is all dirty although
    // the source was clean.
    CRigidBody copy(source);
    EXPECT_NE(source.GetId(), copy.GetId());
    EXPECT_EQ(rbt_Kinematic, copy.GetRigidBodyType());
    EXPECT_FLOAT_EQ(0.5f, copy.GravityScale);
    EXPECT_FLOAT_EQ(7.0f, copy.GetMass());
    EXPECT_EQ(2u, copy.GetLockedAxes());
    ExpectVector(Vector3(1, 2, 3), copy.GetLinearVelocity());
    ExpectVector(Vector3(0, 0, 0), copy.GetPreviousPosition());
    EXPECT_FLOAT_EQ(1.0f, copy.GetPreviousRotation().w);
    EXPECT_EQ(0xFFFFFFFFu, copy.GetDirtyFlags());

    CRigidBody target;
    target.UpdatePreviousTransform(Vector3(9, 9, 9), Quaternion());
    const UniqueId id = target.GetId();
    target.Clean();
    // Assignment keeps who the target is: its id and its own previous position stay, while the
    // settings come from the source and all bits are raised.
    target = source;
    EXPECT_EQ(id, target.GetId());
    ExpectVector(Vector3(9, 9, 9), target.GetPreviousPosition());
    EXPECT_EQ(rbt_Kinematic, target.GetRigidBodyType());
    EXPECT_EQ(0xFFFFFFFFu, target.GetDirtyFlags());
}

TEST_F(PhysicsComponents, RegisteredRigidBodyPropertiesAndEnums)
{
    CRigidBody body;
    body.Clean();
    const Handle<Class> type = KindOf<CRigidBody>();
    // GravityScale has no dirty bit, so writing it by name leaves the flags at zero.
    // LinearVelocity below raises its bit, as its setter would.
    ASSERT_TRUE(type->GetMemberProperty("GravityScale", true)->Set(RefVariant(body), ValVariant(0.25f)));
    EXPECT_FLOAT_EQ(0.25f, body.GravityScale);
    EXPECT_EQ(0u, body.GetDirtyFlags());
    ASSERT_TRUE(type->GetMemberProperty("LinearVelocity", true)->Set(RefVariant(body), ValVariant(Vector3(1, 0, 0))));
    EXPECT_EQ(static_cast<std::uint32_t>(CRigidBody::rbd_LinearVelocity), body.GetDirtyFlags());
    // Mass can be looked up by name but not written: Set refuses and returns false.
    EXPECT_FALSE(type->GetMemberProperty("Mass", true)->Set(RefVariant(body), ValVariant(3.0f)));

    const Handle<Enum> locks = KindOf<RigidBodyAxisLock>().DynamicCast<Enum>();
    ASSERT_TRUE(locks.IsValid());
    const Handle<EnumConstant> four = locks->GetConstantByIntegralValue(4);
    ASSERT_TRUE(four.IsValid());
    EXPECT_EQ("rbal_ZAxis", four->GetName());
    // Lookup by number matches single constants. 3 would be the x and y locks combined, and no
    // constant stands for that.
    EXPECT_FALSE(locks->GetConstantByIntegralValue(3).IsValid());
    EXPECT_TRUE(KindOf<RigidBodyType>().DynamicCast<Enum>()->GetConstantByName("rbt_Kinematic").IsValid());
}
}

namespace
{
// Returns a value, so it cannot use ASSERT, which needs a void function. If the text does not
// parse, the failure is recorded and the caller goes on with whatever the object holds.
Object Parse(const char* json)
{
    Object object;
    EXPECT_TRUE(JSONSerializer::DeserializeObjectFromString(object, json));
    return object;
}

TEST_F(PhysicsComponents, ReadingAFileGoesThroughTheSetters)
{
    CRigidBody body;
    body.Clean();
    // The enum is read from its number, 2 for kinematic. Properties the text does not name raise
    // no bit, and GravityScale adds none either, so exactly three bits are expected.
    ASSERT_TRUE(FromObject(Parse(R"({"GravityScale":0.5,"RigidBodyType":2,"LinearVelocity":{"x":1,"y":0,"z":0},)"
                                 R"("LockedAxes":5})"),
                           RefVariant(body)));
    EXPECT_EQ(rbt_Kinematic, body.GetRigidBodyType());
    EXPECT_FLOAT_EQ(0.5f, body.GravityScale);
    EXPECT_EQ(5u, body.GetLockedAxes());
    EXPECT_EQ(static_cast<std::uint32_t>(CRigidBody::rbd_Type | CRigidBody::rbd_LinearVelocity |
                                         CRigidBody::rbd_LockedAxes),
              body.GetDirtyFlags());

    CBoxCollider box;
    box.Clean();
    ASSERT_TRUE(FromObject(Parse(R"({"Extents":{"x":1,"y":2,"z":3},"LayersIn":4,"Sensor":true})"), RefVariant(box)));
    ExpectVector(Vector3(1, 2, 3), box.GetExtents());
    EXPECT_EQ(4, box.LayersIn);
    // LayersIn was read as well but leaves no trace in the flags, as when it is written by name.
    EXPECT_EQ(static_cast<std::uint32_t>(CCollider::cd_Shape | CCollider::cd_Sensor), box.GetDirtyFlags());
}
}
