/*
 * Follows particle emitters from an entity's CParticleSystem into the renderer. The fixture starts
 * the real renderer, the resource registry and Core, and a test advances them by calling Frame
 * with a chosen time step, so nothing depends on the clock. During a frame, emitters held by
 * components get emitters in the renderer, changed settings are pushed to them, and particles are
 * emitted and aged; the tests look at the renderer's objects afterwards. The second fixture adds a
 * camera and goes on to drawn pixels, which it compares with a projection worked out by hand.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/Particles/Core_SParticleSystem.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "DdsWriter.h"
#include "ResourceRoot.h"
#include "Util/Frametime.h"
#include "Util/Object.h"
#include "ZRV_Engine/CPUParticleBuffer.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderSystem.h"

namespace Vireo::Test
{
using ZRV_Engine::RenderEmitter;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

namespace
{
// Dereferences the renderer unchecked, so it may only be called between Rendering::Initialize and
// Rendering::Uninitialize.
ZRV_Engine::RenderAPI& Api()
{
    return *Rendering::GetRenderAPI();
}

// Tries the handles 0 to 63 and keeps those that hold an emitter, so the result is in rising
// handle order and an emitter beyond 63 would not be seen. The pointers belong to the renderer and
// are good only until the emitter is removed.
std::vector<RenderEmitter*> RenderEmitters()
{
    std::vector<RenderEmitter*> found;
    for (int handle = 0; handle < 64; ++handle)
    {
        if (auto* renderable = Api().ModelAPI.GetRenderable(ZRV_Engine::rt_Emitter, handle))
            found.push_back(static_cast<RenderEmitter*>(renderable));
    }
    return found;
}

// Counts living particles in the CPU buffer that belongs to the emitter's resource id. An emitter
// without a buffer counts as 0. The loop ends at the emitter's own particle count, because the
// buffer may have more slots than that.
unsigned Live(RenderEmitter& emitter)
{
    ZRV_CORE::CPUParticleBuffer* buffer =
        ZRV_CORE::RenderSystem::GetParticleManager()->GetCPUParticleBuffer(emitter.GetResourceId());
    if (buffer == nullptr)
        return 0;
    unsigned live = 0;
    for (unsigned i = 0; i < emitter.GetParticleCount(); ++i)
        live += buffer->GetParticles()[i].IsAlive() ? 1u : 0u;
    return live;
}

// Relies on a new Matrix4 being the identity. Elements lie row by row, so indices 3, 7 and 11 are
// the last column, where the translation sits.
Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m;
    m.Elements[3] = x;
    m.Elements[7] = y;
    m.Elements[11] = z;
    return m;
}

void ExpectVector(const Vector3& expected, const Vector3& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
}
}

class ParticleFeedTest : public ::testing::Test
{
protected:
    // The renderer comes first because graphics is given its API, and the resource root exists
    // before the registry is pointed at it. Core starts after the providers are in place.
    void SetUp() override
    {
        ASSERT_TRUE(Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr));
        root.emplace("particle_feed");
        for (const char* folder : {"models/default", "textures/default", "materials/default"})
            root->LinkFromBuild(folder);
        std::string dds, error;
        ASSERT_TRUE(AssetGenerator::WriteDds(AssetGenerator::SolidImage(4, 4, 0xFF204080u), AssetGenerator::DdsOptions(),
                                             dds, error))
            << error;
        root->Write("textures/spark.dds", dds);
        Resources::Initialize(ResourceRoot::Root());
        graphics.Initialize(&Api());
        core.Initialize();
        Reflection::Initialize();
        Core::Initialize();
        // Switches to a fixed time step of zero, so that frames advance particles only by the
        // seconds a test asks for.
        Frametime::SetManualDeltaTime(0.0);
        space = Core::AddSpace("Gameplay", UniqueId::Generate());
    }
    // Runs roughly backwards: the fixture's space handle is dropped before Core goes, and the
    // registry closes while its providers are still set. The renderer goes last, since graphics
    // was set up with its API.
    void TearDown() override
    {
        space = Handle<Space>();
        Core::Uninitialize();
        Resources::Uninitialize();
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        Frametime::UseRealTime();
        root.reset();
        Rendering::Uninitialize();
    }

    // The step must be set before Measure picks it up, and Measure must run before Core::Update
    // uses it. With the default of 0 seconds a frame still pushes settings and runs commands, but
    // ages nothing.
    static void Frame(double seconds = 0.0)
    {
        Frametime::SetManualDeltaTime(seconds);
        Frametime::Measure();
        Core::Update();
    }

    // The members are the inside of the JSON object; an empty string is fine and gives an emitter
    // of defaults.
    Handle<ParticleEmitter> Emitter(const std::string& name, const std::string& members)
    {
        root->Write("emitters/" + name, "{\"ParticleEmitter\": {" + members + "}}");
        return Resources::Load<ParticleEmitter>(name, name, false, UniqueId::Generate());
    }
    // The transform is added here because a particle system takes its place in the world from it,
    // and several tests move it.
    Handle<Entity> MakeEntity(const std::string& name)
    {
        Handle<Entity> entity = space->AddEntity(name, UniqueId::Generate());
        entity->AddComponent<CTransform>();
        return entity;
    }
    // An entity holding the emitters, admitted to the system by one frame.
    Handle<CParticleSystem> WithEmitters(const Handle<Entity>& entity, std::vector<Handle<ParticleEmitter>> emitters)
    {
        Handle<CParticleSystem> particles = entity->AddComponent<CParticleSystem>();
        for (const auto& emitter : emitters)
            particles->AddEmitter(emitter, Matrix4());
        // The renderer emitters come into being during an update, so without this frame
        // RenderEmitters() would not list them yet.
        Frame();
        return particles;
    }

    std::optional<ResourceRoot> root;
    GraphicsResourceProvider graphics;
    CoreResourceProvider core;
    Handle<Space> space;
};

// The same emitter is added twice to one component, and the renderer still gets just one.
TEST_F(ParticleFeedTest, OneRendererEmitterPerEmitterCarryingTheEntityId)
{
    const Handle<ParticleEmitter> e = Emitter("one.emitter", R"("NumParticles": 40)");
    ASSERT_TRUE(e.IsValid());
    const Handle<Entity> entity = MakeEntity("fx");
    const Handle<CParticleSystem> particles = WithEmitters(entity, {e, e});
    const auto emitters = RenderEmitters();
    ASSERT_EQ(1u, emitters.size());
    ASSERT_NE(nullptr, emitters[0]->GetUserData());
    // The user data points at a UniqueId, which lets a renderer emitter be traced back to its
    // entity.
    EXPECT_EQ(entity->GetId(), *static_cast<const UniqueId*>(emitters[0]->GetUserData()));
    EXPECT_EQ(40u, emitters[0]->GetParticleCount());
    EXPECT_EQ(0u, particles->GetDirtyFlags(e));
}

// Count, blueprint and world matrix are pushed only when marked as changed; damping is pushed on
// each frame. Planting wrong values in the renderer tells the two apart: 3, 50 and 9 survive a
// quiet frame, while the planted 0.1 returns to 1.
TEST_F(ParticleFeedTest, CostlyPushesOnlyWithTheirBitsCheapOnesEveryFrame)
{
    const Handle<ParticleEmitter> e = Emitter("bits.emitter", R"("NumParticles": 40)");
    const Handle<Entity> entity = MakeEntity("fx");
    const Handle<CParticleSystem> particles = WithEmitters(entity, {e});
    Frame();
    RenderEmitter* target = RenderEmitters().at(0);
    // Values planted in the renderer survive a frame unless a bit asks for them.
    target->SetParticleCount(3);
    ZRV_Engine::ParticleBluePrint planted;
    planted.Life = {0, 50.0f, 50.0f};
    target->SetParticleBluePrint(planted);
    target->SetWorldMatrix(Translation(9, 9, 9));
    target->SetDamping(0.1f);
    Frame();
    EXPECT_EQ(3u, target->GetParticleCount());
    EXPECT_FLOAT_EQ(50.0f, target->GetParticleBluePrint().Life.Start);
    EXPECT_FLOAT_EQ(9.0f, target->GetWorldMatrix().Elements[3]);
    EXPECT_FLOAT_EQ(1.0f, target->GetDamping());

    // The same number again is enough to mark the count, as setters do not compare. The blueprint
    // still holds 50 afterwards, so one mark does not bring the other push along.
    e->SetNumParticles(40);
    Frame();
    EXPECT_EQ(40u, target->GetParticleCount());
    EXPECT_FLOAT_EQ(50.0f, target->GetParticleBluePrint().Life.Start);
    e->SetParticleDef(ParticleDef());
    Frame();
    EXPECT_FLOAT_EQ(1.0f, target->GetParticleBluePrint().Life.Start);
    EXPECT_FLOAT_EQ(9.0f, target->GetWorldMatrix().Elements[3]);

    // Changing the entry's own matrix replaces the planted 9 as well, because the matrix is worked
    // out anew as a whole.
    particles->SetEmitterTransform(e, Translation(0, 2, 0));
    Frame();
    EXPECT_FLOAT_EQ(0.0f, target->GetWorldMatrix().Elements[3]);
    EXPECT_FLOAT_EQ(2.0f, target->GetWorldMatrix().Elements[7]);
    // Moving the entity pushes the matrix too. Entity (5, 0, 0) and entry (0, 2, 0) add up to (5,
    // 2, 0).
    entity->GetComponent<CTransform>()->SetPosition(Vector3(5, 0, 0));
    Frame();
    EXPECT_FLOAT_EQ(5.0f, target->GetWorldMatrix().Elements[3]);
    EXPECT_FLOAT_EQ(2.0f, target->GetWorldMatrix().Elements[7]);
}

// A reload reaches the component through the emitter's change lists. The count sets bit 1, the
// definition bit 2, both together 3, and damping sets none as it is pushed anyway.
TEST_F(ParticleFeedTest, AReloadedFileMarksItsHoldersAndReachesTheRendererNextFrame)
{
    const Handle<ParticleEmitter> e = Emitter("reload.emitter", R"("NumParticles": 40, "Damping": 0.5)");
    const Handle<CParticleSystem> particles = WithEmitters(MakeEntity("fx"), {e});
    RenderEmitter* target = RenderEmitters().at(0);
    const struct
    {
        const char* members;
        unsigned bits;
    } cases[] = {
        {R"("Damping": 0.25)", 0},
        {R"("NumParticles": 12)", 1},
        {R"("ParticleDefinition": {"Life": {"Start": 7}})", 2},
        {R"("NumParticles": 12, "ParticleDefinition": {})", 3},
    };
    for (const auto& c : cases)
    {
        // Clears the marks of the case before. Without this the third case would report 3 instead
        // of 2.
        particles->Clean();
        root->Write("emitters/reload.emitter", std::string("{\"ParticleEmitter\": {") + c.members + "}}");
        ASSERT_TRUE(Resources::Reload(e)) << c.members;
        EXPECT_EQ(c.bits, particles->GetDirtyFlags(e)) << c.members;
    }
    Frame();
    EXPECT_EQ(12u, target->GetParticleCount());
    EXPECT_FLOAT_EQ(0.25f, target->GetDamping());
    // The 7 comes from the third file. The last one holds an empty definition, which marks the
    // definition but leaves its values as they were; in the same way 0.25 is left over from the
    // first file.
    EXPECT_FLOAT_EQ(7.0f, target->GetParticleBluePrint().Life.Start);
    EXPECT_EQ(0u, particles->GetDirtyFlags(e));
}

// Nothing moves between the two frames, yet the planted 9 is overwritten. An entity without a
// parent would keep it, as the test of the change bits shows.
TEST_F(ParticleFeedTest, AParentedEntityGetsItsWorldMatrixEveryFrame)
{
    const Handle<ParticleEmitter> e = Emitter("parent.emitter", "");
    const Handle<Entity> parent = MakeEntity("parent");
    const Handle<Entity> child = MakeEntity("child");
    child->GetComponent<CTransform>()->SetParent(parent->GetComponent<CTransform>());
    WithEmitters(child, {e});
    Frame();
    RenderEmitter* target = RenderEmitters().at(0);
    target->SetWorldMatrix(Translation(9, 9, 9));
    Frame();
    EXPECT_FLOAT_EQ(0.0f, target->GetWorldMatrix().Elements[3]);
}

struct PlacementCase
{
    const char* name;
    Vector3 position;
    // The first component is the real part: {1, 0, 0, 0} is no rotation.
    ZRV_Math::Quaternion rotation;
    Vector3 scale;
    Matrix4 local;
    float world[16]; // row by row, translation in the last column
};

// The order of the product matters. An entity scaled by (1, 2, 3) with an entry moved by (1, 1, 1)
// lands at (1, 2, 3); multiplied the other way round it would stay at (1, 1, 1).
TEST_F(ParticleFeedTest, TheEmitterMatrixIsTheEntitysWorldMatrixTimesTheEntrysOwn)
{
    // Cosine and sine of 45 degrees, half of the turn: {half, 0, 0, half} is 90 degrees about z.
    // It turns the entry's (1, 0, 0) into (0, 1, 0), so with the entity at (5, 0, 0) the emitter
    // sits at (5, 1, 0).
    const float half = std::sqrt(0.5f);
    const PlacementCase cases[] = {
        {"moved entity, scaled entry", {1, 2, 3}, {1, 0, 0, 0}, {1, 1, 1}, Matrix4::Scale(Vector3(2, 2, 2)),
         {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}},
        {"turned entity, moved entry", {5, 0, 0}, {half, 0, 0, half}, {1, 1, 1}, Translation(1, 0, 0),
         {0, -1, 0, 5, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"scaled entity, moved entry", {0, 0, 0}, {1, 0, 0, 0}, {1, 2, 3}, Translation(1, 1, 1),
         {1, 0, 0, 1, 0, 2, 0, 2, 0, 0, 3, 3, 0, 0, 0, 1}},
        {"moved and scaled entity, entry turned about y", {3, 0, 0}, {1, 0, 0, 0}, {2, 2, 2},
         Matrix4::Rotate(Vector3(0, 1, 0), 1.57079632679f), {0, 0, 2, 3, 0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 0, 1}},
    };
    const Handle<ParticleEmitter> e = Emitter("placed.emitter", "");
    for (const PlacementCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Handle<Entity> entity = MakeEntity("fx");
        const Handle<CTransform> transform = entity->GetComponent<CTransform>();
        transform->SetPosition(test.position);
        transform->SetRotation(test.rotation);
        transform->SetScale(test.scale);
        entity->AddComponent<CParticleSystem>()->AddEmitter(e, test.local);
        Frame();
        const auto emitters = RenderEmitters();
        ASSERT_EQ(1u, emitters.size());
        const Matrix4& world = emitters[0]->GetWorldMatrix();
        // Compared with a tolerance, because turning by 90 degrees in floats leaves tiny
        // remainders where the table has 0.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(test.world[i], world.Elements[i], 1e-5f) << "element " << i;
        // The entity goes and a frame runs before the next case, which again expects exactly one
        // renderer emitter.
        space->RemoveEntity(entity->GetId());
        Frame();
    }
}

// The renderer's numbers are written out because they do not simply follow the constants: pbt_None
// gives the same 1 as pbt_Alpha. The last case names the mesh type alone, so its other values are
// those of the defaults.
TEST_F(ParticleFeedTest, EnumsMapToTheRenderersValues)
{
    const struct
    {
        const char* members;
        int blend, render, mesh;
        ZRV_Engine::EmitterType type;
    } cases[] = {
        {R"("BlendType": "pbt_Alpha", "RenderType": "prt_Color", "MeshType": "pmt_Texture", "EmitterType": "pet_Sphere")", 1, 0, 0, ZRV_Engine::et_Radius},
        {R"("BlendType": "pbt_Additive", "RenderType": "prt_Lighting", "MeshType": "pmt_TextureBillboard", "EmitterType": "pet_AABB")", 2, 1, 1, ZRV_Engine::et_Rectangle},
        {R"("BlendType": "pbt_None", "RenderType": "prt_Emissive", "MeshType": "pmt_TextureGUI", "EmitterType": "pet_Line")", 1, 2, 2, ZRV_Engine::et_Line},
        {R"("MeshType": "pmt_Mesh")", 1, 0, 3, ZRV_Engine::et_Radius},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        // A new name for each case makes the registry load a new file instead of returning the
        // emitter of the case before.
        const std::string name = "enum" + std::to_string(index++) + ".emitter";
        const Handle<ParticleEmitter> e = Emitter(name, c.members);
        ASSERT_TRUE(e.IsValid()) << c.members;
        const Handle<Entity> entity = MakeEntity(name);
        WithEmitters(entity, {e});
        RenderEmitter* target = RenderEmitters().back();
        EXPECT_EQ(c.blend, target->GetEmitterBlendType()) << c.members;
        EXPECT_EQ(c.render, target->GetEmitterRenderType()) << c.members;
        EXPECT_EQ(c.mesh, target->GetEmitterMeshType()) << c.members;
        EXPECT_EQ(c.type, target->GetEmitterType()) << c.members;
        space->RemoveEntity(entity->GetId());
        Frame();
    }
    // Values outside the constants, set through the setters.
    const Handle<ParticleEmitter> odd = Emitter("odd.emitter", R"("EmitterTypeData": {"SphereData": {"Radius": 3}})");
    // The setters take values that no constant has. Blend, render and mesh fall back to 1, 0 and
    // 0, and the shape to et_Radius, but the 3 that the file gives as radius is not passed on.
    odd->SetBlendType(static_cast<ParticleBlendType>(7));
    odd->SetRenderType(static_cast<ParticleRenderType>(-1));
    odd->SetMeshType(static_cast<ParticleMeshType>(4));
    odd->SetEmitterType(static_cast<ParticleEmitterType>(3));
    WithEmitters(MakeEntity("odd"), {odd});
    RenderEmitter* target = RenderEmitters().back();
    EXPECT_EQ(1, target->GetEmitterBlendType());
    EXPECT_EQ(0, target->GetEmitterRenderType());
    EXPECT_EQ(0, target->GetEmitterMeshType());
    EXPECT_EQ(ZRV_Engine::et_Radius, target->GetEmitterType());
    // No shape call for an unknown type: the radius stays the renderer's 0.
    EXPECT_FLOAT_EQ(0.0f, target->GetRadius());
}

TEST_F(ParticleFeedTest, ShapeCallsAndBlueprintFollowTheEmitter)
{
    const Handle<ParticleEmitter> e = Emitter(
        "shape.emitter",
        R"("EmitterType": "pet_AABB", "EmitterTypeData": {"AABBData": {"CenterX": 1, "CenterY": 2, "CenterZ": 3, "HalfWidth": 4, "HalfHeight": 5, "HalfDepth": 6}},
           "ParticleDefinition": {"Life": {"Start": 3, "End": 4, "Type": "prt_Single"}, "Color": {"Static": false}})");
    WithEmitters(MakeEntity("fx"), {e});
    RenderEmitter* target = RenderEmitters().at(0);
    // The box floats are the centre followed by the half sizes, so 1 to 6 split into (1, 2, 3) and
    // (4, 5, 6).
    ExpectVector(Vector3(1, 2, 3), target->GetRectCenter(), "centre");
    ExpectVector(Vector3(4, 5, 6), target->GetHalfSize(), "half size");
    const ZRV_Engine::ParticleBluePrint& blueprint = target->GetParticleBluePrint();
    // prt_Single becomes 0 and prt_Range becomes 1 in the renderer.
    EXPECT_EQ(0, blueprint.Life.Type);
    EXPECT_FLOAT_EQ(3.0f, blueprint.Life.Start);
    EXPECT_FLOAT_EQ(4.0f, blueprint.Life.End);
    EXPECT_EQ(1, blueprint.Rotation.Type);
    EXPECT_FLOAT_EQ(6.2831855f, blueprint.Rotation.End.z);
    // Animated is the opposite of Static: the file turns Static off for the colour, while the
    // scale keeps its default and is not animated.
    EXPECT_TRUE(blueprint.Color.Animated);
    EXPECT_FALSE(blueprint.Scale.Animated);
    EXPECT_EQ(0, blueprint.Color.Initial.Type);
    // The renderer's Lifetime range is the End range of the emitter's property, which is a
    // prt_Range by default.
    EXPECT_EQ(1, blueprint.Color.Lifetime.Type);
    EXPECT_EQ(e->GetParticleDef().Color.Interpolate, blueprint.Color.Interpolator);

    ParticleEmitterTypeData line;
    line.LineData = {1, 1, 1, 2, 3, 4};
    e->SetEmitterType(pet_Line);
    e->SetEmitterTypeData(line);
    Frame();
    ExpectVector(Vector3(1, 1, 1), target->GetStartPoint(), "start");
    ExpectVector(Vector3(2, 3, 4), target->GetEndPoint(), "end");
    // Only the type changes here. The radius is read from the first float of the line data still
    // in place, its StartX of 1.
    e->SetEmitterType(pet_Sphere);
    Frame();
    EXPECT_FLOAT_EQ(1.0f, target->GetRadius());
}

// The first frame creates the renderer emitter and ends with no particle, although half a second
// passed. The second frame emits once: 2 particles, and not 2 for each 0.1 that fits into the half
// second.
TEST_F(ParticleFeedTest, ANewRendererEmitterIsAdvancedFromTheNextFrameOn)
{
    const Handle<ParticleEmitter> e = Emitter("late.emitter", R"("NumParticles": 10, "EmissionRate": 0.1, "EmissionAmount": 2)");
    const Handle<Entity> entity = MakeEntity("fx");
    const Handle<CParticleSystem> particles = WithEmitters(entity, {});
    particles->AddEmitter(e, Matrix4());
    Frame(0.5);
    RenderEmitter* target = RenderEmitters().at(0);
    EXPECT_EQ(0u, Live(*target));
    Frame(0.5);
    EXPECT_EQ(2u, Live(*target));
}

TEST_F(ParticleFeedTest, RemovedAndUnloadedEmittersLoseTheirRendererEmitterNextFrame)
{
    const Handle<ParticleEmitter> a = Emitter("a.emitter", ""), b = Emitter("b.emitter", "");
    const Handle<CParticleSystem> particles = WithEmitters(MakeEntity("fx"), {a, b});
    ASSERT_EQ(2u, RenderEmitters().size());
    particles->RemoveEmitter(a);
    Frame();
    ASSERT_EQ(1u, RenderEmitters().size());
    // The command is queued for b before b is unloaded. Neither the renderer emitter nor the
    // waiting command may be left after the frame.
    particles->EmitParticles(b, 5);
    ASSERT_TRUE(Resources::Unload(ResourceType::ParticleEmitter, "b.emitter"));
    Frame();
    EXPECT_TRUE(RenderEmitters().empty());
    EXPECT_EQ(0u, particles->HasCommands());
}

// Both entities hold emitter a, so the removal has to go by entity and not by emitter: the staying
// entity keeps its own renderer emitter of a.
TEST_F(ParticleFeedTest, ADeletedEntityLosesAllItsRendererEmittersAtOnce)
{
    const Handle<ParticleEmitter> a = Emitter("leave_a.emitter", ""), b = Emitter("leave_b.emitter", "");
    const Handle<Entity> leaving = MakeEntity("leaving");
    const Handle<CParticleSystem> particles = WithEmitters(leaving, {a, b});
    const Handle<Entity> staying = MakeEntity("staying");
    WithEmitters(staying, {a});
    ASSERT_EQ(3u, RenderEmitters().size());
    // Leaves a command waiting on the component while its entity is removed.
    particles->EmitAllParticles(2);
    space->RemoveEntity(leaving->GetId());
    Frame();
    const auto left = RenderEmitters();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(staying->GetId(), *static_cast<const UniqueId*>(left[0]->GetUserData()));
}

TEST_F(ParticleFeedTest, BurstOnANonLoopingEmitterRefillsAndKeepsItsLoopFlag)
{
    const Handle<ParticleEmitter> e = Emitter(
        "burst.emitter",
        R"("NumParticles": 6, "Loop": false, "EmissionRate": 1000, "ParticleDefinition": {"Life": {"Start": 0.5, "Type": "prt_Single"}})");
    const Handle<CParticleSystem> particles = WithEmitters(MakeEntity("fx"), {e});
    RenderEmitter* target = RenderEmitters().at(0);
    particles->BurstAllParticles();
    Frame();
    EXPECT_EQ(6u, Live(*target));
    Frame(1.0);
    EXPECT_EQ(0u, Live(*target));
    particles->BurstAllParticles();
    Frame();
    EXPECT_EQ(6u, Live(*target));
    EXPECT_FALSE(target->GetLoop());
    // Dead slots of a non-looping emitter come back after a reset.
    Frame(1.0);
    EXPECT_EQ(0u, Live(*target));
    // Resets first and emits after, so that the 4 new particles find slots that may be used again.
    particles->ResetAllLoops();
    particles->EmitAllParticles(4);
    Frame();
    EXPECT_EQ(4u, Live(*target));
}

// The number fits into an unsigned and is kept by the resource. It is cut down only on the way to
// the renderer, to one less than the capacity of the last and largest tier.
TEST_F(ParticleFeedTest, AnAbsurdParticleCountIsClampedWithAMessageNamingTheEmitter)
{
    const Handle<ParticleEmitter> e = Emitter("huge.emitter", R"("NumParticles": 4000000000)");
    ASSERT_EQ(4000000000u, e->GetNumParticles());
    // Starts after the file is loaded, so the message caught here comes from handing the emitter
    // to the renderer.
    testing::internal::CaptureStdout();
    WithEmitters(MakeEntity("fx"), {e});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("huge.emitter")) << out;
    const unsigned largest = ZRV_CORE::ParticleManager::k_TierCapacities[ZRV_CORE::ParticleManager::k_TierCount - 1];
    EXPECT_EQ(largest - 1, RenderEmitters().at(0)->GetParticleCount());
}

TEST_F(ParticleFeedTest, TheTextureNameOutlivesTheTexture)
{
    const Handle<ParticleEmitter> e = Emitter(
        "tex.emitter", R"("Texture": {"ResourceFile": "resources\\textures\\spark.dds", "ResourceName": "spark"})");
    ASSERT_TRUE(e->GetTexture().IsValid());
    // A copy of the string, since the texture it comes from is destroyed further down.
    const std::string file = e->GetTexture()->GetTextureFile();
    WithEmitters(MakeEntity("fx"), {e});
    RenderEmitter* target = RenderEmitters().at(0);
    EXPECT_EQ(file, target->GetMaterial2D().TextureName);
    // The renderer has not been told yet and still holds its pointer to the name. Reading it after
    // the unload must give the same text, so the characters cannot belong to the texture. The next
    // frame replaces it with an empty name.
    e->SetTexture(Handle<Texture>());
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "spark"));
    EXPECT_EQ(file, target->GetMaterial2D().TextureName);
    Frame();
    EXPECT_STREQ("", target->GetMaterial2D().TextureName);
}

TEST_F(ParticleFeedTest, ShuttingCoreDownRemovesTheRendererEmitters)
{
    const Handle<ParticleEmitter> e = Emitter("end.emitter", "");
    WithEmitters(MakeEntity("fx"), {e});
    ASSERT_EQ(1u, RenderEmitters().size());
    // The fixture's handle is dropped before Core goes down, just as TearDown does it.
    space = Handle<Space>();
    Core::Uninitialize();
    EXPECT_TRUE(RenderEmitters().empty());
    // Core is started again so that TearDown finds something to shut down.
    Core::Initialize();
}

TEST_F(ParticleFeedTest, ASceneKeepsFileEmittersOnlyAndReadsTransformsAsIdentity)
{
    const Handle<ParticleEmitter> file = Emitter("saved.emitter", R"("NumParticles": 9)");
    // Made in memory and never loaded from a file, so a saved scene has nothing to find it by.
    const Handle<ParticleEmitter> runtime(New::Construct<ParticleEmitter>(Core::GetAllocator()),
                                          [](ParticleEmitter* p) { New::Destroy(p); });
    const Handle<Entity> entity = MakeEntity("fx");
    const UniqueId id = entity->GetId();
    Handle<CParticleSystem> particles = entity->AddComponent<CParticleSystem>();
    particles->AddEmitter(runtime, Matrix4());
    particles->AddEmitter(file, Translation(1, 2, 3));
    Frame();
    Object scene(ot_Composition);
    ASSERT_TRUE(Core::SaveScene(scene));
    // The test's own handles are let go before the load puts a new scene in place. The entity is
    // looked up afterwards by the id noted at the start.
    particles = Handle<CParticleSystem>();
    space = Handle<Space>();
    // Covers the load alone: it is the reading side that reports the entry without a usable
    // emitter and names the entity.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Core::LoadScene(scene));
    const std::string out = testing::internal::GetCapturedStdout();
    const Handle<Entity> loaded = Core::GetEntityWithId(id);
    ASSERT_TRUE(loaded.IsValid());
    const Handle<CParticleSystem> read = loaded->GetComponent<CParticleSystem>();
    ASSERT_TRUE(read.IsValid());
    ASSERT_EQ(1u, read->GetEmitters().size());
    EXPECT_EQ("saved.emitter", read->GetEmitters()[0].Emitter->GetResourceName());
    // The entry was added at (1, 2, 3) but comes back at 0, as entry matrices are read as the
    // identity.
    EXPECT_FLOAT_EQ(0.0f, read->GetEmitters()[0].Transform.Elements[3]);
    EXPECT_NE(std::string::npos, out.find("no loadable emitter")) << out;
    EXPECT_NE(std::string::npos, out.find("'fx'")) << out;
}

// The pause is in force while half a second passes, and the emitter still puts out its 3
// particles.
TEST_F(ParticleFeedTest, EmittersKeepAdvancingWhileTheSceneIsPaused)
{
    const Handle<ParticleEmitter> e =
        Emitter("paused.emitter", R"("NumParticles": 10, "EmissionRate": 0.1, "EmissionAmount": 3)");
    WithEmitters(MakeEntity("fx"), {e});
    RenderEmitter* target = RenderEmitters().at(0);
    Core::PauseScene(100.0f);
    Frame(0.5);
    EXPECT_EQ(3u, Live(*target));
    // Ends the pause here, because it is a state of Core and not of this test's objects.
    Core::ResumeScene();
}

// Frames drawn through Core's frame and the renderer, read back, with the camera
// at (0, 0, -5) looking down +z (identity rotation) and the renderer's 45 degree view.
class ParticleFrameTest : public ParticleFeedTest
{
protected:
    void SetUp() override
    {
        ParticleFeedTest::SetUp();
        // White, so that the texture leaves the particle colour unchanged and pixels can be
        // compared with the colour in the file.
        std::string dds, error;
        ASSERT_TRUE(AssetGenerator::WriteDds(AssetGenerator::SolidImage(4, 4, 0xFFFFFFFFu), AssetGenerator::DdsOptions(),
                                             dds, error))
            << error;
        root->Write("textures/white.dds", dds);
        const Handle<Entity> camera = MakeEntity("Camera");
        camera->GetComponent<CTransform>()->SetPosition(k_Eye);
        camera->AddComponent<CCamera>();
    }

    // Orange billboards of side 0.2 that never move (animated from a value to itself), in the
    // box centred 0.5 above the entity.
    Handle<ParticleEmitter> Box(const std::string& name, const std::string& members)
    {
        return Emitter(name, BoxMembers(members));
    }
    // Begins with a comma right after the given members, so these must not be empty. It is kept
    // apart from Box so that a test can rewrite an emitter file with the same box.
    static std::string BoxMembers(const std::string& members)
    {
        return members + R"(, "Texture": {"ResourceFile": "resources\\textures\\white.dds", "ResourceName": "white"},
            "BlendType": "pbt_Alpha", "RenderType": "prt_Color", "MeshType": "pmt_TextureBillboard",
            "EmitterType": "pet_AABB", "EmitterTypeData": {"AABBData": {"CenterX": 0, "CenterY": 0.5, "CenterZ": 0,
                "HalfWidth": 0.5, "HalfHeight": 0.5, "HalfDepth": 0.5}})";
    }
    // Colour and scale have Static off but the same start and end value, so they go through
    // interpolation without changing. The life is a single value, which makes the moment of death
    // exact.
    static std::string Particles(float life)
    {
        return R"("ParticleDefinition": {"Life": {"Start": )" + std::to_string(life) +
               R"(, "Type": "prt_Single"},
            "Color": {"Initial": {"Start": {"x": 1, "y": 0.5, "z": 0}, "Type": "prt_Single"},
                      "End": {"Start": {"x": 1, "y": 0.5, "z": 0}, "Type": "prt_Single"}, "Static": false},
            "Scale": {"Initial": {"Start": {"x": 0.2, "y": 0.2, "z": 0.2}, "Type": "prt_Single"},
                      "End": {"Start": {"x": 0.2, "y": 0.2, "z": 0.2}, "Type": "prt_Single"}, "Static": false}})";
    }

    // Fills pixels, width and height, which Project and Classify read, so one Draw has to come
    // before them.
    void Draw(double seconds)
    {
        Frame(seconds);
        Api().Render();
        Api().PresentScene();
        ASSERT_TRUE(Rendering::ReadBackBuffer(pixels, width, height));
    }

    struct Rect
    {
        float left, top, right, bottom;
    };
    // The world box projected by hand: view x is world -x, depth is z + 5, rows from the top.
    Rect Project(const Vector3& low, const Vector3& high) const
    {
        const float tanHalf = std::tan(0.7853982f / 2.0f), aspect = float(width) / float(height);
        // Starts inside out, so the first corner sets all four sides.
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (int corner = 0; corner < 8; ++corner)
        {
            // The three bits of the corner number choose low or high for x, y and z: corner 5 is
            // high x, low y, high z.
            const Vector3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
            const float depth = p.z - k_Eye.z;
            // For an image of 64 by 48, the point (1, 0.5, 0) has depth 5, nx of about -0.36 and
            // ny of about 0.24, and so falls near column 20 and row 18: left of the middle and
            // above it. A depth of 0 or less would make no sense here; the boxes used start at
            // 4.5.
            const float nx = -(p.x - k_Eye.x) / (depth * tanHalf * aspect), ny = (p.y - k_Eye.y) / (depth * tanHalf);
            const float px = (nx + 1.0f) * 0.5f * width, py = (1.0f - ny) * 0.5f * height;
            r = {std::min(r.left, px), std::min(r.top, py), std::max(r.right, px), std::max(r.bottom, py)};
        }
        return r;
    }

    struct Count
    {
        unsigned orangeInside = 0, orangeHued = 0, litInside = 0, litOutside = 0;
    };
    // Pixels against the emission box of an entity at the position, widened by half a particle
    // and a pixel of rasterisation.
    Count Classify(const Vector3& entity) const
    {
        // Widened by half a particle's side of 0.2 in x and y. For an entity at (1, -0.25, 0) the
        // box runs from 0.4 to 1.6 in x and from -0.35 to 0.85 in y.
        const Vector3 centre = entity + Vector3(0, 0.5f, 0), half(0.5f + 0.1f, 0.5f + 0.1f, 0.5f);
        const Rect box = Project(centre - half, centre + half);
        Count c;
        for (unsigned y = 0; y < height; ++y)
        {
            for (unsigned x = 0; x < width; ++x)
            {
                const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
                const bool lit = p[0] + p[1] + p[2] > 0;
                // Pixel x covers x to x + 1, so it counts as inside as soon as any part of it
                // touches the box with its margin of one pixel.
                const bool inside = x + 1.0f >= box.left - 1.0f && x <= box.right + 1.0f && y + 1.0f >= box.top - 1.0f &&
                                    y <= box.bottom + 1.0f;
                if (!inside)
                {
                    c.litOutside += lit ? 1u : 0u;
                    continue;
                }
                c.litInside += lit ? 1u : 0u;
                // Orange: green half of red, no blue; full red where a particle covers the whole pixel.
                const bool hue = std::abs(2 * p[1] - p[0]) < 12 && p[2] < 8;
                // Black passes the hue test as well, so lit is needed here. A dim edge pixel such
                // as (100, 50, 0) counts as hued but not for orangeInside, which asks for red
                // above 200.
                c.orangeHued += lit && hue ? 1u : 0u;
                c.orangeInside += hue && p[0] > 200 ? 1u : 0u;
            }
        }
        return c;
    }

    // Used for the camera and for the projection by hand; the two must agree or the expected box
    // shifts.
    static constexpr Vector3 k_Eye = Vector3(0, 0, -5);
    std::vector<std::uint8_t> pixels;
    unsigned width = 0, height = 0;
};

TEST_F(ParticleFrameTest, AnEmitterShowsItsColourInsideItsProjectedBoxAfterASecond)
{
    const Handle<ParticleEmitter> e = Box("box.emitter", R"("NumParticles": 60, "EmissionRate": 0.05, "EmissionAmount": 3, )" +
                                                             Particles(10.0f));
    ASSERT_TRUE(e.IsValid());
    const Handle<Entity> entity = MakeEntity("fx");
    const Vector3 at(1, -0.25f, 0);
    entity->GetComponent<CTransform>()->SetPosition(at);
    WithEmitters(entity, {e});
    // Ten steps of 0.1 make one second, well below the life of 10, so no particle has died when
    // the picture is taken.
    for (int frame = 0; frame < 10; ++frame)
        Draw(0.1);
    Draw(0.0);
    const Count c = Classify(at);
    EXPECT_GT(c.orangeInside, 20u);
    // Every lit pixel in the box has the orange hue, partly covered ones included. The check is on
    // the ratio of the channels, not on brightness.
    EXPECT_EQ(c.litInside, c.orangeHued);
    EXPECT_EQ(0u, c.litOutside);
}

TEST_F(ParticleFrameTest, ANonLoopingEmittersParticlesGoAfterTheirLifeAndComeBackAfterAReset)
{
    const Handle<ParticleEmitter> e = Box(
        "once.emitter", R"("NumParticles": 12, "Loop": false, "EmissionRate": 0.05, "EmissionAmount": 12, )" + Particles(0.5f));
    const Handle<CParticleSystem> particles = WithEmitters(MakeEntity("fx"), {e});
    const Vector3 at;
    // Two frames of 0.1 seconds stay within the life of 0.5, so all that has been emitted is still
    // visible.
    Draw(0.1);
    Draw(0.1);
    Count c = Classify(at);
    EXPECT_GT(c.orangeInside, 10u);
    EXPECT_EQ(0u, c.litOutside);
    // Past their half second of life, over frames that would have refilled a looping emitter.
    for (int frame = 0; frame < 10; ++frame)
        Draw(0.1);
    c = Classify(at);
    EXPECT_EQ(0u, c.litInside);
    EXPECT_EQ(0u, c.litOutside);

    // Without the reset the picture would stay black, since a non-looping emitter does not use its
    // dead slots again.
    particles->ResetAllLoops();
    Draw(0.1);
    Draw(0.1);
    c = Classify(at);
    EXPECT_GT(c.orangeInside, 10u);
    EXPECT_EQ(0u, c.litOutside);
}

// Static values (the default for colour and scale) are drawn from their initial range at
// each birth: the very first frame shows the file's colour, and a reloaded file's
// colour reaches the particles born after it.
TEST_F(ParticleFrameTest, AStaticColourShowsFromTheFirstFrameAndFollowsAReload)
{
    // Gives no Static member, so colour and scale keep the default that the test is about; the
    // assertions below make sure of it.
    const auto members = [](const char* colour) {
        return std::string(R"("NumParticles": 40, "EmissionRate": 0.05, "EmissionAmount": 20, )") +
               R"("ParticleDefinition": {"Life": {"Start": 0.3, "Type": "prt_Single"},
                    "Color": {"Initial": {"Start": )" + colour + R"(, "Type": "prt_Single"}},
                    "Scale": {"Initial": {"Start": {"x": 0.2, "y": 0.2, "z": 0.2}, "Type": "prt_Single"}}})";
    };
    const Handle<ParticleEmitter> e = Box("red.emitter", members(R"({"x": 1, "y": 0, "z": 0})"));
    ASSERT_TRUE(e.IsValid());
    ASSERT_TRUE(e->GetParticleDef().Color.Static);
    ASSERT_TRUE(e->GetParticleDef().Scale.Static);
    WithEmitters(MakeEntity("fx"), {e});
    // Splits the lit pixels into those with the given channel alone and all others. The modulo
    // picks the other two: channel 2 leaves 0 and 1.
    const auto count = [&](int channel) {
        unsigned pure = 0, other = 0;
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        {
            const std::uint8_t* p = &pixels[i * 4];
            if (p[0] + p[1] + p[2] == 0)
                continue;
            const bool only = p[channel] > 0 && p[(channel + 1) % 3] < 8 && p[(channel + 2) % 3] < 8;
            (only ? pure : other) += 1;
        }
        return std::make_pair(pure, other);
    };
    Draw(0.1);
    auto [red, notRed] = count(0);
    EXPECT_GT(red, 20u) << "particles born this frame are drawn in the file's colour";
    EXPECT_EQ(notRed, 0u);
    // Keeps the count, life, scale and box and changes just the colour, so any red pixel left
    // after the reload would be an old particle.
    root->Write("emitters/red.emitter", "{\"ParticleEmitter\": {" + BoxMembers(members(R"({"x": 0, "y": 0, "z": 1})")) + "}}");
    ASSERT_TRUE(Resources::Reload(e));
    // Five steps of 0.1 exceed the life of 0.3, so the particles born red are gone and those seen
    // were born after the reload.
    for (int frame = 0; frame < 5; ++frame)
        Draw(0.1);
    auto [blue, notBlue] = count(2);
    EXPECT_GT(blue, 20u);
    EXPECT_EQ(notBlue, 0u) << "every red particle has lived out its 0.3 s";
}
}
