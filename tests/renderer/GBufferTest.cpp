/*
 * Tests what the G-buffer pass writes and how many draws and buffer maps it costs. A test builds a
 * scene from cubes, shards, materializers or deformers, runs a frame with just that pass active,
 * then reads back a target, the depth or the call counters. The camera stays where LightingFixture
 * puts it, at (0, 0, 5) looking at the origin, and the sampled pixels depend on that. The
 * deformers and the debug render mode are not part of a model, so the tests that use them set them
 * back at the end.
 */
#include "LightingFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DynamicModel.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderModelMaterializer.h"
#include "ZRV_Engine/RenderModelShard.h"
#include "ZRV_Engine/RenderAnimationModel.h"

#include <cmath>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class GBufferPass : public LightingFixture
{
protected:
    void SetUp() override
    {
        // The base set-up registers the cube and places the camera. Narrowing the passes after it
        // lets draws and maps be counted for the G-buffer pass alone.
        LightingFixture::SetUp();
        OnlyPasses({pn_GBufferProcess});
    }
    ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }
    // Draw calls and buffer maps of one frame of the G-buffer pass.
    Vireo::D3D11::CallCounters CountFrame()
    {
        Vireo::D3D11::ResetCallCounters(Context());
        Api().Render();
        return Vireo::D3D11::GetCallCounters(Context());
    }
    int AddMaterializer(int id, const Vector3& position, float radius)
    {
        const int handle = Api().ModelAPI.AddRenderable(rt_ModelMaterializer);
        auto& m = *static_cast<RenderModelMaterializer*>(Api().ModelAPI.GetRenderable(rt_ModelMaterializer, handle));
        m.SetMaterializerID(id);
        m.SetPosition(position);
        m.SetRadius(radius);
        return handle;
    }
    // The triangles all lie on the same spot, one unit wide and high, with normals along +z. Each
    // takes three vertices, so 2 triangles give 6. The returned reference lets a test add vertices
    // by hand.
    RenderModelShard& AddShard(unsigned triangles, const Vector3& at)
    {
        const int handle = Api().ModelAPI.AddRenderable(rt_ModelShard);
        auto& shard = *static_cast<RenderModelShard*>(Api().ModelAPI.GetRenderable(rt_ModelShard, handle));
        shard.SetModelName(k_Cube);
        for (unsigned i = 0; i < triangles; ++i)
            shard.AddTriangle({at + Vector3(-0.5f, -0.5f, 0), {0, 0}, {0, 0, 1}},
                              {at + Vector3(0.5f, -0.5f, 0), {1, 0}, {0, 0, 1}},
                              {at + Vector3(0, 0.5f, 0), {0.5f, 1}, {0, 0, 1}});
        return shard;
    }
    static unsigned Covered(const Image& image)
    {
        unsigned n = 0;
        // `i` stands on the alpha byte and the three before it are the colour. A black pixel with
        // non-zero alpha still counts, so dark surfaces are not missed.
        for (size_t i = 3; i < image.pixels.size(); i += 4)
            n += image.pixels[i] != 0 || image.pixels[i - 1] != 0 || image.pixels[i - 2] != 0 || image.pixels[i - 3] != 0;
        return n;
    }
};

// Seen from (0, 0, 5), the cube turned 45 degrees about y shows two faces
// whose view-space normals are (-0.7071, 0, 0.7071) and (0.7071, 0, 0.7071).
TEST_F(GBufferPass, CubeAlbedoRoughnessAndTheNormalsOfItsTwoVisibleFaces)
{
    AddCube(Matrix4::RotateY(0.7853982f), Vector3(0.8f, 0.4f, 0.2f), 0.6f);
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white.data(), 4, 4, "metal"), ResourceOk);
    // The white map multiplies the metallic value by 1, so 0.25 must arrive unchanged in w of the
    // second target.
    Model(0).GetMaterialData()[0]->Metallic = 0.25f;
    Model(0).GetMaterialData()[0]->MetallicMap = "metal";
    Api().Render();
    const Image albedo = Target(GBufferATarget);
    SavePng(albedo, "gbuffer-albedo");
    // Six pixels left of the centre keeps clear of the vertical edge where the two faces meet.
    // Colours are stored times 255 (0.8 gives 204, 0.4 gives 102, 0.2 gives 51), and alpha carries
    // the roughness, 0.6 * 255 = 153.
    const Rgba c = albedo.At(k_W / 2 - 6, k_H / 2);
    EXPECT_NEAR(c.r, 204, 2);
    EXPECT_NEAR(c.g, 102, 2);
    EXPECT_NEAR(c.b, 51, 2);
    EXPECT_NEAR(c.a, 153, 2);
    EXPECT_EQ(albedo.At(2, 2).a, 0);

    const FloatImage normals = TargetFloats(GBufferBTarget);
    const float h = std::sqrt(0.5f);
    struct Case
    {
        unsigned x;
        float nx;
    };
    for (const Case& t : {Case{k_W / 2 - 8, -h}, Case{k_W / 2 + 8, h}})
    {
        const Vector4 n = normals.At(t.x, k_H / 2);
        EXPECT_NEAR(n.x, t.nx, 0.01f) << t.x;
        EXPECT_NEAR(n.y, 0.0f, 0.01f) << t.x;
        EXPECT_NEAR(n.z, h, 0.01f) << t.x;
        EXPECT_NEAR(n.w, 0.25f, 0.01f) << "metallic";
    }
}

// The unturned cube's front face lies at z = 0.5, 4.5 in front of the eye.
TEST_F(GBufferPass, DepthReconstructsToTheViewDepthOfTheFrontFace)
{
    AddCube(Matrix4());
    Api().Render();
    const FloatImage depth = SceneDepthValues();
    const Matrix4& p = RenderSystem::GetRenderDataManager()->GetProjectionMatrix();
    for (const auto& [x, y] : {std::pair{k_W / 2, k_H / 2}, {k_W / 2 - 5, k_H / 2 + 4}})
    {
        const float d = depth.At(x, y).x;
        // The projection gives d = (p10 * z + p11) / -z, and solving for z gives this line. The
        // view looks down -z, so the front face comes out at 0.5 - 5 = -4.5; the tolerance is 1%
        // of that.
        const float z = -p.Elements[11] / (d + p.Elements[10]);
        EXPECT_NEAR(z, -4.5f, 0.045f) << x << "," << y;
    }
    EXPECT_EQ(depth.At(1, 1).x, 1.0f);
}

TEST_F(GBufferPass, AModelBothDeformableAndMaterializableIsDrawnOnlyByTheDeformablePath)
{
    const int handle = AddCube(Matrix4());
    Model(handle).SetDeformable(true);
    Model(handle).SetMaterializable(true);
    Model(handle).SetMaterializerID(1);
    // The sphere holds the whole cube, so a second draw would show up if the materializer path
    // took this model as well.
    AddMaterializer(1, Vector3(0, 0, 0), 10.0f);
    EXPECT_EQ(CountFrame().draws, 1u);
    EXPECT_GT(Covered(Target(GBufferATarget)), 100u);
}

TEST_F(GBufferPass, AMaterializableModelIsDrawnOnceForEachMaterializerOfItsId)
{
    const int handle = AddCube(Matrix4());
    Model(handle).SetMaterializable(true);
    Model(handle).SetMaterializerID(3);
    // Id 2 does not match the model's id 3, so nothing is drawn. Once two with id 3 are added the
    // count is 2, not 3, as this one still adds nothing.
    AddMaterializer(2, Vector3(0, 0, 0), 10.0f);
    EXPECT_EQ(CountFrame().draws, 0u);
    EXPECT_EQ(Covered(Target(GBufferATarget)), 0u);
    AddMaterializer(3, Vector3(0, 0, 0), 10.0f);
    AddMaterializer(3, Vector3(0, 0, 0), 10.0f);
    EXPECT_EQ(CountFrame().draws, 2u);
}

// A sphere of radius 0.6 round the right edge keeps only what lies inside it.
TEST_F(GBufferPass, MaterializationKeepsOnlyThePartInsideTheSphere)
{
    const int handle = AddCube(Matrix4());
    Model(handle).SetMaterializable(true);
    Model(handle).SetMaterializerID(1);
    // The centre lies on the right edge of the front face, so along the middle row the sphere
    // reaches left to x = 0.5 - 0.6 = -0.1. The face begins at x = -0.5, so its left part is cut
    // away.
    AddMaterializer(1, Vector3(0.5f, 0, 0.5f), 0.6f);
    Api().Render();
    const Image albedo = Target(GBufferATarget);
    const Image glow = Target(GlowTarget);
    // The face spans about 23 pixels each side of the centre at this distance.
    EXPECT_EQ(albedo.At(k_W / 2 - 15, k_H / 2).a, 0) << "left part outside the sphere";
    EXPECT_GT(albedo.At(k_W / 2 + 15, k_H / 2).a, 0) << "right part inside";
    // The rim at the sphere's edge glows.
    unsigned rim = 0;
    for (unsigned x = 0; x < k_W; ++x)
        rim += glow.At(x, k_H / 2).b > 40;
    EXPECT_GT(rim, 0u);
}

TEST_F(GBufferPass, ADeformerOfStrengthZeroLeavesTheStaticImageAndAStrongOneMovesTheSilhouette)
{
    const int handle = AddCube(Matrix4());
    Api().Render();
    const Image still = Target(GBufferATarget);

    Model(handle).SetDeformable(true);
    VertexManipulationData* deformers = RenderModel3D::GetDeformerArray();
    // The array belongs to the class, not to one model, so every slot is zeroed; a leftover entry
    // could change an image that must match pixel for pixel.
    for (unsigned i = 0; i < RenderModel3D::GetDeformerArrayMaxSize(); ++i)
        deformers[i] = {Vector3(0, 0, 0), 0.0f};
    Api().Render();
    EXPECT_EQ(Target(GBufferATarget).pixels, still.pixels);

    deformers[0] = {Vector3(0, 0, 0), 1.0f};
    Api().Render();
    const Image pushed = Target(GBufferATarget);
    SavePng(pushed, "gbuffer-deformed");
    EXPECT_GT(Covered(pushed), Covered(still) + 50);
    deformers[0] = {Vector3(0, 0, 0), 0.0f};
}

TEST_F(GBufferPass, AnAnimatedRenderableNamingAStaticModelIsNotDrawn)
{
    const int handle = Api().ModelAPI.AddRenderable(rt_AnimationModel);
    auto& model = *static_cast<RenderAnimationModel*>(Api().ModelAPI.GetRenderable(rt_AnimationModel, handle));
    model.SetWorldMatrix(Matrix4());
    // The fixture registered this name as a static model; the animated path must not draw that
    // mesh.
    model.SetModelName(k_Cube);
    EXPECT_EQ(CountFrame().draws, 0u);
}

TEST_F(GBufferPass, AMissingTextureSkipsOnlyThatModelsSubset)
{
    const int left = AddCube(Matrix4::Translate(Vector3(-1.2f, 0, 0)));
    AddCube(Matrix4::Translate(Vector3(1.2f, 0, 0)));
    // Only the left cube's material is changed, so one draw remains, and the samples 30 pixels
    // either side of the centre tell which cube it was.
    Model(left).GetMaterialData()[0]->NormalMap = "resources\\textures\\NotRegistered.DDS";
    EXPECT_EQ(CountFrame().draws, 1u);
    const Image albedo = Target(GBufferATarget);
    EXPECT_EQ(albedo.At(k_W / 2 - 30, k_H / 2).a, 0);
    EXPECT_GT(albedo.At(k_W / 2 + 30, k_H / 2).r, 200);
}

TEST_F(GBufferPass, AnInvisibleModelNeitherUploadsNorDraws)
{
    const int handle = AddCube(Matrix4());
    // Taking the difference of two frames cancels the maps that a frame makes whether or not the
    // model is shown.
    const Vireo::D3D11::CallCounters shown = CountFrame();
    Model(handle).SetVisible(false);
    const Vireo::D3D11::CallCounters hidden = CountFrame();
    EXPECT_EQ(shown.draws, 1u);
    EXPECT_EQ(hidden.draws, 0u);
    // Visible: the object matrices and one material.
    EXPECT_EQ(shown.maps - hidden.maps, 2u);
    EXPECT_EQ(Covered(Target(GBufferATarget)), 0u);
}

TEST_F(GBufferPass, DebugBitZeroQueuesOneGreenBoxPerDrawnModelAndNoneForShards)
{
    AddCube(Matrix4::Translate(Vector3(-1.2f, 0, 0)));
    AddCube(Matrix4::Translate(Vector3(1.2f, 0, 0)));
    AddCube(Matrix4::Translate(Vector3(0, 0, 50))); // behind the camera: culled
    AddShard(2, Vector3(0, 1, 0));
    Api().DebugRenderAPI.SetDebugRenderMode(DebugRenderMode(1));
    Api().Render();
    DebugRenderManager& debug = *RenderSystem::GetDebugRenderManager();
    const unsigned perBox = 24; // 12 edges
    // Each edge is a line with two ends, so a box has 24 vertices and the two cubes in view have
    // 48. The count is asserted because the loop below reads that many.
    ASSERT_EQ(debug.GetVertexCount(DebugSpaceWorld), 2 * perBox);
    const DebugVertex* v = debug.GetVertices(DebugSpaceWorld);
    for (unsigned i = 0; i < 2 * perBox; ++i)
    {
        EXPECT_EQ(v[i].Color.x, 0.0f);
        EXPECT_EQ(v[i].Color.y, 1.0f);
        EXPECT_EQ(v[i].Color.z, 0.0f);
    }
    Api().DebugRenderAPI.SetDebugRenderMode(DebugRenderMode(0));
}

TEST_F(GBufferPass, ShardsDrawTheirWholeTrianglesAndATwoVertexShardIsIgnored)
{
    RenderModelShard& lone = AddShard(0, Vector3(0, 0, 0));
    // Two vertices make no whole triangle, so no draw call follows. The shard stays in the scene
    // while the next one is drawn.
    lone.GetShardData().push_back({Vector3(0, 0, 0), {0, 0}, {0, 0, 1}});
    lone.GetShardData().push_back({Vector3(1, 0, 0), {0, 0}, {0, 0, 1}});
    EXPECT_EQ(CountFrame().draws, 0u);
    AddShard(1, Vector3(0, 0, 0));
    EXPECT_EQ(CountFrame().draws, 1u);
    EXPECT_NEAR(Target(GBufferATarget).At(k_W / 2, k_H / 2).r, 128, 2); // the shards' fixed grey
}

// Shards at x = -2 and 2 land 58 pixels either side of the centre. One fills
// the dynamic model exactly; the triangle of the next one
// does not fit and is left out of this frame instead of overrunning it.
TEST_F(GBufferPass, ShardsPastTheDynamicModelsCapacityAreNotDrawn)
{
    // The capacity counts vertices and a triangle takes three, hence the division. This shard has
    // to be added first so that it leaves no room for the second.
    AddShard(DynamicModel::k_Capacity / 3, Vector3(-2, 0, 0));
    AddShard(1, Vector3(2, 0, 0));
    EXPECT_EQ(CountFrame().draws, 1u);
    const Image albedo = Target(GBufferATarget);
    EXPECT_GT(albedo.At(k_W / 2 - 58, k_H / 2).r, 0);
    EXPECT_EQ(albedo.At(k_W / 2 + 58, k_H / 2).r, 0);
}
}
