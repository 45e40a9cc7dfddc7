// Renderer assets inside a running renderer: views and the animation controller
// finding clips and skeletons by name, picking, and terrain cells.

#include "AssetFiles.h"
#include "RendererFixture.h"

#include "Shapes.h"
#include "TestFixtures.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/ProcessNameEnum.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/QuadTree.h"
#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Engine/RenderModelBillboard.h"
#include "ZRV_Engine/RenderModelTexture.h"
#include "ZRV_Engine/RenderTerrainModel.h"
#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/TextureResource.h"

#include <cmath>
#include <cstring>

namespace RendererTest
{
namespace
{
using ZRV_Engine::ResourceOk;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

// Both the sine and the cosine of 45 degrees, used for the pose halfway through a quarter turn.
const float k_Half = std::sqrt(0.5f);
const std::string k_Fixtures = k_FixtureFolder;

// Checks a matrix by where it sends a point, which keeps the expected values readable as
// positions.
void ExpectMaps(const Matrix4& m, const Vector3& point, const Vector3& expected)
{
    const Vector3 got = m * point;
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
}

// Helpers on top of a running renderer: files are registered first, renderables then refer to them
// by name, and picking looks through the current camera.
class RendererAssetsTest : public RendererFixture
{
protected:
    ZRV_Engine::ResourceAPI& Resources() { return Api().ResourceAPI; }

    // The path doubles as the name, so AddModel can be given the same string. A failed ASSERT
    // leaves only this helper, not the calling test.
    void RegisterFile(const std::string& path)
    {
        ASSERT_EQ(Resources().RegisterModel(path.c_str(), path.c_str()), ResourceOk) << path;
    }

    // T must be the class that belongs to the given type value; the cast is unchecked, and a
    // mismatch would read the object as the wrong class.
    template <class T>
    T* Add(ZRV_Engine::RenderableType type)
    {
        const int handle = Api().ModelAPI.AddRenderable(type);
        return static_cast<T*>(Api().ModelAPI.GetRenderable(type, handle));
    }

    // The name must be registered beforehand. An unknown one leaves the model unnamed, with no
    // mesh to pick.
    ZRV_Engine::RenderModel3D* AddModel(const char* name, const Matrix4& world)
    {
        auto* model = Add<ZRV_Engine::RenderModel3D>(ZRV_Engine::rt_Model3D);
        model->SetModelName(name);
        model->SetWorldMatrix(world);
        return model;
    }

    // Camera at `position` looking along `look`; the view is rebuilt at once.
    void Look(const Vector3& position, const Vector3& look)
    {
        Api().CameraAPI.SetPosition(position);
        Api().CameraAPI.SetLookAt(look);
        Api().CameraAPI.SetUp({0, 1, 0});
        // Run by hand because picking happens without drawing a frame, which would leave the view
        // of the previous camera in use.
        ZRV_CORE::RenderSystem::GetCamera()->Render();
    }

    // Asks for the size through the virtual getters, so a fixture with another screen size still
    // picks at its own centre.
    ZRV_Engine::Renderable* PickCentre() { return Api().UtilityAPI.QueryRenderables(int(Width() / 2), int(Height() / 2)); }
};

TEST_F(RendererAssetsTest, SkeletonViewPosesABoneWithARegisteredClip)
{
    const std::string skeleton = k_Fixtures + "TwoBoneChain_Skeleton.zrv";
    const std::string clip = k_Fixtures + "TwoBoneChain_Animation.zrv";
    ASSERT_EQ(Resources().RegisterSkeleton(skeleton.c_str(), "Chain"), ResourceOk);
    ASSERT_EQ(Resources().RegisterAnimation(clip.c_str(), "Swing"), ResourceOk);
    // Views and clips are found by the names given at registration, not by file path.
    const ZRV_Engine::SkeletonView view = Resources().GetSkeletonView("Chain");
    ASSERT_EQ(view.GetResourceError(), ResourceOk);
    EXPECT_EQ(view.GetBoneCount(), 2u);
    EXPECT_EQ(view.GetBoneIndex("Bone1"), 1);
    // Name lookup is case sensitive, and a miss returns -1, which the transformation call accepts
    // and answers with the identity.
    EXPECT_EQ(view.GetBoneIndex("bone1"), -1);
    // Bone 1 at y = 1 turned a quarter about z: (1, 0, 0) lands at (0, 2, 0).
    ExpectMaps(view.GetBoneLocalTransformation(1, "Swing", 1.0f), {1, 0, 0}, {0, 2, 0});
    // Halfway through the turn the bone is at 45 degrees, so (1, 0, 0) lands at (cos 45, 1 + sin
    // 45, 0).
    ExpectMaps(view.GetBoneLocalTransformation("Bone1", "Swing", 0.5f), {1, 0, 0}, {k_Half, 1 + k_Half, 0});
    // Bad input gives the identity instead of an error, so a caller cannot tell it from a bone at
    // rest. Index 2 equals the bone count and is the first one out of range.
    struct Case
    {
        const char* name;
        int bone;
        const char* clip;
    } identities[] = {{"IndexAtBoneCount", 2, "Swing"}, {"NegativeIndex", -1, "Swing"}, {"UnknownClip", 1, "Nope"},
                      {"NullClip", 1, nullptr}};
    for (const auto& c : identities)
        EXPECT_EQ(view.GetBoneLocalTransformation(c.bone, c.clip, 1.0f), Matrix4()) << c.name;
    EXPECT_EQ(view.GetBoneLocalTransformation("NoSuchBone", "Swing", 1.0f), Matrix4());
    // A default-made view refers to no skeleton and must still answer without one.
    EXPECT_EQ(ZRV_Engine::SkeletonView().GetBoneLocalTransformation(0, "Swing", 1.0f), Matrix4());

    const ZRV_Engine::AnimationClipView clipView = Resources().GetAnimationClipView("Swing");
    ASSERT_EQ(clipView.GetResourceError(), ResourceOk);
    EXPECT_EQ(clipView.GetStartTime(), 0.0f);
    EXPECT_EQ(clipView.GetEndTime(), 2.0f);
    // The engine core reads the span straight from the manager's clip.
    ASSERT_TRUE(ZRV_CORE::RenderSystem::GetResourceManager()->GetAnimation("Swing"));
    EXPECT_EQ(ZRV_CORE::RenderSystem::GetResourceManager()->GetAnimation("Swing")->GetEndTime(), 2.0f);
}

TEST_F(RendererAssetsTest, TextureRecordsLoadOnTheRenderersDevice)
{
    ZRV_CORE::TextureResource texture("Direct");
    EXPECT_EQ(texture.LoadTexture(".\\resources\\textures\\default\\DefaultModelTexture.DDS"), ResourceOk);
    EXPECT_TRUE(texture.GetShaderResourceView());
    // Only the four letters that open a DDS file and four zero bytes, far too short to hold the
    // header that must follow.
    const char garbage[8] = {'D', 'D', 'S', ' ', 0, 0, 0, 0};
    ZRV_CORE::TextureResource refused("Refused");
    // Catches whatever the refusal prints to stderr so that it does not clutter the test log. The
    // capture must be ended by the matching call below; the text itself is not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(refused.LoadTextureFromMemory(garbage, sizeof garbage), ZRV_Engine::ResourceError);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused.GetShaderResourceView(), nullptr);
}

// Gives each test a three-bone chain, one clip with more tracks than bones and one with fewer, so
// both mismatches can be tried on the same skeleton.
class AnimationControllerTest : public RendererAssetsTest
{
protected:
    void SetUp() override
    {
        // Must come first, since registering skeletons and clips needs the renderer the base
        // creates.
        RendererAssetsTest::SetUp();
        // Chain 0 -> 1 -> 2, each bone one unit above its parent, no offsets.
        std::vector<Gen::Bone> bones(3);
        for (int i = 0; i < 3; ++i)
        {
            // The first bone gets parent -1, which marks it as the root.
            bones[i].parent = i - 1;
            bones[i].name = "B" + std::to_string(i);
        }
        const std::string skeleton = WriteTestFile("Three_Skeleton.zrv", SkeletonBytes(bones));
        ASSERT_EQ(Resources().RegisterSkeleton(skeleton.c_str(), "Three"), ResourceOk);
        // Every track has keys at 0 and 4. Track i slides from x = 0 to x = i, so at time t it
        // stands at x = i * t / 4, and every track but the root's stays one unit above its parent.
        // The rotation has w first, so (1, 0, 0, 0) means no turn.
        std::vector<Gen::Track> five(5), two(2);
        for (int i = 0; i < 5; ++i)
            five[i] = {{0.0f, {0, i == 0 ? 0.0f : 1.0f, 0}, {1, 0, 0, 0}},
                       {4.0f, {float(i), i == 0 ? 0.0f : 1.0f, 0}, {1, 0, 0, 0}}};
        two = {five[0], five[1]};
        const std::string fiveFile = WriteTestFile("Five_Animation.zrv", AnimationBytes(five));
        const std::string twoFile = WriteTestFile("Two_Animation.zrv", AnimationBytes(two));
        ASSERT_EQ(Resources().RegisterAnimation(fiveFile.c_str(), "FiveTracks"), ResourceOk);
        ASSERT_EQ(Resources().RegisterAnimation(twoFile.c_str(), "TwoTracks"), ResourceOk);
    }

    ZRV_Engine::AnimationController controller;
};

TEST_F(AnimationControllerTest, PlayRestartsTheTimeAndSettingTheNameKeepsIt)
{
    controller.SetCurrentTimePosition(2.5f);
    // Changes the clip only. The time of 2.5 must survive, whereas PlayAnimation below resets it
    // to 0.
    controller.SetCurrentAnimatioName("FiveTracks");
    EXPECT_EQ(controller.GetCurrentTimePosition(), 2.5f);
    EXPECT_STREQ(controller.GetCurrentAnimationClipName(), "FiveTracks");
    controller.PlayAnimation("TwoTracks");
    EXPECT_EQ(controller.GetCurrentTimePosition(), 0.0f);
    EXPECT_STREQ(controller.GetCurrentAnimationClipName(), "TwoTracks");
    EXPECT_EQ(controller.GetStartTime(), 0.0f);
    EXPECT_EQ(controller.GetEndTime(), 4.0f);
    // Playing a clip does not set a speed; it keeps its initial value of 0.
    EXPECT_EQ(controller.GetAnimationSpeed(), 0.0f);
    EXPECT_EQ(ZRV_Engine::AnimationController().GetCurrentAnimationClipName(), nullptr);
}

TEST_F(AnimationControllerTest, ExtraTracksAreIgnoredAndMissingTracksLeaveTheIdentity)
{
    controller.PlayAnimation("FiveTracks");
    controller.SetSkeletonName("Three");
    // Set after PlayAnimation, which would otherwise reset the time to 0.
    controller.SetCurrentTimePosition(2.0f);
    controller.CalculateFinalTransformation();
    // At t = 2 track i sits at (i / 2, 1, 0) (track 0 at (0, 0, 0)).
    const std::vector<Matrix4>& five = controller.GetFinalBoneTransformations();
    ASSERT_EQ(five.size(), 3u);
    ExpectMaps(five[0], {0, 0, 0}, {0, 0, 0});
    ExpectMaps(five[1], {0, 0, 0}, {0.5f, 1, 0});
    // Bone positions add up along the chain: 0.5 from bone 1 and 1 from bone 2 give x = 1.5, and
    // two unit steps give y = 2. Tracks 3 and 4 have no bone and must not enlarge the result.
    ExpectMaps(five[2], {0, 0, 0}, {1.5f, 2, 0});

    // Two tracks: bone 2's local is the identity, so it sits where bone 1 does.
    controller.SetCurrentAnimatioName("TwoTracks");
    controller.CalculateFinalTransformation();
    const std::vector<Matrix4>& two = controller.GetFinalBoneTransformations();
    ASSERT_EQ(two.size(), 3u);
    // With no track for bone 2, its global matrix is its parent's unchanged, so the two must match
    // exactly.
    EXPECT_EQ(two[2], two[1]);
    ExpectMaps(two[2], {0, 0, 0}, {0.5f, 1, 0});
}

TEST_F(AnimationControllerTest, UnknownSkeletonEmptiesTheMatricesAndNothingIsComputed)
{
    controller.PlayAnimation("FiveTracks");
    controller.SetSkeletonName("Three");
    // Setting the skeleton name alone already sizes the matrices, before any pose is calculated.
    EXPECT_EQ(controller.GetFinalBoneTransformations().size(), 3u);
    for (const char* unknown : {"Missing", "", static_cast<const char*>(nullptr)})
    {
        controller.SetSkeletonName(unknown);
        // Calculating without a skeleton must be harmless and must not bring back the matrices of
        // the earlier one.
        controller.CalculateFinalTransformation();
        EXPECT_TRUE(controller.GetFinalBoneTransformations().empty());
    }
    // An unknown clip leaves the last pose as it was.
    controller.SetSkeletonName("Three");
    controller.SetCurrentTimePosition(4.0f);
    controller.CalculateFinalTransformation();
    // Kept as a copy, so the comparison below is with the old pose and not with the controller's
    // live matrices.
    const std::vector<Matrix4> pose = controller.GetFinalBoneTransformations();
    // Playing also moves the time back to 0, yet the pose must not change: with no clip found, the
    // calculation leaves the matrices alone.
    controller.PlayAnimation("Missing");
    controller.CalculateFinalTransformation();
    EXPECT_EQ(controller.GetFinalBoneTransformations(), pose);
    // A clip that cannot be found reports a start time of -1, which differs from a real start at
    // 0.
    EXPECT_EQ(controller.GetStartTime(), -1.0f);
}

TEST_F(AnimationControllerTest, SameInputsGiveTheSameMatrices)
{
    controller.PlayAnimation("FiveTracks");
    controller.SetSkeletonName("Three");
    controller.SetCurrentTimePosition(1.25f);
    controller.CalculateFinalTransformation();
    const std::vector<Matrix4> first = controller.GetFinalBoneTransformations();
    // Calculated again on purpose: a result built on top of the previous matrices would drift on
    // the second call.
    controller.CalculateFinalTransformation();
    EXPECT_EQ(controller.GetFinalBoneTransformations(), first);
    // At t = 1.25 bone 1 adds 1 * 1.25 / 4 = 0.3125 and bone 2 adds 2 * 1.25 / 4 = 0.625.
    ExpectMaps(first[2], {0, 0, 0}, {0.3125f + 0.625f, 2, 0});
}

TEST_F(AnimationControllerTest, NamesOutliveTheCallersStrings)
{
    {
        // The strings are overwritten and then go out of scope before the calculation, so both
        // lookups work only if the controller kept its own copies.
        std::string clip = "FiveTracks", skeleton = "Three";
        controller.PlayAnimation(clip.c_str());
        controller.SetSkeletonName(skeleton.c_str());
        // The caller reuses its buffers for something else.
        clip.assign(clip.size(), 'x');
        skeleton.assign(skeleton.size(), 'y');
    }
    controller.SetCurrentTimePosition(4.0f);
    controller.CalculateFinalTransformation();
    ASSERT_EQ(controller.GetFinalBoneTransformations().size(), 3u);
    ExpectMaps(controller.GetFinalBoneTransformations()[1], {0, 0, 0}, {1, 1, 0});
    EXPECT_STREQ(controller.GetCurrentAnimationClipName(), "FiveTracks");
}

// The camera stands at z = 10 looking towards -z, so a larger z means nearer. The cube is
// registered but not yet placed, leaving the scene empty.
class PickingTest : public RendererAssetsTest
{
protected:
    void SetUp() override
    {
        RendererAssetsTest::SetUp();
        RegisterFile(cube);
        Look({0, 0, 10}, {0, 0, -1});
    }

    const std::string cube = ".\\resources\\models\\default\\Cube.zrv";
};

TEST_F(PickingTest, EmptySceneGivesNothing)
{
    EXPECT_EQ(PickCentre(), nullptr);
}

TEST_F(PickingTest, TheNearerOfTwoCubesOnTheViewAxisWinsWhicheverWasAddedFirst)
{
    // Both orders are needed: code that simply returned the first or the last hit would pass one
    // of them. The near cube's front face is at z = 2.5, 7.5 from the camera, and the far one's at
    // -2.5, 12.5 away.
    for (bool nearFirst : {true, false})
    {
        SCOPED_TRACE(nearFirst);
        ZRV_Engine::RenderModel3D* first = AddModel(cube.c_str(), Matrix4::Translate(0, 0, nearFirst ? 2.0f : -3.0f));
        // Read before the second add, so the first pointer is not needed once the store has
        // changed.
        const int firstHandle = first->GetHandle();
        ZRV_Engine::RenderModel3D* second = AddModel(cube.c_str(), Matrix4::Translate(0, 0, nearFirst ? -3.0f : 2.0f));
        const int nearHandle = nearFirst ? firstHandle : second->GetHandle();
        ZRV_Engine::Renderable* picked = PickCentre();
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->GetHandle(), nearHandle);
        EXPECT_EQ(picked->GetRenderType(), ZRV_Engine::rt_Model3D);
        // Both cubes are taken out so that the second round starts from an empty scene and the
        // last check is not met by leftovers.
        Api().ModelAPI.RemoveRenderable(ZRV_Engine::rt_Model3D, 0);
        Api().ModelAPI.RemoveRenderable(ZRV_Engine::rt_Model3D, 1);
    }
    // Off to the side the ray misses both.
    AddModel(cube.c_str(), Matrix4::Translate(3, 0, 0));
    EXPECT_EQ(PickCentre(), nullptr);
}

// A model's distance is that of the first triangle hit in mesh order, not of its nearest one. The
// layered model has a triangle at z = 2, only 8 from the camera, and would win if the nearest
// counted.
TEST_F(PickingTest, OnlyTheFirstHitTriangleInMeshOrderCounts)
{
    // First triangle at z = -2, second at z = +2, both facing the camera at z = 10.
    const std::string layers = WriteTestFile(
        "Layers.zrv", StaticModelBytes(SoupModel({At(-1, -1, -2), At(1, -1, -2), At(0, 1, -2), At(-1, -1, 2),
                                                  At(1, -1, 2), At(0, 1, 2)},
                                                 NamedMaterial("Layers"))));
    const std::string single = WriteTestFile(
        "Single.zrv", StaticModelBytes(SoupModel({At(-1, -1, 0), At(1, -1, 0), At(0, 1, 0)}, NamedMaterial("Single"))));
    RegisterFile(layers);
    RegisterFile(single);
    AddModel(layers.c_str(), Matrix4());
    const int middle = AddModel(single.c_str(), Matrix4())->GetHandle();
    // The layered model counts at z = -2 (12 from the camera), behind the single triangle at 10.
    ZRV_Engine::Renderable* picked = PickCentre();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetHandle(), middle);
}

TEST_F(PickingTest, ARayMissingTheModelsBoxSkipsItsMesh)
{
    // The renderable keeps the unit cube's box; the model under its name then grows to 4 units.
    const std::string big = WriteTestFile("Big.zrv", StaticModelBytes(Gen::MakeCube(4.0f, NamedMaterial("Big"))));
    RegisterFile(big);
    // Registers the cube file under a second name, so the mesh behind that name can be replaced
    // without touching the cube itself.
    ASSERT_EQ(Resources().RegisterModel(cube.c_str(), "Thing"), ResourceOk);
    AddModel("Thing", Matrix4());
    // Swaps the mesh behind the name but does not refresh the box already held by the renderable,
    // which keeps a half size of 0.5.
    ASSERT_EQ(Resources().ReplaceModel("Thing", big.c_str()), ResourceOk);
    // Through the middle the ray meets the old box and the new mesh.
    EXPECT_TRUE(PickCentre());
    // At x = 1.5 it meets the new mesh only.
    Look({1.5f, 0, 10}, {0, 0, -1});
    // x = 1.5 is inside the new mesh, which reaches 2, but outside the old box, which ends at 0.5.
    // The box test comes first, so the mesh is never reached.
    EXPECT_EQ(PickCentre(), nullptr);
}

TEST_F(PickingTest, BillboardsSpritesFromBehindAndEmittersAreHit)
{
    auto* billboard = Add<ZRV_Engine::RenderModelBillboard>(ZRV_Engine::rt_ModelBillboard);
    billboard->SetWorldMatrix(Matrix4::Translate(0, 0, 1));
    ZRV_Engine::Renderable* picked = PickCentre();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetRenderType(), ZRV_Engine::rt_ModelBillboard);
    // Removed so that the billboard cannot be picked in place of the sprite that follows.
    Api().ModelAPI.RemoveRenderable(ZRV_Engine::rt_ModelBillboard, 0);

    // The sprite quad faces +z; the camera looks at it from -z.
    auto* sprite = Add<ZRV_Engine::RenderModelTexture>(ZRV_Engine::rt_ModelTexture);
    sprite->SetWorldMatrix(Matrix4());
    Look({0, 0, -10}, {0, 0, 1});
    picked = PickCentre();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetRenderType(), ZRV_Engine::rt_ModelTexture);
    Look({0, 0, 10}, {0, 0, -1});
    // The same sprite is hit from the front as well, so both sides of the quad can be picked.
    EXPECT_EQ(PickCentre(), picked);
    Api().ModelAPI.RemoveRenderable(ZRV_Engine::rt_ModelTexture, 0);

    auto* emitter = Add<ZRV_Engine::RenderEmitter>(ZRV_Engine::rt_Emitter);
    // Shrinks the default half size of 10, which at z = -4 would reach from -14 to 6 and enclose
    // the cube added later.
    emitter->SetRadius(1.0f);
    emitter->SetWorldMatrix(Matrix4::Translate(0, 0, -4));
    picked = PickCentre();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetRenderType(), ZRV_Engine::rt_Emitter);
    // A cube in front of the emitter's centre wins.
    AddModel(cube.c_str(), Matrix4::Translate(0, 0, -2));
    picked = PickCentre();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetRenderType(), ZRV_Engine::rt_Model3D);
}

TEST_F(RendererAssetsTest, TerrainLeavesQueueRedBoxesInWorldSpace)
{
    // 64 x 64 unit quads: four leaves of 2048 triangles.
    std::vector<Gen::StaticVertex> grid;
    // Each quad gives two triangles that share the diagonal from (i, j + 1) to (i + 1, j): 64 * 64
    // * 2 = 8192 triangles, or 2048 for each of the four leaves.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            for (auto [x, z] : {std::pair{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}})
                grid.push_back(At(float(x), 0.5f, float(z)));
    const std::string path = WriteTestFile("Terrain.zrv", StaticModelBytes(SoupModel(grid, NamedMaterial("Ground"))));
    RegisterFile(path);
    ZRV_Engine::RenderTerrainModel terrain;
    // Moves the terrain away from the origin, so boxes drawn in model space would show up as x 0
    // to 64 instead of 100 to 164.
    terrain.SetWorldMatrix(Matrix4::Translate(100, 0, 0));
    terrain.SetModelName(path.c_str());
    ASSERT_TRUE(terrain.GetQuadTree());
    std::vector<const ZRV_CORE::QuadTree::QuadNode*> leaves;
    terrain.GetQuadTree()->GetLeaves(leaves);
    ASSERT_EQ(leaves.size(), 4u);

    ZRV_CORE::DebugRenderManager* debug = ZRV_CORE::RenderSystem::GetDebugRenderManager();
    // Remembers how many vertices are already queued, so only those added by this Render call are
    // examined.
    const unsigned before = debug->GetVertexCount(ZRV_Engine::DebugSpaceWorld);
    terrain.Render(ZRV_CORE::RenderSystem::GetRenderContextManager()->GetRenderContext());
    // A box has 12 edges with two vertices each, so four leaves add 4 * 24 = 96.
    ASSERT_EQ(debug->GetVertexCount(ZRV_Engine::DebugSpaceWorld), before + 4 * 24);
    // Taken after Render, so that the pointer refers to the buffer as it stands with the new lines
    // in it.
    const ZRV_CORE::DebugVertex* vertices = debug->GetVertices(ZRV_Engine::DebugSpaceWorld) + before;
    // Start values beyond any real position, so the first vertex replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (unsigned i = 0; i < 4 * 24; ++i)
    {
        EXPECT_EQ(vertices[i].Color.x, 1.0f);
        EXPECT_EQ(vertices[i].Color.y, 0.0f);
        EXPECT_EQ(vertices[i].Color.z, 0.0f);
        minX = std::min(minX, vertices[i].Position.x);
        maxX = std::max(maxX, vertices[i].Position.x);
    }
    // The cells cover x 0..64, moved by the world matrix.
    EXPECT_NEAR(minX, 100.0f, 1e-3f);
    EXPECT_NEAR(maxX, 164.0f, 1e-3f);

    // An unknown name leaves an empty tree.
    terrain.SetModelName("Unknown");
    EXPECT_EQ(terrain.GetQuadTree()->GetRoot(), nullptr);
}
}
}

namespace RendererTest
{
namespace
{
// The built-in cube, sphere and cone as wire meshes with their boxes; the one
// under the screen centre, found by picking, in yellow.
class AssetsWireTest : public RendererAssetsTest
{
protected:
    // A wide screen leaves room for three shapes side by side; PickCentre and the thirds counted
    // below follow this size.
    unsigned Width() const override { return 256; }
    unsigned Height() const override { return 128; }

    // Draws each triangle of the registered mesh as three lines, then the renderable's box. The
    // model must have a valid name, as the mesh is fetched through it.
    void DrawWire(const ZRV_Engine::RenderModel3D& renderable, const ZRV_Math::Vector4& colour)
    {
        const ZRV_Engine::ModelView view = Resources().GetModelView(renderable.GetModelName());
        ASSERT_EQ(view.GetResourceError(), ResourceOk);
        const auto* bytes = static_cast<const uint8_t*>(view.GetRawVertexData());
        // Rounds down to whole triangles, so a count of 37 would use 36 and the loop never reads
        // past the end.
        const unsigned corners = view.GetVertexCount() / 3 * 3;
        ZRV_Engine::DebugRenderAPI& debug = Api().DebugRenderAPI;
        for (unsigned t = 0; t < corners; t += 3)
        {
            Vector3 p[3];
            // Vertices are 56 bytes apart and begin with the position. Copying the bytes avoids
            // assuming that the raw data is aligned for a Vector3.
            for (int k = 0; k < 3; ++k)
                std::memcpy(&p[k], bytes + size_t(t + k) * 56, sizeof(Vector3));
            // The modulo closes the triangle: edges 0-1, 1-2 and 2-0. Mesh points are in model
            // space, so the world matrix is passed along with each line.
            for (int k = 0; k < 3; ++k)
                debug.DrawLine(p[k], colour, p[(k + 1) % 3], colour, renderable.GetWorldMatrix(),
                               ZRV_Engine::DebugSpaceWorld);
        }
        // No matrix is passed, because the box is already in world space and would otherwise be
        // moved twice.
        debug.DrawAABB(renderable.GetAABB(), colour, ZRV_Engine::DebugSpaceWorld);
    }
};

TEST_F(AssetsWireTest, BuiltInsDrawnAsWireMeshesWithThePickedOneInYellow)
{
    const char* files[3] = {".\\resources\\models\\default\\Cube.zrv", ".\\resources\\models\\default\\Sphere.zrv",
                            ".\\resources\\models\\default\\Cone.zrv"};
    const float x[3] = {-2.6f, 0.0f, 2.6f};
    // Handles are kept instead of pointers, and each model is looked up again when it is drawn.
    int handles[3];
    for (int i = 0; i < 3; ++i)
    {
        RegisterFile(files[i]);
        handles[i] = AddModel(files[i], Matrix4::Translate(x[i], 0, 0) * Matrix4::RotateY(0.5f) *
                                            Matrix4::RotateX(0.4f))->GetHandle();
    }
    // The direction is the camera position negated, so the view axis goes through the origin,
    // where the sphere stands.
    Look({0, 0.5f, 6}, Vector3(0, -0.5f, -6).Normalized());
    ZRV_Engine::Renderable* picked = PickCentre();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetHandle(), handles[1]);

    const ZRV_Math::Vector4 yellow(1, 1, 0, 1), cyan(0, 0.8f, 1, 1);
    for (int i = 0; i < 3; ++i)
    {
        auto* model = static_cast<ZRV_Engine::RenderModel3D*>(
            Api().ModelAPI.GetRenderable(ZRV_Engine::rt_Model3D, handles[i]));
        DrawWire(*model, model == picked ? yellow : cyan);
    }
    // Limits the frame to the queued lines and the final present, so no shaded model can cover or
    // add to the pixels counted below.
    OnlyPasses({ZRV_CORE::pn_DebugLinesProcess, ZRV_CORE::pn_FinalPresentProcess});
    // With the depth at its farthest value everywhere, nothing left in the buffer can hide a line.
    ClearSceneDepth(1.0f);
    const Image image = Frame();
    SavePng(image, "assets-wire");

    // Yellow lines in the middle third, cyan ones in the outer thirds, nothing yellow outside.
    unsigned yellowMiddle = 0, yellowOutside = 0, cyanLeft = 0, cyanRight = 0;
    for (unsigned py = 0; py < image.height; ++py)
        for (unsigned px = 0; px < image.width; ++px)
        {
            const Rgba c = image.At(px, py);
            // Yellow is drawn as (255, 255, 0) and cyan as about (0, 204, 255); the limits leave
            // room for some change in the final image while still keeping the two apart.
            const bool isYellow = c.r > 150 && c.g > 150 && c.b < 80;
            const bool isCyan = c.r < 80 && c.g > 100 && c.b > 150;
            // With a width of 256 the middle third covers pixels 86 to 169.
            const bool middle = px > image.width / 3 && px < 2 * image.width / 3;
            yellowMiddle += isYellow && middle;
            // Uses the outer quarters, below 64 and above 192, instead of the outer thirds. The
            // gap lets the sphere or its box reach slightly past the middle third without failing.
            yellowOutside += isYellow && (px < image.width / 4 || px > 3 * image.width / 4);
            cyanLeft += isCyan && px < image.width / 3;
            cyanRight += isCyan && px > 2 * image.width / 3;
        }
    // The lower bounds only ask that a fair number of lines appear, so small changes in line
    // drawing do not matter; the zero above them is strict, because yellow outside would mean that
    // the wrong model was highlighted.
    EXPECT_GT(yellowMiddle, 200u);
    EXPECT_EQ(yellowOutside, 0u);
    EXPECT_GT(cyanLeft, 100u);
    EXPECT_GT(cyanRight, 100u);
}
}
}
