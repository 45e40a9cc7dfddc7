/*
 * Checks how a mesh collider turns a model's triangles into a static body, waits while the model
 * is absent or unusable, answers queries, and saves its model by resource name. TriangleModel
 * builds the geometry in memory, MakeMeshBody attaches it to an entity, and a frame has to run
 * before the physics record can hold a body. The tests then look at that record, the simulated
 * transforms or the query results. The last test works on colliders without entities and sets up
 * the resource system itself.
 */
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "Core/Physics/phScene.h"
#include "Core/PhysicsIntegration/Core_CMeshCollider.h"
#include "Core/PhysicsIntegration/Core_Physics.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "PhysicsFixture.h"
#include "ZRV_Engine/Model3D.h"
#include "ZRV_Engine/ModelView.h"
#include "ZRV_Math/Rotation.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::AABB;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace
{
// A model held on the CPU only: its vertices are the given corners, three a triangle.
class TriangleModel
{
public:
    // Lays the corners out as 56-byte vertices with the position first and all other bytes zero,
    // then derives the bounds. Floor() has low (-10, 0, -10) and high (10, 0, 10), which gives a
    // centre at the origin and half extents (10, 0, 10).
    TriangleModel(const std::string& name, const std::vector<Vector3>& corners)
    {
        i_Geometry.CreateMesh();
        ZRV_CORE::Mesh& mesh = *i_Geometry.GetMesh();
        mesh.VertexStride = 56;
        mesh.VertexCount = static_cast<std::uint32_t>(corners.size());
        mesh.Vertices.assign(corners.size() * 56, 0);
        // Starting from the first corner keeps the origin out of the bounds when no corner lies
        // there; an empty list must not be indexed.
        Vector3 low = corners.empty() ? Vector3() : corners[0];
        Vector3 high = low;
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            std::memcpy(mesh.Vertices.data() + i * 56, &corners[i], sizeof(Vector3));
            low = Vector3(std::min(low.x, corners[i].x), std::min(low.y, corners[i].y), std::min(low.z, corners[i].z));
            high = Vector3(std::max(high.x, corners[i].x), std::max(high.y, corners[i].y), std::max(high.z, corners[i].z));
        }
        mesh.Center = (low + high) * 0.5f;
        mesh.HalfExtents = (high - low) * 0.5f;
        Handle = Vireo::Handle<Model>(New::Construct<Model>(Core::GetAllocator(), ZRV_Engine::ModelView(&i_Geometry)),
                                      &Destroy);
        Handle->i_SetResourceName(name);
    }
    // The destructor body runs before the members are destroyed, so i_Geometry, which the model's
    // view points to, is still alive here.
    ~TriangleModel()
    {
        Handle.i_Destroy();
    }

    // Inside this class the member's name hides the Handle template, hence the qualified
    // Vireo::Handle.
    Vireo::Handle<Model> Handle;

private:
    static void Destroy(Model* model) { New::Destroy(model); }
    ZRV_CORE::Model3D i_Geometry;
};

// Two triangles making a 20 x 20 floor at y = 0, counter-clockwise seen from above.
std::vector<Vector3> Floor()
{
    return {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {-10, 0, -10}, {10, 0, 10}, {10, 0, -10}};
}

// The same floor cut into 1 x 1 squares, so that the mesh tree's leaves are small.
std::vector<Vector3> TiledFloor()
{
    // Yields 20 x 20 squares of two triangles each: 800 triangles, 2400 corners. The winding
    // matches Floor(): for a = b = 0 the edges (0, 0, 1) and (1, 0, 1) have the cross product (0,
    // 1, 0), which points up.
    std::vector<Vector3> corners;
    for (int x = -10; x < 10; ++x)
        for (int z = -10; z < 10; ++z)
        {
            const float a = float(x), b = float(z);
            for (const Vector3& corner : {Vector3(a, 0, b), Vector3(a, 0, b + 1), Vector3(a + 1, 0, b + 1),
                                          Vector3(a, 0, b), Vector3(a + 1, 0, b + 1), Vector3(a + 1, 0, b)})
                corners.push_back(corner);
        }
    return corners;
}

class PhysicsMesh : public PhysicsFixture
{
protected:
    // The default type asks for a dynamic body, so tests that leave it out also show that a mesh
    // makes the body static regardless.
    Handle<Entity> MakeMeshBody(const Handle<Model>& model, const Vector3& position = Vector3(0, 0, 0),
                                RigidBodyType type = rbt_Dynamic)
    {
        Handle<Entity> entity = MakeBody("Floor", position, type);
        entity->AddComponent<CMeshCollider>(model);
        return entity;
    }
    SpaceView view;
};

TEST_F(PhysicsMesh, AMeshFloorIsStaticAndHoldsABox)
{
    TriangleModel floor("floor", Floor());
    Handle<Entity> ground = MakeMeshBody(floor.Handle);
    Handle<Entity> crate = MakeBody("Crate", Vector3(0.0f, 2.0f, 0.0f));
    crate->AddComponent<CBoxCollider>();
    Frames(1);
    ASSERT_NE(nullptr, RecordOf(ground)->Body);
    EXPECT_TRUE(RecordOf(ground)->Body->IsStatic());
    ASSERT_NE(nullptr, RecordOf(ground)->Body->meshes);
    EXPECT_EQ(2, RecordOf(ground)->Body->meshes->mesh->triangleCount);
    // A body that obeyed this would rise 15 units in the 180 steps of 1/60 s; the static one must
    // stay at 0.
    BodyOf(ground)->SetLinearVelocity(0.0f, 5.0f, 0.0f);
    Frames(180);
    EXPECT_FLOAT_EQ(0.0f, TransformOf(ground)->GetPosition().y);
    // The crate falls from 2 and comes to rest with its centre one half extent, 0.5, above the
    // floor.
    EXPECT_NEAR(0.5f, TransformOf(crate)->GetPosition().y, 0.03f);
}

TEST_F(PhysicsMesh, AMeshBodyWaitsForItsModel)
{
    Handle<Entity> ground = MakeMeshBody(Handle<Model>());
    Frames(2);
    ASSERT_NE(nullptr, RecordOf(ground));
    // The entity already has its record; only the body is held back until there is a model.
    EXPECT_EQ(nullptr, RecordOf(ground)->Body);
    TriangleModel floor("floor", Floor());
    ground->GetComponent<CMeshCollider>()->SetModel(floor.Handle);
    Frames(1);
    ASSERT_NE(nullptr, RecordOf(ground)->Body);
    EXPECT_TRUE(RecordOf(ground)->Body->IsStatic());
    EXPECT_EQ(1, RecordOf(ground)->Body->layers);
    // The removal gets its frame while floor, a local of this test, still exists.
    space->RemoveEntity(ground->GetId());
    Frames(1);
}

TEST_F(PhysicsMesh, ARefusedMeshWaitsWithOneMessage)
{
    // Ten vertices: three whole triangles; two: none.
    std::vector<Vector3> ten = Floor();
    // Six corners and four more make ten: 10 / 3 = 3 triangles, and the last corner, (5, 5, 5), is
    // left over and ignored.
    ten.insert(ten.end(), {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {5, 5, 5}});
    TriangleModel nine("nine", ten);
    Handle<Entity> three = MakeMeshBody(nine.Handle);
    TriangleModel pair("pair", {{0, 0, 0}, {1, 0, 0}});
    Handle<Entity> refused = MakeMeshBody(pair.Handle);
    testing::internal::CaptureStdout();
    Frames(3);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(3, RecordOf(three)->Body->meshes->mesh->triangleCount);
    EXPECT_EQ(nullptr, RecordOf(refused)->Body);
    std::size_t count = 0;
    // Counts each mention of the quoted name. Three frames ran, so a message repeated on every
    // attempt would count 3.
    for (std::size_t at = printed.find("'pair'"); at != std::string::npos; at = printed.find("'pair'", at + 1))
        ++count;
    EXPECT_EQ(1u, count) << printed;
}

TEST_F(PhysicsMesh, QueriesSelectTrianglesOfATurnedMeshFloor)
{
    TriangleModel floor("floor", TiledFloor());
    Handle<Entity> ground = MakeMeshBody(floor.Handle, Vector3(0.0f, 0.0f, 0.0f), rbt_Static);
    // A quarter turn maps the square floor onto itself, so only the choice of tiles reveals it.
    // The region is in world space: tiles picked without undoing the turn would lie to one side of
    // the ball, and the distance below would exceed 0.7.
    TransformOf(ground)->SetRotation(ZRV_Math::ToQuaternion(Vector3(0, 1, 0), 3.14159265f / 2.0f));
    Handle<Entity> ball = MakeBody("Ball", Vector3(1.0f, 0.7f, 2.0f), rbt_Kinematic);
    ball->AddComponent<CSphereCollider>();
    Frames(1);

    // 0.2 above the floor, closing at 24 a second: half a step, a little more for the engine's slop.
    BodyOf(ball)->SetLinearVelocity(0.0f, -24.0f, 0.0f);
    TOIQuery toi = Between<TOIQuery>(ball, ground);
    toi.Region = AABB(Vector3(1.0f, 0.5f, 2.0f), Vector3(1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(Physics::QueryTOI(view, toi));
    // The ball covers 24 / 60 = 0.4 in a step, so the gap of 0.2 takes 0.5 of it; a slop of 0.015
    // adds 0.015 / 0.4 = 0.0375.
    EXPECT_NEAR(0.5375f, toi.Fraction, 0.01f);

    DistanceQuery distance = Between<DistanceQuery>(ball, ground);
    distance.Region = toi.Region;
    distance.Fraction = 0.0f;
    ASSERT_TRUE(Physics::QueryDistance(view, distance));
    // Measured from the ball's centre at y = 0.7; its radius of 0.5 is not subtracted.
    EXPECT_NEAR(0.7f, distance.Distance, 1e-3f);
    EXPECT_NEAR(0.0f, distance.PointB.y, 1e-3f);
    EXPECT_NEAR(2.0f, distance.PointB.z, 1e-3f);

    // A region away from the floor selects nothing.
    distance.Region = AABB(Vector3(50.0f, 50.0f, 50.0f), Vector3(1.0f, 1.0f, 1.0f));
    // The call still succeeds when no triangle is selected, so a caller has to compare Distance
    // with FLT_MAX as well as test the result.
    ASSERT_TRUE(Physics::QueryDistance(view, distance));
    EXPECT_EQ(FLT_MAX, distance.Distance);
}
}

namespace
{
// Serves one CPU model for every model file, as the graphics provider would a loaded one.
class OneModelProvider : public IResourceProvider
{
public:
    explicit OneModelProvider(const Handle<Model>& model) : i_Model(model) {}
    // Type and name are ignored, so whatever is loaded through this provider is the one model.
    Handle<Resource> LoadResource(ResourceType, const std::string&) override { return i_Model; }
    bool UnloadResource(const Handle<Resource>&) override { return true; }
    bool ReloadResource(const Handle<Resource>&) override { return true; }

private:
    Handle<Model> i_Model;
};

TEST_F(PhysicsMesh, TheModelIsSavedByItsResourceEntryAndLoadedBack)
{
    TriangleModel floor("floor", Floor());
    OneModelProvider provider(floor.Handle);
    Resources::Initialize("resources\\");
    // The provider has to be in place before Load, which gets the model from it.
    Resources::SetProvider(ResourceType::Model, &provider);
    const Handle<Resource> loaded =
        Resources::Load(ResourceType::Model, "floor.zrv", "floor", false, UniqueId::Generate());
    ASSERT_TRUE(loaded.IsValid());

    CMeshCollider source;
    source.SetModelName("floor");
    // The name leads back to the very same model object, not to a copy.
    ASSERT_EQ(floor.Handle.Get(), source.GetModel().Get());
    const Object saved = ToObject(RefVariant(source));
    const auto model = saved.FindChild("Model");
    ASSERT_NE(saved.ChildrenEnd(), model);
    const Object& entry = model->GetValue();
    ASSERT_TRUE(entry.IsComposition());
    ASSERT_NE(entry.ChildrenEnd(), entry.FindChild("ResourceName"));
    EXPECT_EQ("floor", entry.FindChild("ResourceName")->GetValue().GetString());

    CMeshCollider copy;
    // Clears the flags a new collider may start with, so that cd_Shape below can only come from
    // loading.
    copy.Clean();
    ASSERT_TRUE(FromObject(saved, RefVariant(copy)));
    EXPECT_EQ(floor.Handle.Get(), copy.GetModel().Get());
    EXPECT_NE(0u, copy.GetDirtyFlags() & CCollider::cd_Shape);

    // Without a model the entry is a null object, and it loads as no model.
    CMeshCollider empty;
    const Object none = ToObject(RefVariant(empty));
    ASSERT_NE(none.ChildrenEnd(), none.FindChild("Model"));
    EXPECT_TRUE(none.FindChild("Model")->GetValue().IsNull());
    // The provider is a local of this test, so it is detached before it goes out of scope.
    Resources::SetProvider(ResourceType::Model, nullptr);
    Resources::Uninitialize();
}
}
