/*
 * Drives the physics system frame by frame and compares transforms, bodies and shapes with
 * hand-worked values or with a bare engine scene stepped alongside. A new entity joins the systems
 * at the end of a frame, so the first Frames(1) builds its body and only later frames move it.
 * Changes made through the components reach the engine in the next frame, which is why a frame
 * runs between a setter and its check. The allocation tests leave that path: they swap the engine
 * allocator and call the system's arrival and departure hooks directly.
 */
#include <cmath>
#include <cstdlib>
#include <new>

#include "Core/Physics/phScene.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CMeshCollider.h"
#include "Core/PhysicsIntegration/Core_SPrePhysics.h"
#include "PhysicsFixture.h"
#include "ZRV_Math/Rotation.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Mass of the default sphere at density 1: 4/3 times pi times 0.5 cubed (0.125), about 0.524.
constexpr float k_SphereMass = 4.0f / 3.0f * 3.14159265f * 0.125f;

class PhysicsSystem : public PhysicsFixture
{
};

TEST_F(PhysicsSystem, AFallingSphereMovesAsInTheBareEngine)
{
    Handle<Entity> ball = MakeBody("Ball", Vector3(0.0f, 10.0f, 0.0f));
    ball->AddComponent<CSphereCollider>();
    Frames(1); // joins the systems at the end of the frame

    // The reference must match the system in everything that affects the fall: the same fixed
    // step, gravity, start height, radius and surface values. The two are then stepped in pairs,
    // so a step too many or too few on either side breaks the equality below.
    phScene bare(Frametime::GetFixedDeltaTimeF(), phVec3(0.0f, -9.8f, 0.0f));
    phBodyDef def;
    def.bodyType = e_dynamicBody;
    def.position = phVec3(0.0f, 10.0f, 0.0f);
    def.axis = phVec3(1.0f, 0.0f, 0.0f);
    phBody* reference = bare.CreateBody(def);
    phShapeDef shape;
    shape.SetSphere(0.5f, phVec3(0.0f, 0.0f, 0.0f));
    shape.friction = 0.2f;
    shape.restitution = 0.2f;
    reference->AddShape(shape);

    for (int step = 0; step < 30; ++step)
    {
        Frames(1);
        bare.Step();
    }
    const Vector3 position = TransformOf(ball)->GetPosition();
    EXPECT_FLOAT_EQ(reference->GetPosition().y, position.y);
    EXPECT_FLOAT_EQ(reference->linearVelocity.y, BodyOf(ball)->GetLinearVelocity().y);
    // Thirty steps are half a second, and 9.8 * 0.5 * 0.5 / 2 is about 1.2, so a fall of more than
    // one unit proves that the body really moved.
    EXPECT_LT(position.y, 10.0f - 1.0f);
    EXPECT_NEAR(k_SphereMass, BodyOf(ball)->GetMass(), 1e-4f);
}

TEST_F(PhysicsSystem, StaticBodiesStayAndKinematicBodiesFollowTheirVelocity)
{
    Handle<Entity> wall = MakeBody("Wall", Vector3(3.0f, 1.0f, 0.0f), rbt_Static);
    wall->AddComponent<CBoxCollider>();
    Handle<Entity> lift = MakeBody("Lift", Vector3(0.0f, 0.0f, 0.0f), rbt_Kinematic);
    lift->AddComponent<CBoxCollider>();
    // Set before the body exists, so the velocity has to be carried over when the first frame
    // builds it.
    BodyOf(lift)->SetLinearVelocity(0.0f, 1.2f, 0.0f);
    Frames(1);
    Frames(60);
    EXPECT_FLOAT_EQ(1.0f, TransformOf(wall)->GetPosition().y);
    EXPECT_FLOAT_EQ(3.0f, TransformOf(wall)->GetPosition().x);
    // One second at 1.2 units a second, no gravity on a kinematic body.
    EXPECT_NEAR(1.2f, TransformOf(lift)->GetPosition().y, 1e-3f);
}

TEST_F(PhysicsSystem, AUnitBoxRestsHalfAUnitAboveTheGroundAndAScaledOneHigher)
{
    MakeGround();
    Handle<Entity> crate = MakeBody("Crate", Vector3(0.0f, 2.0f, 0.0f));
    crate->AddComponent<CBoxCollider>();
    Handle<Entity> big = MakeBody("Big", Vector3(3.0f, 2.0f, 0.0f));
    big->AddComponent<CBoxCollider>();
    Frames(1);
    Frames(180);
    // A unit box has a half height of 0.5, so resting at 0.5 puts the ground's surface at y 0.
    EXPECT_NEAR(0.5f, TransformOf(crate)->GetPosition().y, 0.02f);
    EXPECT_NEAR(0.5f, TransformOf(big)->GetPosition().y, 0.02f);
    // Scaled after it was built: the same hull is rescaled, the box now twice as tall.
    TransformOf(big)->SetScale(2.0f, 2.0f, 2.0f);
    // When the scale doubles, the half height grows from 0.5 to 1 while the centre is still at
    // 0.5, so the box reaches half a unit into the ground. These frames give the solver time to
    // push it out to a centre height of 1.
    Frames(180);
    EXPECT_NEAR(1.0f, TransformOf(big)->GetPosition().y, 0.02f);
    EXPECT_NEAR(0.5f, TransformOf(crate)->GetPosition().y, 0.02f);
    // Mass of a box of side 2 and density 1.
    EXPECT_NEAR(8.0f, BodyOf(big)->GetMass(), 1e-3f);
}

TEST_F(PhysicsSystem, TypeAndSurfaceChangesRebuildWhatTheyMust)
{
    Handle<Entity> crate = MakeBody("Crate", Vector3(0.0f, 5.0f, 0.0f));
    crate->AddComponent<CBoxCollider>();
    Handle<Entity> bare = MakeBody("Bare", Vector3(4.0f, 5.0f, 0.0f));
    Frames(1);
    SPhysics::BodyRecord* record = RecordOf(crate);
    ASSERT_NE(nullptr, record);
    // The addresses are kept to tell a change made in place from a rebuild: the sensor switch must
    // keep the shape, while the change of type must give a new body.
    phBody* body = record->Body;
    phShape* shape = record->Shapes.at(0);
    EXPECT_NEAR(1.0f, BodyOf(crate)->GetMass(), 1e-4f);

    ColliderOf(crate)->SetSensor(true);
    Frames(1);
    EXPECT_EQ(shape, record->Shapes.at(0));
    EXPECT_TRUE(shape->sensor);

    ColliderOf(crate)->SetFriction(0.9f);
    Frames(1);
    // Still one shape: if the friction change makes a new shape, it has to replace the old one
    // rather than join it, and it must keep the sensor flag set earlier.
    ASSERT_EQ(1u, record->Shapes.size());
    EXPECT_FLOAT_EQ(0.9f, record->Shapes[0]->friction);
    EXPECT_TRUE(record->Shapes[0]->sensor);

    ColliderOf(crate)->SetDensity(2.0f);
    Frames(1);
    // The unit box has volume 1, so its mass equals its density.
    EXPECT_NEAR(2.0f, BodyOf(crate)->GetMass(), 1e-4f);

    BodyOf(crate)->SetRigidBodyType(rbt_Kinematic);
    Frames(1);
    EXPECT_NE(body, record->Body);
    EXPECT_TRUE(record->Body->IsKinematic());
    ASSERT_EQ(1u, record->Shapes.size());
    // The shape list must follow the rebuild too: an entry left from the old body would point back
    // to that body.
    EXPECT_EQ(record->Body, record->Shapes[0]->body);

    // A body without a collider keeps its default sphere through a rebuild.
    EXPECT_NEAR(k_SphereMass, BodyOf(bare)->GetMass(), 1e-4f);
    BodyOf(bare)->SetLockedAxes(rbal_XAxis);
    Frames(1);
    EXPECT_NEAR(k_SphereMass, BodyOf(bare)->GetMass(), 1e-4f);
    EXPECT_NE(nullptr, RecordOf(bare)->Body->spheres);
}

// The cast lets the value 7 through to the system, which has to fall back to a static body. Ten
// frames of gravity then leave the sphere at height 5.
TEST_F(PhysicsSystem, ATypeOutsideTheEnumBuildsAStaticBody)
{
    Handle<Entity> odd = MakeBody("Odd", Vector3(0.0f, 5.0f, 0.0f), static_cast<RigidBodyType>(7));
    odd->AddComponent<CSphereCollider>();
    Frames(1);
    EXPECT_TRUE(RecordOf(odd)->Body->IsStatic());
    Frames(10);
    EXPECT_FLOAT_EQ(5.0f, TransformOf(odd)->GetPosition().y);
}

TEST_F(PhysicsSystem, AParentedBodyIsPushedEveryStepAndWrittenBeforeItsParent)
{
    Handle<Entity> parent = MakeBody("Parent", Vector3(0.0f, 10.0f, 0.0f), rbt_Kinematic);
    Handle<Entity> child = MakeBody("Child", Vector3(1.0f, 0.0f, 0.0f), rbt_Kinematic);
    ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(parent)));
    Frames(1);
    // The child's world place is taken from its parent.
    EXPECT_FLOAT_EQ(10.0f, RecordOf(child)->Body->GetPosition().y);
    EXPECT_FLOAT_EQ(1.0f, RecordOf(child)->Body->GetPosition().x);
    // Only the parent is written here. The child's body can follow to y 20 only if its world pose
    // is computed from the parent again at each step and not just when the child itself changes.
    TransformOf(parent)->SetPosition(0.0f, 20.0f, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(20.0f, RecordOf(child)->Body->GetPosition().y);
    EXPECT_FLOAT_EQ(20.0f, TransformOf(child)->GetWorldPosition().y);
    // The local offset stays 0: writing the child's world height of 20 back as a local value would
    // add the parent's height twice.
    EXPECT_FLOAT_EQ(0.0f, TransformOf(child)->GetPosition().y);
}

TEST_F(PhysicsSystem, FrozenPhysicsMovesNothingAndRebuildsOnce)
{
    Handle<Entity> ball = MakeBody("Ball", Vector3(0.0f, 10.0f, 0.0f));
    ball->AddComponent<CSphereCollider>();
    Frames(1);
    physics->UpdatePhysics = false;
    BodyOf(ball)->SetRigidBodyType(rbt_Dynamic);
    Frames(1);
    phBody* rebuilt = RecordOf(ball)->Body;
    Frames(3);
    // The body built in the first frozen frame has to survive the next three although the dirty
    // flags are still set, so those flags alone must not cause a rebuild in every frame.
    EXPECT_EQ(rebuilt, RecordOf(ball)->Body);
    EXPECT_FLOAT_EQ(10.0f, TransformOf(ball)->GetPosition().y);
    EXPECT_NE(0u, BodyOf(ball)->GetDirtyFlags());
    physics->UpdatePhysics = true;
    Frames(10);
    EXPECT_LT(TransformOf(ball)->GetPosition().y, 10.0f);
}

TEST_F(PhysicsSystem, RestingBodiesSleepAtThirtyFramesASecondAndGravityWakesThem)
{
    MakeGround();
    Handle<Entity> crate = MakeBody("Crate", Vector3(0.0f, 0.6f, 0.0f));
    crate->AddComponent<CBoxCollider>();
    Frames(1, 2);
    Frames(150, 2); // five seconds at two fixed steps a frame
    ASSERT_FALSE(RecordOf(crate)->Body->IsAwake());
    // This is the gravity already in force, so it is the call itself that wakes the body and not a
    // changed value.
    physics->SetGravity(Vector3(0.0f, -9.8f, 0.0f));
    EXPECT_TRUE(RecordOf(crate)->Body->IsAwake());
    const Handle<Class> type = KindOf<SPhysics>();
    // Goes through the reflected property by name. Gravity now points up: 30 frames of two steps
    // are one second, a rise of about 5 / 2 = 2.5 from the resting height of 0.5, well past 1.
    ASSERT_TRUE(Core::SetSystemProperty(*type, "Gravity", ValVariant(Vector3(0.0f, 5.0f, 0.0f))));
    Frames(30, 2);
    EXPECT_GT(TransformOf(crate)->GetPosition().y, 1.0f);
}

TEST_F(PhysicsSystem, BodiesInTwoSpacesStepOncePerFixedStep)
{
    Handle<Space> other = Core::AddSpace("Other", UniqueId::Generate());
    Handle<Entity> here = MakeBody("Here", Vector3(0.0f, 10.0f, 0.0f));
    here->AddComponent<CSphereCollider>();
    Handle<Entity> there = MakeBody("There", Vector3(5.0f, 10.0f, 0.0f), rbt_Dynamic, other);
    there->AddComponent<CSphereCollider>();
    Frames(1);
    // Both spaces share one system. If it stepped once per space, these 30 frames would be 60
    // steps, and the fall would be about 4.9 units instead of about 1.2.
    Frames(30);
    // Half a second of free fall from rest with the engine's integration: about g t^2 / 2.
    const float fallen = 10.0f - TransformOf(here)->GetPosition().y;
    EXPECT_NEAR(0.5f * 9.8f * 0.25f, fallen, 0.1f);
    EXPECT_FLOAT_EQ(TransformOf(here)->GetPosition().y, TransformOf(there)->GetPosition().y);
}

TEST_F(PhysicsSystem, ThePreviousPoseIsTheFrameStartWorldPose)
{
    Handle<Entity> parent = MakeBody("Parent", Vector3(0.0f, 5.0f, 0.0f), rbt_Static);
    Handle<Entity> ball = space->AddEntity("Ball", UniqueId::Generate());
    ball->AddComponent<CTransform>()->SetPosition(2.0f, 0.0f, 0.0f);
    ASSERT_TRUE(TransformOf(ball)->SetParent(TransformOf(parent)));
    ball->AddComponent<CRigidBody>();
    ball->AddComponent<CSphereCollider>();
    Frames(1);
    // Set on entry, in world values.
    EXPECT_FLOAT_EQ(5.0f, BodyOf(ball)->GetPreviousPosition().y);
    EXPECT_FLOAT_EQ(2.0f, BodyOf(ball)->GetPreviousPosition().x);
    // The ball's local position is (2, 0, 0) under a parent at (0, 5, 0). Its previous pose must
    // read as world (2, 5, 0), and after the next frame it must be the height noted here, while
    // the transform has already moved on.
    const float before = TransformOf(ball)->GetWorldPosition().y;
    Frames(1);
    EXPECT_FLOAT_EQ(before, BodyOf(ball)->GetPreviousPosition().y);
    EXPECT_LT(TransformOf(ball)->GetWorldPosition().y, before);
}
}

namespace
{
TEST_F(PhysicsSystem, TheQueriesUseTheNewestSystemWhileItLives)
{
    SPhysics* mine = physics;
    // Made by hand and not owned by Core, so it outlives Core::Uninitialize and the test has to
    // delete it.
    auto* extra = new SPhysics();
    EXPECT_EQ(extra, SPhysics::GetInstance());
    // The older system going leaves the newer one reachable.
    Core::Uninitialize();
    EXPECT_EQ(extra, SPhysics::GetInstance());
    delete extra;
    EXPECT_EQ(nullptr, SPhysics::GetInstance());
    (void)mine;
    // Core was running when the test began, so it is started again before the fixture's teardown.
    Core::Initialize();
}
}

namespace
{
TEST_F(PhysicsSystem, AnAttachedChildIsWrittenBeforeItsParentAndFollowsIt)
{
    Handle<Entity> parent = MakeBody("Parent", Vector3(0.0f, 10.0f, 0.0f));
    parent->AddComponent<CSphereCollider>();
    // A kinematic child at rest, held three units beside its falling parent.
    Handle<Entity> child = MakeBody("Child", Vector3(3.0f, 0.0f, 0.0f), rbt_Kinematic);
    child->AddComponent<CSphereCollider>();
    ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(parent)));
    Frames(1);
    // Half a second of fall takes the parent from 10 to about 8.8, below the limit of 9. The
    // kinematic child has no velocity of its own, so it can get there only through its parent.
    Frames(30);
    const float parentY = TransformOf(parent)->GetWorldPosition().y;
    EXPECT_LT(parentY, 9.0f);
    // Written after its parent, it would be put back where its body stood and left behind.
    EXPECT_NEAR(parentY, TransformOf(child)->GetWorldPosition().y, 1e-3f);
    EXPECT_NEAR(3.0f, TransformOf(child)->GetWorldPosition().x, 1e-3f);
    EXPECT_NEAR(0.0f, TransformOf(child)->GetPosition().y, 1e-3f);
}
}

namespace
{
// Counts the engine allocator's traffic and can refuse every block.
class CountingAllocator : public New::IAllocator
{
public:
    void* Allocate(unsigned size) override
    {
        // Counted before the refusal is decided, so a refused request is counted as well.
        ++Allocations;
        return Refuse ? nullptr : std::malloc(size);
    }
    void Free(void* block) override
    {
        ++Frees;
        std::free(block);
    }

    int Allocations = 0;
    int Frees = 0;
    bool Refuse = false;
};

class PhysicsAllocation : public PhysicsFixture
{
protected:
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so the counting allocator never stays installed for the
        // base teardown or for later tests.
        Reflection::SetAllocator(previous);
        PhysicsFixture::TearDown();
    }

    // The system's arrival and departure hooks, called straight for an entity the systems have not seen.
    void Enter(const Handle<Entity>& entity)
    {
        Handle<CTransform> transform = TransformOf(entity);
        Handle<CRigidBody> body = BodyOf(entity);
        Handle<CCollider> collider = ColliderOf(entity);
        physics->TupleAdded(space, entity->GetId(), entity->GetTags(), transform, body, collider);
    }
    void Leave(const Handle<Entity>& entity)
    {
        Handle<CTransform> transform = TransformOf(entity);
        Handle<CRigidBody> body = BodyOf(entity);
        Handle<CCollider> collider = ColliderOf(entity);
        physics->TupleRemoved(space, entity->GetId(), entity->GetTags(), transform, body, collider);
    }

    // Never destroyed: blocks it made may be freed at any later time.
    static inline CountingAllocator* counting = new CountingAllocator();
    // Read when the fixture object is made, before the test body installs another allocator.
    New::IAllocator* previous = &New::EngineAllocator();
};

TEST_F(PhysicsAllocation, TheBodyIdAndTheShapeRecordComeFromTheEngineAllocator)
{
    Handle<Entity> ball = MakeBody("Ball", Vector3(0.0f, 5.0f, 0.0f));
    ball->AddComponent<CSphereCollider>();
    Handle<Entity> loose = MakeBody("Loose", Vector3(3.0f, 5.0f, 0.0f));
    *counting = CountingAllocator();
    // Installed only after the entities and components exist, so their own blocks are not counted.
    // The counts below are running totals: 2 for the ball plus 1 for the loose body makes 3.
    Reflection::SetAllocator(counting);
    // The id copy on the body and the record on its one shape.
    Enter(ball);
    EXPECT_EQ(2, counting->Allocations);
    // Without a collider only the id copy: the default shape carries nothing.
    Enter(loose);
    EXPECT_EQ(3, counting->Allocations);
    EXPECT_EQ(0, counting->Frees);
    Leave(ball);
    Leave(loose);
    // Leaving has to free exactly what entering took, without asking for a new block on the way.
    EXPECT_EQ(3, counting->Frees);
    EXPECT_EQ(3, counting->Allocations);
    Reflection::SetAllocator(previous);
}

TEST_F(PhysicsAllocation, AnAllocatorWithNothingLeftThrowsBadAllocation)
{
    Handle<Entity> ball = MakeBody("Ball", Vector3(0.0f, 5.0f, 0.0f));
    ball->AddComponent<CSphereCollider>();
    *counting = CountingAllocator();
    // The first block asked for is already refused, so entering has to fail before a body is
    // recorded.
    counting->Refuse = true;
    Reflection::SetAllocator(counting);
    try
    {
        Enter(ball);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::bad_alloc& error)
    {
        EXPECT_STREQ("bad allocation", error.what());
    }
    Reflection::SetAllocator(previous);
    // Nothing was built: the entity enters normally once blocks can be had.
    EXPECT_EQ(nullptr, RecordOf(ball) != nullptr ? RecordOf(ball)->Body : nullptr);
    // One frame lets the entity join and the next one steps it, which is enough to bring it below
    // 5. The real allocator must be back by then.
    Frames(2);
    ASSERT_NE(nullptr, RecordOf(ball));
    EXPECT_NE(nullptr, RecordOf(ball)->Body);
    EXPECT_LT(TransformOf(ball)->GetPosition().y, 5.0f);
}
}
