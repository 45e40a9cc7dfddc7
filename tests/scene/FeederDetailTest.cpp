/*
 * Checks what the renderer holds after a frame has run: deformer entries, model flags, light
 * ranges, a spot's projection matrix and the number of renderables of a type. A test builds
 * entities in the fixture's space, calls Frame() so that the scene's state is carried over, and
 * then reads back the renderer's own objects or its static deformer array. The first test stands
 * apart: it runs no frame and reads only the reflection data of registered types.
 */
#include "Core/Core_FileAttr.h"
#include "SceneFixture.h"

namespace Vireo::Test
{
// Components name the header of their source file, systems the source file itself.
TEST_F(FeederTest, RenderFeedTypesNameTheirSourceFile)
{
    const struct
    {
        const char* type;
        const char* file;
    } cases[] = {
        {"CPointLight", "..\\..\\..\\..\\src\\Core\\Core_CPointLight.h"},
        {"SRendering", "..\\..\\..\\..\\src\\Core\\Core_SRendering.cpp"},
        {"SModelDeformer", "..\\..\\..\\..\\src\\Core\\Core_SModelDeformer.cpp"},
        {"SCamera", "..\\..\\..\\..\\src\\Core\\Core_SCamera.cpp"},
        {"SLighting", "..\\..\\..\\..\\src\\Core\\Core_SLighting.cpp"},
        {"CSprite", "..\\..\\..\\..\\src\\Core\\Core_CSprite.h"},
        {"SSpriteRendering", "..\\..\\..\\..\\src\\Core\\Core_SSpriteRendering.cpp"},
        {"CText", "..\\..\\..\\..\\src\\Core\\Core_CText.h"},
        {"STextRendering", "..\\..\\..\\..\\src\\Core\\Core_STextRendering.cpp"},
        {"CSkyBox", "..\\..\\..\\..\\src\\Core\\Core_CSkyBox.h"},
        {"SSkyBoxRendering", "..\\..\\..\\..\\src\\Core\\Core_SSkyBoxRendering.cpp"},
    };
    for (const auto& c : cases)
    {
        const Handle<Type> type = Reflection::GetType(c.type);
        // Both validity checks are ASSERTs because the line after each one dereferences the
        // handle. The streamed type name tells which row of the table failed.
        ASSERT_TRUE(type.IsValid()) << c.type;
        const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
        ASSERT_TRUE(file.IsValid()) << c.type;
        EXPECT_EQ(c.file, file->GetFile()) << c.type;
    }
}

TEST_F(FeederTest, ADeformerTakesTheTransformItsEntityHasNowNotOnlyOnAdmission)
{
    ZRV_Engine::VertexManipulationData* array = ZRV_Engine::RenderModel3D::GetDeformerArray();
    // AddEntity is called directly because MakeEntity would bring a transform along, and this
    // entity must start without one.
    Handle<Entity> bare = space->AddEntity("bare", UniqueId::Generate());
    Add<CModelDeformer>(bare, Vector3(1, 2, 3), 0.5f);
    Frame();
    Frame();
    ExpectNear(Vector3(1, 2, 3), array[0].Position, "offset alone");
    Handle<CTransform> transform = Add<CTransform>(bare);
    transform->SetPosition(Vector3(10, 20, 30));
    // The deformer has already been fed without a transform, so a transform looked up once on
    // admission would still give (1, 2, 3). The sum per axis is 10 + 1, 20 + 2 and 30 + 3.
    Frame();
    ExpectNear(Vector3(11, 22, 33), array[0].Position, "offset plus the new transform");
    EXPECT_EQ(0.5f, array[0].Strength);
}

// A component's Enabled flag is not consulted by any feeder; only CModel's Visible hides a model.
TEST_F(FeederTest, DisabledComponentsAreStillFedAndVisibleOnlySwitchesTheFlag)
{
    Handle<Entity> modelEntity = MakeEntity(space, "model");
    Handle<CModel> model = Add<CModel>(modelEntity);
    model->Enabled = false;
    Handle<Entity> lightEntity = MakeEntity(space, "light");
    Add<CPointLight>(lightEntity, 3.0f)->Enabled = false;
    Handle<Entity> cameraEntity = MakeEntity(space, "camera");
    Add<CCamera>(cameraEntity)->Enabled = false;
    TransformOf(cameraEntity)->SetPosition(Vector3(4, 5, 6));
    Handle<Entity> deformerEntity = MakeEntity(space, "deformer");
    Add<CModelDeformer>(deformerEntity, Vector3(1, 2, 3), -2.0f)->Enabled = false;
    Frame();
    Frame();
    auto models = Renderables<ZRV_Engine::RenderModel3D>(ZRV_Engine::rt_Model3D);
    ASSERT_EQ(1u, models.size());
    EXPECT_TRUE(models[0]->GetVisible());
    const auto lights = Renderables<ZRV_Engine::RenderPointLight>(ZRV_Engine::rt_PointLight);
    ASSERT_EQ(1u, lights.size());
    EXPECT_FLOAT_EQ(3.0f, lights[0]->GetRadiusRange());
    ExpectNear(Vector3(4, 5, 6), Api().CameraAPI.GetPosition(), "camera");
    const ZRV_Engine::VertexManipulationData* array = ZRV_Engine::RenderModel3D::GetDeformerArray();
    ExpectNear(Vector3(1, 2, 3), array[0].Position, "deformer");
    EXPECT_EQ(-2.0f, array[0].Strength);

    model->Visible = false;
    Frame();
    // The list is fetched again to show that hiding keeps the renderable: there is still one
    // model, with its flag turned off.
    models = Renderables<ZRV_Engine::RenderModel3D>(ZRV_Engine::rt_Model3D);
    ASSERT_EQ(1u, models.size());
    EXPECT_FALSE(models[0]->GetVisible());
}

// A right-handed perspective of the outer angle as vertical field of view,
// aspect 1, near 0.1 and far Range, depth 0 to 1: 1/tan(30°) = 1.7320508,
// far/(near - far) = 20/-19.9 and near·far/(near - far) = 2/-19.9.
TEST_F(FeederTest, AShadowCastingSpotProjectsOverItsOuterAngleOutToItsRange)
{
    Handle<Entity> entity = MakeEntity(space, "spot");
    // The angles are 45° inner and 60° outer. Half of the outer one is the 30° behind the expected
    // 1.7320508; the inner one would give 1/tan(22.5°), about 2.414.
    Add<CSpotLight>(entity, Vector3(0, 0, -1), 1.0f, 0.7853982f, 1.0471976f, 20.0f, Vector3(1, 1, 1), 1.0f, true);
    // Were the scale applied to the range, as it is for point lights, 20 would become 60. The
    // range and the far plane must both stay at 20.
    TransformOf(entity)->SetScale(Vector3(3, 3, 3));
    Frame();
    const auto spots = Renderables<ZRV_Engine::RenderSpotLight>(ZRV_Engine::rt_SpotLight);
    ASSERT_EQ(1u, spots.size());
    EXPECT_FLOAT_EQ(20.0f, spots[0]->GetRadiusRange());
    const ZRV_Math::Matrix4 projection = spots[0]->GetLightProjectionMatrix();
    EXPECT_NEAR(1.7320508f, projection.Elements[0], 1e-5f);
    EXPECT_NEAR(1.7320508f, projection.Elements[5], 1e-5f);
    // The matrix is stored row by row, so 10 and 11 are the depth terms and 14 makes w equal to
    // -z. At z = -0.1 the depth comes to 0; at z = -20 it is 20 / 20 = 1.
    EXPECT_NEAR(20.0f / -19.9f, projection.Elements[10], 1e-5f);
    EXPECT_NEAR(2.0f / -19.9f, projection.Elements[11], 1e-5f);
    EXPECT_EQ(-1.0f, projection.Elements[14]);
}
}

namespace Vireo::Test
{
// A tuple stays while its entity lives, whatever component goes; the light's
// renderable must still go with the entity once its light was taken off.
TEST_F(FeederTest, ALightTakenOffItsEntityLosesItsRenderableWithTheEntity)
{
    const struct
    {
        ZRV_Engine::RenderableType type;
        // Lambdas without captures convert to this plain function pointer. Each one widens its
        // handle to CLight, so the loop can take any kind off through the same call.
        Handle<CLight> (*add)(const Handle<Entity>&);
    } kinds[] = {
        {ZRV_Engine::rt_PointLight, [](const Handle<Entity>& e) { return Handle<CLight>(Add<CPointLight>(e)); }},
        {ZRV_Engine::rt_PointEdgeLight, [](const Handle<Entity>& e) { return Handle<CLight>(Add<CEdgeLight>(e)); }},
        {ZRV_Engine::rt_SpotLight, [](const Handle<Entity>& e) { return Handle<CLight>(Add<CSpotLight>(e)); }},
        {ZRV_Engine::rt_DirectionalLight,
         [](const Handle<Entity>& e) { return Handle<CLight>(Add<CDirectionalLight>(e)); }},
    };
    for (const auto& kind : kinds)
    {
        // The keeper is a second light of the same kind that must survive the other's removal. The
        // count goes from 2 to 1 to 0, so a removal that took the wrong number of renderables
        // would show.
        Handle<Entity> keeper = MakeEntity(space, "keeper");
        kind.add(keeper);
        Handle<Entity> entity = MakeEntity(space, "light");
        const Handle<CLight> light = kind.add(entity);
        Frame();
        ASSERT_EQ(2u, Renderables<ZRV_Engine::Renderable>(kind.type).size()) << kind.type;
        ASSERT_TRUE(entity->i_RemoveComponent(light.Get()));
        // This frame runs while the entity lives without its light. The removal that follows
        // therefore has to find the renderable without asking the component for its kind.
        Frame();
        space->RemoveEntity(entity->GetId());
        Frame();
        EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(kind.type).size()) << kind.type;
        space->RemoveEntity(keeper->GetId());
        Frame();
        EXPECT_TRUE(Renderables<ZRV_Engine::Renderable>(kind.type).empty()) << kind.type;
    }
}

// A component of the base class itself, added in code as any other component:
// it matches none of the four kinds, so adding and removing it make and take no
// light of any type.
TEST_F(FeederTest, ALightOfTheBaseClassItselfAddsAndRemovesNoRenderable)
{
    const ZRV_Engine::RenderableType kinds[] = {ZRV_Engine::rt_DirectionalLight, ZRV_Engine::rt_PointLight,
                                                ZRV_Engine::rt_PointEdgeLight, ZRV_Engine::rt_SpotLight};
    // The keeper makes the expected counts uneven, 1 for point lights and 0 for the other three. A
    // base class light that was taken for a point light would raise the count to 2, and its
    // removal must not take the keeper's.
    Handle<Entity> keeper = MakeEntity(space, "keeper");
    Add<CPointLight>(keeper);
    Handle<Entity> entity = MakeEntity(space, "bare");
    const Handle<CLight> bare = Add<CLight>(entity, Vector3(0.5f, 0.25f, 1.0f), 3.0f);
    ASSERT_TRUE(bare.IsValid());
    EXPECT_EQ("CLight", bare->GetType()->GetName());
    EXPECT_EQ(3.0f, bare->Intensity);
    Frame();
    for (const ZRV_Engine::RenderableType type : kinds)
        EXPECT_EQ(type == ZRV_Engine::rt_PointLight ? 1u : 0u, Renderables<ZRV_Engine::Renderable>(type).size()) << type;
    space->RemoveEntity(entity->GetId());
    Frame();
    // The same counts as before the removal: the entity had no renderable, so nothing may go with
    // it.
    for (const ZRV_Engine::RenderableType type : kinds)
        EXPECT_EQ(type == ZRV_Engine::rt_PointLight ? 1u : 0u, Renderables<ZRV_Engine::Renderable>(type).size()) << type;
}
}
