/*
 * Tests how scene components reach the renderer and how their state survives saving. Most tests
 * add components to entities in the fixture's space, run Frame() and compare the renderer's
 * lights, models, camera or deformer array with written-out values; others use a CModel or
 * CAnimationController on its own, without an entity. Resources are loaded from files under the
 * fixture's root and are found again by name when a scene or a component is read back. The
 * deformer array and several light settings are static in the renderer, so they are shared between
 * spaces and outlast a scene. Steps within a test build on each other, so their order matters.
 */
#include "SceneFixture.h"

namespace Vireo::Test
{
TEST_F(FeederTest, EachLightKindGetsItsRenderableTypeAndCLightItselfNone)
{
    const struct
    {
        ZRV_Engine::RenderableType type;
        void (*add)(const Handle<Entity>&);
    } kinds[] = {
        {ZRV_Engine::rt_PointLight, [](const Handle<Entity>& e) { Add<CPointLight>(e); }},
        {ZRV_Engine::rt_PointEdgeLight, [](const Handle<Entity>& e) { Add<CEdgeLight>(e); }},
        {ZRV_Engine::rt_SpotLight, [](const Handle<Entity>& e) { Add<CSpotLight>(e); }},
        {ZRV_Engine::rt_DirectionalLight, [](const Handle<Entity>& e) { Add<CDirectionalLight>(e); }},
    };
    // All four lights enter in the same frame. A kind that produced another's renderable would
    // then show twice, as a 0 for its own type and a 2 for the other.
    for (const auto& kind : kinds)
        kind.add(MakeEntity(space, "light"));
    Frame();
    for (const auto& kind : kinds)
        EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(kind.type).size()) << kind.type;
}

// The range is multiplied by the largest scale component compared with its sign, not by magnitude.
// With a range of 2, a scale of (1, 3, 0.5) gives 6, and (-4, 1, 1) gives 2 * 1 = 2 and not 8.
TEST_F(FeederTest, PointAndEdgeRangesScaleBySignedLargestComponent)
{
    const struct
    {
        Vector3 scale;
        float range;
    } cases[] = {{{1, 3, 0.5f}, 6.0f}, {{-4, 1, 1}, 2.0f}, {{2, 5, 3}, 10.0f}};
    for (const auto& c : cases)
    {
        Handle<Entity> point = MakeEntity(space, "point");
        // A colour component above 1 and a negative strength are chosen on purpose: both must
        // arrive as they were given, without clamping.
        Add<CPointLight>(point, 2.0f, Vector3(0.5f, 0.25f, 2.0f), -3.0f);
        TransformOf(point)->SetScale(c.scale);
        TransformOf(point)->SetPosition(Vector3(1, 2, 3));
        Handle<Entity> edge = MakeEntity(space, "edge");
        Add<CEdgeLight>(edge, 2.0f, Vector3(0.5f, 0.25f, 2.0f), -3.0f);
        TransformOf(edge)->SetScale(c.scale);
        TransformOf(edge)->SetPosition(Vector3(1, 2, 3));
        Frame();
        Frame();
        // Edge lights are read through RenderPointLight as well; only the renderable type tells
        // the two kinds apart.
        for (auto type : {ZRV_Engine::rt_PointLight, ZRV_Engine::rt_PointEdgeLight})
        {
            const auto lights = Renderables<ZRV_Engine::RenderPointLight>(type);
            ASSERT_EQ(1u, lights.size());
            EXPECT_FLOAT_EQ(c.range, lights[0]->GetRadiusRange());
            ExpectNear(Vector3(1, 2, 3), lights[0]->GetPosition(), "position");
            ExpectNear(Vector3(0.5f, 0.25f, 2.0f), lights[0]->GetColor(), "colour unclamped");
            EXPECT_EQ(-3.0f, lights[0]->GetStrength());
        }
        // Both entities go before the next case, since the checks above expect exactly one light
        // of each type.
        space->RemoveEntity(point->GetId());
        space->RemoveEntity(edge->GetId());
        Frame();
        EXPECT_TRUE(Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_PointLight).empty());
        EXPECT_TRUE(Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_PointEdgeLight).empty());
    }
}

TEST_F(FeederTest, SpotAnglesAndRangePassUnchangedAndTheConeTurnsWithItsParent)
{
    Handle<Entity> parent = MakeEntity(space, "parent");
    // A quarter turn about y: -z turns to -x.
    TransformOf(parent)->SetRotation(Quaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0));
    // A scale of 10 would turn the spot's range of 5 into 50 if it were applied. The spot inherits
    // only the turn from its parent.
    TransformOf(parent)->SetScale(Vector3(10, 10, 10));
    Handle<Entity> spotEntity = MakeEntity(space, "spot");
    // The inner angle is larger than the outer one, and neither is reordered or converted. The
    // getters with Cos in their names return 1.2 and 0.4 as given, although the cosine of 1.2 is
    // about 0.36.
    Add<CSpotLight>(spotEntity, Vector3(0, 0, -1), 9.0f, 1.2f, 0.4f, 5.0f, Vector3(1, 1, 1), 1.0f, true);
    TransformOf(spotEntity)->SetParent(TransformOf(parent));
    Handle<Entity> sunEntity = MakeEntity(space, "sun");
    // The length of 2 is there to show whether the direction gets normalised on the way: the
    // quarter turn must give (-2, 0, 0) and not (-1, 0, 0).
    Add<CDirectionalLight>(sunEntity, Vector3(0, 0, -2));
    TransformOf(sunEntity)->SetParent(TransformOf(parent));
    TransformOf(sunEntity)->SetPosition(Vector3(5, 5, 5));
    Frame();
    Frame();
    const auto spots = Renderables<ZRV_Engine::RenderSpotLight>(ZRV_Engine::rt_SpotLight);
    ASSERT_EQ(1u, spots.size());
    EXPECT_FLOAT_EQ(1.2f, spots[0]->GetCosInnerAngle());
    EXPECT_FLOAT_EQ(0.4f, spots[0]->GetCosOuterAngle());
    EXPECT_FLOAT_EQ(5.0f, spots[0]->GetRadiusRange());
    EXPECT_TRUE(spots[0]->GetShadowCaster());
    ExpectNear(Vector3(-1, 0, 0), spots[0]->GetLightDirection(), "spot axis");
    const auto suns = Renderables<ZRV_Engine::RenderDirectionalLight>(ZRV_Engine::rt_DirectionalLight);
    ASSERT_EQ(1u, suns.size());
    // Turned, not normalised; position and scale play no part.
    ExpectNear(Vector3(-2, 0, 0), suns[0]->GetLightDirection(), "sun direction");
}

TEST_F(FeederTest, AnEntityOfTheSameIdInAnotherSpaceGetsItsOwnRenderableAndLosesIt)
{
    // Both entities carry this id, so the id alone cannot tell their renderables apart. The space
    // has to count as well, or the second entity would find the first one's light and model
    // already there.
    const UniqueId shared = UniqueId::Generate();
    Handle<Space> other = Core::AddSpace("Menu", UniqueId::Generate());
    for (const Handle<Space>& in : {space, other})
    {
        Handle<Entity> entity = MakeEntity(in, "twin", shared);
        Add<CPointLight>(entity);
        Add<CModel>(entity);
    }
    Frame();
    EXPECT_EQ(2u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_PointLight).size());
    EXPECT_EQ(2u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_Model3D).size());
    Core::RemoveSpace(other->GetId());
    // The test drops its own handle too, so that it does not hold on to the removed space while
    // the next frames run.
    other = Handle<Space>();
    Frame();
    Frame();
    // One light and one model are left. A removal that went by entity id alone would have taken
    // both twins' renderables or mixed them up.
    EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_PointLight).size());
    EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_Model3D).size());
}

TEST_F(FeederTest, CameraTakesLookAndUpFromTheTransformAndTheLastCameraWins)
{
    const struct
    {
        Quaternion rotation;
        // The quaternion's real part stands first. The first case is no rotation and looks along
        // +z; the second is a half turn about y, which flips the look to -z and leaves up at +y.
        Vector3 look, up;
    } cases[] = {{Quaternion(1, 0, 0, 0), {0, 0, 1}, {0, 1, 0}}, {Quaternion(0, 0, 1, 0), {0, 0, -1}, {0, 1, 0}}};
    for (const auto& c : cases)
    {
        Handle<Entity> camera = MakeEntity(space, "camera");
        Add<CCamera>(camera);
        TransformOf(camera)->SetRotation(c.rotation);
        TransformOf(camera)->SetPosition(Vector3(1, 2, 3));
        Frame();
        Frame();
        ExpectNear(c.look, Api().CameraAPI.GetLookAt(), "look");
        ExpectNear(c.up, Api().CameraAPI.GetUp(), "up");
        ExpectNear(Vector3(1, 2, 3), Api().CameraAPI.GetPosition(), "position");
        // The camera must go before the next case, because with several cameras the one stored
        // last decides the view.
        space->RemoveEntity(camera->GetId());
        Frame();
    }
    // None left: the camera stays where it was put.
    Frame();
    ExpectNear(Vector3(1, 2, 3), Api().CameraAPI.GetPosition(), "kept");

    Handle<Entity> parent = MakeEntity(space, "rig");
    TransformOf(parent)->SetPosition(Vector3(10, 0, 0));
    Handle<Entity> first = MakeEntity(space, "first");
    Add<CCamera>(first);
    Handle<Entity> last = MakeEntity(space, "last");
    Add<CCamera>(last);
    // The parent stands at (10, 0, 0) and the camera at (0, 1, 0) within it, which gives (10, 1,
    // 0) in the world. The other camera is never moved, so this position can only come from the
    // last one.
    TransformOf(last)->SetParent(TransformOf(parent));
    TransformOf(last)->SetPosition(Vector3(0, 1, 0));
    Frame();
    Frame();
    ExpectNear(Vector3(10, 1, 0), Api().CameraAPI.GetPosition(), "parented, stored last");
}

// The model's own material keys decide how many records are made and in which order. Entries of
// the component are matched to them by key, and a key without a match gets magenta.
TEST_F(FeederTest, ModelMaterialsFallBackToMagentaAndPhongMapsToDefaultNames)
{
    const Handle<Model> three = Resources::Load<Model>("three.zrv", "three", false, UniqueId::Generate());
    ASSERT_TRUE(three.IsValid());
    Handle<Entity> entity = MakeEntity(space, "model");
    Handle<CModel> model = Add<CModel>(entity, three);
    PhongMaterial red(Vector3(1, 0, 0));
    red.SetOpacity(0.5f);
    ASSERT_TRUE(model->AddMaterial(red, "a"));
    ASSERT_TRUE(model->AddMaterial(PhongMaterial(Vector3(0, 1, 0)), "b"));
    // Neither of these keys belongs to the model, so no record is made for them. The face
    // separation is still taken from a mesh effects material, and the later 0.75 wins over 0.25.
    ASSERT_TRUE(model->AddMaterial(MeshEffectsMaterial(0.25f), "unused"));
    ASSERT_TRUE(model->AddMaterial(MeshEffectsMaterial(0.75f), "later"));
    Frame();
    Frame();
    const auto models = Renderables<ZRV_Engine::RenderModel3D>(ZRV_Engine::rt_Model3D);
    ASSERT_EQ(1u, models.size());
    const auto& records = models[0]->GetMaterialData();
    // Three records, though the component lists four materials: two match the keys a and b, and
    // the third record is the fallback.
    ASSERT_EQ(3u, records.size());
    ExpectNear(Vector3(1, 0, 0), records[0]->Diffuse, "a");
    EXPECT_EQ(0.5f, records[0]->Opacity);
    ExpectNear(Vector3(0, 1, 0), records[1]->Diffuse, "b");
    ExpectNear(Vector3(1, 0, 1), records[2]->Diffuse, "c magenta");
    // No texture was set on the materials, so every record, the magenta one included, must name
    // the default maps.
    for (const auto* record : records)
    {
        EXPECT_EQ(".\\resources\\textures\\default\\DefaultModelTexture.DDS", record->DiffuseMap);
        EXPECT_EQ(".\\resources\\textures\\default\\DefaultNormalMap.DDS", record->NormalMap);
        EXPECT_EQ(".\\resources\\textures\\default\\DefaultRoughnessMap.DDS", record->RoughnessMap);
        EXPECT_EQ(".\\resources\\textures\\default\\DefaultMetallicMap.DDS", record->MetallicMap);
        EXPECT_EQ(".\\resources\\textures\\default\\DefaultEmessiveMap.DDS", record->EmissiveMap);
    }
    EXPECT_EQ(0.75f, models[0]->GetFaceSeperation());
    EXPECT_EQ("resources\\models\\three.zrv", std::string(models[0]->GetModelName()));

    // Switches follow the component; an invalid model passes the empty name.
    model->Visible = false;
    model->MaterializerID = 4;
    model->SetModel(Handle<Model>());
    // The renderable pointer fetched earlier is used again below. The changed model is written
    // into the same renderable and no new one is made for it.
    Frame();
    EXPECT_FALSE(models[0]->GetVisible());
    EXPECT_EQ(4, models[0]->GetMaterializerID());
    EXPECT_EQ("", std::string(models[0]->GetModelName()));
}

TEST_F(FeederTest, AnimatedOrStaticIsFixedOnAdmissionAndRemovalUsesThatKind)
{
    // The controller is in place before the first frame, so this entity is admitted as animated.
    // The other one is admitted as static.
    Handle<Entity> animated = MakeEntity(space, "animated");
    Add<CModel>(animated);
    Handle<CAnimationController> controller = Add<CAnimationController>(animated);
    Handle<Entity> plain = MakeEntity(space, "plain");
    Add<CModel>(plain);
    Frame();
    EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_AnimationModel).size());
    EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_Model3D).size());
    // A controller added later does not turn the static model into an animated one.
    Add<CAnimationController>(plain);
    Frame();
    EXPECT_EQ(1u, Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_Model3D).size());
    const auto all = Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_AnimationModel);
    ASSERT_EQ(1u, all.size());
    ASSERT_NE(nullptr, all[0]->GetUserData());
    // The renderable's user data points to the id of the entity it was made for. This ties the
    // animated renderable to the right entity, which a count alone would not.
    EXPECT_EQ(animated->GetId(), *static_cast<const UniqueId*>(all[0]->GetUserData()));
    space->RemoveEntity(animated->GetId());
    // This entity now has a controller, but its renderable is a static one. Choosing the kind anew
    // at removal would search among the animated models and leave the static one behind.
    space->RemoveEntity(plain->GetId());
    Frame();
    EXPECT_TRUE(Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_AnimationModel).empty());
    EXPECT_TRUE(Renderables<ZRV_Engine::Renderable>(ZRV_Engine::rt_Model3D).empty());
}

// Between fixed steps a rigid body is drawn part of the way from its pose at
// the frame's start to the pose the physics step left; a model without a body
// is drawn where its transform is.
TEST_F(FeederTest, RigidBodiesAreDrawnBetweenTheirLastTwoPhysicsStates)
{
    Handle<Entity> body = MakeEntity(space, "body");
    Add<CModel>(body);
    Add<CRigidBody>(body, rbt_Dynamic);
    body->GetComponent<CTransform>()->SetPosition(4, 10, 0);
    Handle<Entity> plain = MakeEntity(space, "plain");
    Add<CModel>(plain);
    // Both entities start at the same height of 10, so any difference in the drawn height comes
    // from the body.
    plain->GetComponent<CTransform>()->SetPosition(-4, 10, 0);
    Frame();
    const auto models = Renderables<ZRV_Engine::RenderModel3D>(ZRV_Engine::rt_Model3D);
    ASSERT_EQ(2u, models.size());
    // Models are looked up by the entity id in their user data, so the test does not depend on the
    // order of the list. The cast on the last return gives both returns the same type, which the
    // lambda's deduced return type needs.
    auto byEntity = [&](const Handle<Entity>& entity) {
        for (ZRV_Engine::RenderModel3D* model : models)
        {
            if (*static_cast<const UniqueId*>(model->GetUserData()) == entity->GetId())
                return model;
        }
        return static_cast<ZRV_Engine::RenderModel3D*>(nullptr);
    };
    ZRV_Engine::RenderModel3D* bodyModel = byEntity(body);
    ZRV_Engine::RenderModel3D* plainModel = byEntity(plain);
    ASSERT_NE(nullptr, bodyModel);
    ASSERT_NE(nullptr, plainModel);

    // One and a half fixed steps: one physics step, then half a step left over.
    Frametime::SetManualDeltaTime(1.5 * Frametime::k_FixedDeltaTime);
    Frame();
    // The midpoint expected below holds only for a factor of one half, so that factor is checked
    // first.
    ASSERT_NEAR(0.5f, Frametime::GetTemporalInterpolantF(), 1e-4f);
    const float fallen = body->GetComponent<CTransform>()->GetPosition().y;
    // If the body had not moved, start, end and midpoint would all be 10 and the check on the
    // drawn height would prove nothing.
    ASSERT_LT(fallen, 10.0f);
    const ZRV_Math::Matrix4& drawn = bodyModel->GetWorldMatrix();
    EXPECT_NEAR(4.0f, drawn.Elements[3], 1e-4f);
    // Elements 3 and 7 hold the x and y of the translation. A body that fell from 10 to 9.99 has
    // to be drawn at 9.995, while its transform already stands at 9.99.
    EXPECT_NEAR(0.5f * (10.0f + fallen), drawn.Elements[7], 1e-5f);
    EXPECT_NEAR(10.0f, plainModel->GetWorldMatrix().Elements[7], 1e-5f);
}

TEST_F(FeederTest, ClipRangeComesFromTheRendererAndTheClockStopsWhilePaused)
{
    const Handle<Animation> clip = Resources::Load<Animation>("chain.zrv", "chain", false, UniqueId::Generate());
    ASSERT_TRUE(clip.IsValid());
    EXPECT_TRUE(clip->IsLoaded());
    EXPECT_EQ(0.0f, clip->GetStartPosition());
    EXPECT_EQ(2.0f, clip->GetEndPosition());
    const Animation absent("resources\\animations\\absent.zrv");
    EXPECT_FALSE(absent.IsLoaded());
    // The question is put twice on purpose: the first answer must not change the second. A clip
    // that is not loaded reports -1 for both ends of its range.
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_EQ(-1.0f, absent.GetStartPosition());
    EXPECT_EQ(-1.0f, absent.GetEndPosition());

    Handle<Entity> entity = MakeEntity(space, "walker");
    Add<CModel>(entity);
    Handle<CAnimationController> controller = Add<CAnimationController>(entity);
    Frame();
    ASSERT_TRUE(controller->AddAnimation(clip));
    // Adding the same clip a second time is refused and reported by the return value.
    EXPECT_FALSE(controller->AddAnimation(clip));
    ASSERT_TRUE(controller->Play("chain"));
    // Play sets the loop to the whole clip, here 0 to 2.
    EXPECT_EQ(0.0f, controller->GetLoopStartPosition());
    EXPECT_EQ(2.0f, controller->GetLoopEndPosition());

    // Clamp table against the clip range 0..2.
    const struct
    {
        void (CAnimationController::*set)(float);
        float value;
        float (CAnimationController::*get)() const;
        float expected;
    } clamps[] = {
        {&CAnimationController::SetCurrentPosition, 3.0f, &CAnimationController::GetCurrentPosition, 2.0f},
        {&CAnimationController::SetCurrentPosition, -1.0f, &CAnimationController::GetCurrentPosition, 0.0f},
        {&CAnimationController::SetCurrentPosition, 2.0f, &CAnimationController::GetCurrentPosition, 2.0f},
        {&CAnimationController::SetLoopEndPosition, 1.5f, &CAnimationController::GetLoopEndPosition, 1.5f},
        {&CAnimationController::SetLoopStartPosition, 1.8f, &CAnimationController::GetLoopStartPosition, 1.5f},
        {&CAnimationController::SetLoopStartPosition, -0.5f, &CAnimationController::GetLoopStartPosition, 0.0f},
        {&CAnimationController::SetLoopStartPosition, 1.0f, &CAnimationController::GetLoopStartPosition, 1.0f},
        {&CAnimationController::SetLoopEndPosition, 0.5f, &CAnimationController::GetLoopStartPosition, 0.5f},
        {&CAnimationController::SetLoopEndPosition, 5.0f, &CAnimationController::GetLoopEndPosition, 2.0f},
    };
    for (const auto& c : clamps)
    {
        (controller.Get()->*c.set)(c.value);
        EXPECT_EQ(c.expected, (controller.Get()->*c.get)()) << c.value;
    }

    // Playing again puts the position back to 0, whatever the table left behind, so one frame of a
    // quarter second must end at exactly 0.25.
    ASSERT_TRUE(controller->Play("chain"));
    Frametime::SetManualDeltaTime(0.25);
    Frame();
    EXPECT_FLOAT_EQ(0.25f, controller->GetCurrentPosition());
    Core::PauseScene(1000.0f);
    // Two frames of 0.25 would bring the position to 0.75 if the clock ran on during the pause.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(0.25f, controller->GetCurrentPosition());
    Core::ResumeScene();
    Frame();
    // Only the one frame after resuming counts, 0.25 + 0.25. The time spent paused is not made up
    // for.
    EXPECT_FLOAT_EQ(0.5f, controller->GetCurrentPosition());

    // An unloaded clip counts as no clip.
    ASSERT_TRUE(Resources::Unload(clip));
    // With the clip loaded, 7 would be cut to 2. Without a range to clamp against, the value is
    // stored as it is, and Play refuses the clip.
    controller->SetCurrentPosition(7.0f);
    EXPECT_EQ(7.0f, controller->GetCurrentPosition());
    EXPECT_FALSE(controller->Play("chain"));
}

TEST_F(FeederTest, SavedControllerComesBackWithItsClipAndState)
{
    const Handle<Animation> clip = Resources::Load<Animation>("chain.zrv", "chain", false, UniqueId::Generate());
    const Handle<Skeleton> skeleton = Resources::Load<Skeleton>("chain.zrv", "bones", false, UniqueId::Generate());
    ASSERT_TRUE(clip.IsValid());
    ASSERT_TRUE(skeleton.IsValid());
    Handle<Entity> entity = MakeEntity(space, "walker");
    Add<CModel>(entity);
    Handle<CAnimationController> controller = Add<CAnimationController>(entity);
    controller->AddAnimation(clip);
    controller->Play("chain");
    // Loop and position are set after Play, which would otherwise reset them to the whole clip and
    // to 0.
    controller->SetLoopEndPosition(1.5f);
    controller->SetLoopStartPosition(0.5f);
    controller->SetCurrentPosition(1.25f);
    controller->Loop = false;
    controller->PlaybackSpeed = -2.0f;
    // Switched off after Play, which turns it on. A stopped controller also keeps its position of
    // 1.25 through the frame that follows.
    controller->Playing = false;
    controller->SetSkeleton(skeleton);
    Frame();

    const Handle<Space> loaded = SaveAndReload();
    ASSERT_TRUE(loaded.IsValid());
    const Handle<Entity> walker = loaded->GetEntity(std::string("walker"));
    ASSERT_TRUE(walker.IsValid());
    const Handle<CAnimationController> back = walker->GetComponent<CAnimationController>();
    ASSERT_TRUE(back.IsValid());
    ASSERT_TRUE(back->GetCurrentAnimation().IsValid());
    // Pointers are compared, not contents: loading has to find the clip and the skeleton that are
    // already registered and must not create others.
    EXPECT_EQ(clip.Get(), back->GetCurrentAnimation().Get());
    EXPECT_EQ(skeleton.Get(), back->GetSkeleton().Get());
    EXPECT_FALSE(back->Playing);
    EXPECT_FALSE(back->Loop);
    EXPECT_EQ(-2.0f, back->PlaybackSpeed);
    // Selecting the clip while loading must not act like Play, which would leave the position at 0
    // and the loop at 0 to 2.
    EXPECT_EQ(1.25f, back->GetCurrentPosition());
    EXPECT_EQ(0.5f, back->GetLoopStartPosition());
    EXPECT_EQ(1.5f, back->GetLoopEndPosition());
}

// Four entries are filled, in the order the deformers are stored. Those beyond the fourth are left
// out until earlier ones go and the rest move up.
TEST_F(FeederTest, DeformersFillTheSharedArrayFromTheFrontOfEachSpace)
{
    ZRV_Engine::VertexManipulationData* array = ZRV_Engine::RenderModel3D::GetDeformerArray();
    std::vector<Handle<Entity>> deformers;
    for (int i = 0; i < 6; ++i)
    {
        Handle<Entity> entity = MakeEntity(space, "deformer");
        // The offset's z and the strength both carry the index, so an entry shows which deformer
        // wrote it. Entry 2, for example, must hold (100, 0, 2) and a strength of 3.
        Add<CModelDeformer>(entity, Vector3(0, 0, static_cast<float>(i)), static_cast<float>(i + 1));
        TransformOf(entity)->SetPosition(Vector3(100, 0, 0));
        deformers.push_back(entity);
    }
    // No transform: the offset is the position.
    Handle<Entity> bare = space->AddEntity("bare", UniqueId::Generate());
    Add<CModelDeformer>(bare, Vector3(7, 8, 9), -1.0f);
    Frame();
    Frame();
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(Vector3(100, 0, static_cast<float>(i)), array[i].Position, "first four");
        EXPECT_EQ(static_cast<float>(i + 1), array[i].Strength);
    }
    // Deformers 2 to 5 go. What remains is 0, 1 and the bare one, which was seventh and had no
    // entry until now.
    for (std::size_t i = 2; i < deformers.size(); ++i)
        space->RemoveEntity(deformers[i]->GetId());
    Frame();
    // The second frame is needed because a removed deformer is still fed in the first frame after
    // its removal.
    Frame();
    ExpectNear(Vector3(100, 0, 0), array[0].Position, "kept 0");
    ExpectNear(Vector3(100, 0, 1), array[1].Position, "kept 1");
    ExpectNear(Vector3(7, 8, 9), array[2].Position, "bare moves up");
    EXPECT_EQ(-1.0f, array[2].Strength);
    // Entry 3 keeps what was written there last.
    ExpectNear(Vector3(100, 0, 3), array[3].Position, "stale");
}

TEST_F(FeederTest, SystemPropertiesReachTheRendererAndSurviveASceneRoundTrip)
{
    const Handle<Class> rendering = KindOf<SRendering>();
    const Handle<Class> lighting = KindOf<SLighting>();
    // These strings must match the registered property names letter for letter,
    // ScrenSpaceRendering_Enable included, or setting them fails.
    for (const char* name : {"Lighting_Enable", "SSAO_Enable", "Bloom_Enable", "GodRay_Enable", "Glow_Enable",
                             "DepthOfField_Enable", "ScrenSpaceRendering_Enable"})
    {
        // Setting false first and true second makes sure the value changes at least once. It also
        // leaves each switch on, which the bloom check after the loop relies on.
        for (bool value : {false, true})
        {
            ASSERT_TRUE(Core::SetSystemProperty(*rendering, name, ValVariant(value))) << name;
            EXPECT_EQ(value, Core::GetSystemProperty(*rendering, name).GetValue<bool>()) << name;
        }
    }
    EXPECT_TRUE(Api().UtilityAPI.GetBloomEnable());
    Core::SetSystemProperty(*rendering, "Bloom_Enable", ValVariant(false));
    EXPECT_FALSE(Api().UtilityAPI.GetBloomEnable());

    const Handle<Class> camera = KindOf<SCamera>();
    ASSERT_TRUE(Core::SetSystemProperty(*camera, "DepthOfFieldStrength", ValVariant(0.3f)));
    EXPECT_EQ(0.3f, Api().CameraAPI.GetDOFStr());
    // Here the value goes the other way: it is set in the renderer and read through the property.
    // That works only if the property asks the renderer and keeps no copy of its own.
    Api().CameraAPI.SetDOFDist(12.0f);
    EXPECT_EQ(12.0f, Core::GetSystemProperty(*camera, "DepthOfFieldDistance").GetValue<float>());

    EXPECT_EQ(16u, Core::GetSystemProperty(*lighting, "SSAO_KernelSize").GetValue<unsigned>());
    EXPECT_EQ(0.75f, Core::GetSystemProperty(*lighting, "Bloom_Threshold").GetValue<float>());
    ZRV_Engine::RenderDirectionalLight::SetGodRayPosition(Vector3(1, 2, 3));
    ExpectNear(Vector3(1, 2, 3), Core::GetSystemProperty(*lighting, "GodRay_Position").GetValue<Vector3>(), "god ray");
    ASSERT_TRUE(Core::SetSystemProperty(*lighting, "FogStartDistance", ValVariant(4.5f)));
    ASSERT_TRUE(Core::SetSystemProperty(*lighting, "AmbientUp", ValVariant(Vector3(0.1f, 0.2f, 0.3f))));

    Object scene;
    ASSERT_TRUE(Core::SaveScene(scene));
    // The renderer's values are overwritten after saving, so the checks pass only if loading
    // really writes the saved ones back. Without this they would pass even if LoadScene did
    // nothing.
    ZRV_Engine::RenderDirectionalLight::SetFogStartDistance(0.0f);
    ZRV_Engine::RenderDirectionalLight::SetAmbientUp(Vector3(0, 0, 0));
    Api().UtilityAPI.SetBloomEnable(true);
    ASSERT_TRUE(Core::LoadScene(scene));
    EXPECT_EQ(4.5f, ZRV_Engine::RenderDirectionalLight::GetFogStartDistance());
    ExpectNear(Vector3(0.1f, 0.2f, 0.3f), ZRV_Engine::RenderDirectionalLight::GetAmbientUp(), "ambient");
    EXPECT_FALSE(Api().UtilityAPI.GetBloomEnable());
    // These settings are static in the renderer and would stay for whatever runs next in the same
    // process, so they are put back to zero.
    ZRV_Engine::RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, 0));
    ZRV_Engine::RenderDirectionalLight::SetFogStartDistance(0.0f);
    ZRV_Engine::RenderDirectionalLight::SetAmbientUp(Vector3(0, 0, 0));
}

TEST_F(FeederTest, DebugRenderingSwitchSetsRenderModeTwoOrZero)
{
    const Handle<Class> lighting = KindOf<SLighting>();
    ASSERT_TRUE(Core::SetSystemProperty(*lighting, "DebugRenderingEnabled", ValVariant(true)));
    EXPECT_TRUE(Core::GetSystemProperty(*lighting, "DebugRenderingEnabled").GetValue<bool>());
    // The property is a bool while the renderer keeps a number: true is stored as mode 2 and false
    // as mode 0.
    EXPECT_EQ(2, DebugMode());
    ASSERT_TRUE(Core::SetSystemProperty(*lighting, "DebugRenderingEnabled", ValVariant(false)));
    EXPECT_EQ(0, DebugMode());
}
}

namespace Vireo::Test
{
TEST_F(FeederTest, DefaultMaterialKeysFollowTheModelOnceEach)
{
    // The key k1 stands twice in the file, so the generated list must have two entries, in the
    // order in which the keys first appear.
    root->Write("models/repeat.zrv", ModelFile({"k1", "k2", "k1"}));
    const Handle<Model> repeat = Resources::Load<Model>("repeat.zrv", "repeat", false, UniqueId::Generate());
    ASSERT_TRUE(repeat.IsValid());
    const Handle<Material> phong = Resources::Get<Material>("default_phong");
    ASSERT_TRUE(phong.IsValid());
    CModel model(repeat);
    ASSERT_TRUE(model.AddMaterial(PhongMaterial(Vector3(0, 0, 1)), "old"));
    // The list is replaced, not extended: the entry "old" is gone afterwards, and each new key
    // holds the default phong material.
    ASSERT_TRUE(model.GenerateDefaultMaterialKeys());
    ASSERT_EQ(2u, model.GetMaterials().size());
    EXPECT_EQ("k1", model.GetMaterials()[0].Key);
    EXPECT_EQ("k2", model.GetMaterials()[1].Key);
    EXPECT_EQ(phong.Get(), model.GetMaterial("k1").Get());
    EXPECT_FALSE(model.GetMaterial("old").IsValid());

    ASSERT_TRUE(Resources::Unload(phong));
    // The keys are made even when the default material is no longer registered; their entries then
    // hold no material. Success therefore means that the model had keys to offer, not that
    // materials were found.
    ASSERT_TRUE(model.GenerateDefaultMaterialKeys());
    ASSERT_EQ(2u, model.GetMaterials().size());
    EXPECT_FALSE(model.GetMaterial("k2").IsValid());

    // An unloaded model counts as none.
    ASSERT_TRUE(Resources::Unload(repeat));
    // On failure the list stays as it was, with its two entries.
    EXPECT_FALSE(model.GenerateDefaultMaterialKeys());
    EXPECT_EQ(2u, model.GetMaterials().size());
    EXPECT_EQ("", model.i_GetModelName());
}

TEST_F(FeederTest, SavedModelKeepsFileResourcesAndDropsRuntimeOnesAndRepeatedKeys)
{
    const Handle<Model> three = Resources::Load<Model>("three.zrv", "three", false, UniqueId::Generate());
    ASSERT_TRUE(three.IsValid());
    Handle<Entity> entity = MakeEntity(space, "model");
    Handle<CModel> model = Add<CModel>(entity, three);
    model->Deformable = true;
    model->MaterializerID = 3;
    ASSERT_TRUE(model->AddMaterial(Resources::Get<Material>("default_phong"), "a"));
    ASSERT_TRUE(model->AddMaterial(PhongMaterial(Vector3(1, 0, 0)), "b"));
    // Made at run time, named but without a file.
    Handle<Model> made(New::Construct<Model>(New::EngineAllocator(), three->View), [](Model* m) { New::Destroy(m); });
    made->i_SetResourceName("made");
    Handle<Entity> runtime = MakeEntity(space, "runtime");
    // A name alone is not enough: a model without a file reads as the empty name, and that is what
    // gets saved. After loading, the component exists but has no model.
    EXPECT_EQ("", Add<CModel>(runtime, made)->i_GetModelName());
    Frame();

    const Handle<Space> loaded = SaveAndReload();
    ASSERT_TRUE(loaded.IsValid());
    const Handle<CModel> back = loaded->GetEntity(std::string("model"))->GetComponent<CModel>();
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(three.Get(), back->GetModel().Get());
    EXPECT_TRUE(back->Deformable);
    EXPECT_EQ(3, back->MaterializerID);
    // Both keys come back, even though the material under b cannot be saved. Keys and materials
    // are kept apart, so a lost material does not cost its entry.
    ASSERT_EQ(2u, back->GetMaterials().size());
    EXPECT_EQ(Resources::Get<Material>("default_phong").Get(), back->GetMaterial("a").Get());
    // A material made at run time is saved as none.
    EXPECT_FALSE(back->GetMaterial("b").IsValid());
    const Handle<CModel> none = loaded->GetEntity(std::string("runtime"))->GetComponent<CModel>();
    ASSERT_TRUE(none.IsValid());
    EXPECT_FALSE(none->GetModel().IsValid());

    // A saved list naming a key twice keeps the first entry.
    MaterialEntry first("a", Resources::Get<Material>("default_phong"));
    MaterialEntry repeated("a", Handle<Material>());
    CModel target;
    target.i_InsertEntry(target.i_GetMaterialList().end(), first);
    // The second insert is dropped and does not overwrite. Had it won, the key would hold the
    // empty handle and the check on its material would fail.
    target.i_InsertEntry(target.i_GetMaterialList().end(), repeated);
    ASSERT_EQ(1u, target.GetMaterials().size());
    EXPECT_TRUE(target.GetMaterial("a").IsValid());

    // The name setter looks the model up among the loaded resources. An unknown name leaves the
    // component without a model, and a known one gives the very same object.
    target.i_SetModelName("no such model");
    EXPECT_FALSE(target.GetModel().IsValid());
    target.i_SetModelName("three");
    EXPECT_EQ(three.Get(), target.GetModel().Get());
}

TEST_F(FeederTest, RemovingAndClearingClipsAndCopyingAController)
{
    const Handle<Animation> walk = Resources::Load<Animation>("chain.zrv", "walk", false, UniqueId::Generate());
    // The file has to be written before the Load on the next line can read it. The other clip
    // reuses the fixture's chain file under a different name.
    root->Write("animations/run.zrv", Bytes(AG::WriteAnimation, AG::TwoBoneChainAnimation()));
    const Handle<Animation> run = Resources::Load<Animation>("run.zrv", "run", false, UniqueId::Generate());
    ASSERT_TRUE(walk.IsValid());
    ASSERT_TRUE(run.IsValid());
    CAnimationController controller;
    ASSERT_TRUE(controller.AddAnimation(walk));
    ASSERT_TRUE(controller.AddAnimation(run));
    ASSERT_TRUE(controller.Play("walk"));
    controller.SetCurrentPosition(1.0f);

    CAnimationController copy(controller);
    EXPECT_EQ(walk.Get(), copy.GetCurrentAnimation().Get());
    EXPECT_EQ(1.0f, copy.GetCurrentPosition());
    // Removing from the copy leaves the original's list whole. The clips are shared between the
    // two controllers, but the lists are not.
    EXPECT_TRUE(copy.RemoveAnimation("run"));
    EXPECT_TRUE(controller.GetAnimation("run").IsValid());

    EXPECT_FALSE(controller.RemoveAnimation("absent"));
    EXPECT_TRUE(controller.RemoveAnimation("run"));
    // Removing a clip that is not the current one does not disturb playback. Removing the current
    // one, as the next line does, stops it and sets position and loop back to 0.
    EXPECT_TRUE(controller.Playing);
    EXPECT_TRUE(controller.RemoveAnimation("walk"));
    EXPECT_FALSE(controller.GetCurrentAnimation().IsValid());
    EXPECT_FALSE(controller.Playing);
    EXPECT_EQ(0.0f, controller.GetCurrentPosition());
    EXPECT_EQ(0.0f, controller.GetLoopEndPosition());

    ASSERT_TRUE(copy.Play("walk"));
    copy.SetCurrentPosition(1.5f);
    // Unlike removing the current clip by name, clearing the list keeps the position: playback
    // stops and the selection is gone, but 1.5 stays.
    copy.ClearAnimations();
    EXPECT_FALSE(copy.GetCurrentAnimation().IsValid());
    EXPECT_FALSE(copy.Playing);
    EXPECT_TRUE(copy.GetAnimations().empty());
    EXPECT_EQ(1.5f, copy.GetCurrentPosition());

    // Writing "Playing" selects nothing and moves nothing.
    copy.Playing = true;
    EXPECT_FALSE(copy.GetCurrentAnimation().IsValid());
    EXPECT_EQ(1.5f, copy.GetCurrentPosition());

    // A clip the renderer does not hold plays with the range -1.
    Animation* loose = New::Construct<Animation>(New::EngineAllocator(), std::string("resources\\animations\\gone.zrv"));
    Handle<Animation> gone(loose, [](Animation* a) { New::Destroy(a); });
    CAnimationController other;
    ASSERT_TRUE(other.AddAnimation(gone));
    // Play accepts this clip, though it refuses one that was unloaded through Resources. Both ends
    // of the range are -1, so the position starts there and a later 0.3 is clamped back to -1.
    ASSERT_TRUE(other.Play(""));
    EXPECT_EQ(-1.0f, other.GetCurrentPosition());
    other.SetCurrentPosition(0.3f);
    EXPECT_EQ(-1.0f, other.GetCurrentPosition());
    // Run-time resources read as "" through the name rule.
    EXPECT_EQ("", other.i_GetCurrentAnimationName());
}

TEST_F(FeederTest, DeformersOfTwoSpacesShareTheEntriesAndADeletedOneCountsItsLastFrame)
{
    ZRV_Engine::VertexManipulationData* array = ZRV_Engine::RenderModel3D::GetDeformerArray();
    Handle<Entity> first = MakeEntity(space, "first");
    Handle<CModelDeformer> firstDeformer = Add<CModelDeformer>(first, Vector3(1, 0, 0), 1.0f);
    Handle<Entity> second = MakeEntity(space, "second");
    Add<CModelDeformer>(second, Vector3(2, 0, 0), 2.0f);
    Frame();
    Frame();
    EXPECT_EQ(1.0f, array[0].Strength);
    // The strength is changed just before the entity is removed. Finding 5 in the array proves
    // that the removed deformer was fed once more, with its current value and not the one from the
    // frame before.
    firstDeformer->Strength = 5.0f;
    space->RemoveEntity(first->GetId());
    Frame();
    EXPECT_EQ(5.0f, array[0].Strength);
    Frame();
    // One frame later the removed deformer is gone and the second one has moved up to entry 0.
    EXPECT_EQ(2.0f, array[0].Strength);

    // Filling starts at entry 0 again for each space, so the spaces overwrite one another and do
    // not share the entries out.
    Handle<Space> other = Core::AddSpace("Other", UniqueId::Generate());
    Handle<Entity> third = MakeEntity(other, "third");
    Add<CModelDeformer>(third, Vector3(3, 0, 0), 3.0f);
    TransformOf(third)->SetPosition(Vector3(0, 4, 0));
    Frame();
    Frame();
    // The space visited last writes entry 0 over the first space's deformer.
    ExpectNear(Vector3(3, 4, 0), array[0].Position, "shared entry");
    EXPECT_EQ(3.0f, array[0].Strength);
}
}

namespace Vireo::Test
{
TEST_F(FeederTest, SavedControllerReadsBackWhateverOrderItsMembersStandIn)
{
    const Handle<Animation> clip = Resources::Load<Animation>("chain.zrv", "chain", false, UniqueId::Generate());
    ASSERT_TRUE(clip.IsValid());
    CAnimationController controller;
    controller.AddAnimation(clip);
    controller.Play("chain");
    controller.SetLoopEndPosition(1.5f);
    controller.SetLoopStartPosition(0.5f);
    controller.SetCurrentPosition(1.25f);
    controller.Playing = false;
    controller.Loop = false;
    // The controller is saved on its own, without an entity or a scene, which lets the test
    // rearrange the saved members before reading them back.
    const Object saved = CAnimationController::Serialize(controller);

    // The nine properties in registration order, after the Component part.
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName());
    const std::vector<std::string> tail = {"PlaybackSpeed",     "Loop",           "Playing",
                                           "CurrentAnimation",  "Skeleton",       "CurrentPosition",
                                           "LoopStartPosition", "LoopEndPosition", "Animations"};
    // The slice on the next line counts back from the end, so a shorter list would put its start
    // before the first element. Only the tail is compared, which leaves out what the Component
    // part contributes.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(tail.size()), names.end()));

    Object reversed(ot_Composition);
    for (auto child = saved.ChildrenEnd(); child != saved.ChildrenBegin();)
    {
        // The end iterator points past the last child, so the step back has to come before the
        // read. This is why the loop has no step of its own.
        --child;
        reversed.AddChild(CStrRef(child->GetName().c_str()), child->GetValue());
    }
    // Reversed, the loop bounds and the position arrive before the current clip; in the saved
    // order the current clip arrives before the list that contains it. Neither order may reset or
    // clamp away 1.25, 0.5 and 1.5.
    for (const Object* form : std::vector<const Object*>{&saved, &reversed})
    {
        CAnimationController back;
        ASSERT_TRUE(CAnimationController::Deserialize(*form, back));
        EXPECT_EQ(clip.Get(), back.GetCurrentAnimation().Get());
        EXPECT_FALSE(back.Playing);
        EXPECT_FALSE(back.Loop);
        EXPECT_EQ(1.25f, back.GetCurrentPosition());
        EXPECT_EQ(0.5f, back.GetLoopStartPosition());
        EXPECT_EQ(1.5f, back.GetLoopEndPosition());
        EXPECT_TRUE(back.GetAnimation("chain").IsValid());
    }

    // Names the registry lacks are dropped.
    CAnimationController none;
    Object form(ot_Composition);
    form.AddChild(CStrRef("Animations"), Object(ot_Array));
    form.AddChild(CStrRef("CurrentAnimation"), Object(CStrRef("absent")));
    // A name that cannot be found is no error: reading succeeds and the controller simply ends up
    // without a current clip.
    ASSERT_TRUE(CAnimationController::Deserialize(form, none));
    EXPECT_FALSE(none.GetCurrentAnimation().IsValid());
    EXPECT_TRUE(none.GetAnimations().empty());
}
}
