/*
 * Puts particle emitters through the renderer and checks pixels, call counts and buffer contents.
 * The fixture registers a white one-pixel texture and aims the camera at the origin. One helper
 * then puts a ready particle into the engine's registry, and another clears the targets and runs
 * only the named passes before a target is read back. Emitters stay registered until removed, so a
 * later frame in the same test draws the earlier ones too. The remaining tests read and step the
 * GPU particle buffers directly.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/GPUParticleResource.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/PreProcess.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderTargetManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class ParticleDraw : public RendererFixture
{
public:
    void SetUp() override
    {
        RendererFixture::SetUp();
        const unsigned char white[4] = {255, 255, 255, 255};
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white, 1, 1, "spark"), ResourceOk);
        Camera* camera = RenderSystem::GetCamera();
        // The view runs along -z from z = 10, so a particle at the world origin lands on pixel
        // (32, 24), the one the tests sample.
        camera->SetPosition(Vector3(0, 0, 10));
        camera->SetLookAt(Vector3(0, 0, -1));
        camera->SetUp(Vector3(0, 1, 0));
    }

    static RenderDataManager& Data() { return *RenderSystem::GetRenderDataManager(); }
    static ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }

    // One live particle of the colour at the world position, 3 units wide.
    static RenderEmitter& Emitter(int renderType, int meshType, int blendType, const Vector3& colour,
                                  const Vector3& at = Vector3(), const char* texture = "spark")
    {
        // The reference points into the registry's own storage. Adding another emitter can move
        // the records, so it must not be used after the next call.
        RenderEmitter& e = *static_cast<RenderEmitter*>(Data().GetRenderable(rt_Emitter, Data().AddRenderable(rt_Emitter)));
        ParticleBluePrint bp;
        bp.Life = {0, 100.0f, 100.0f};
        bp.Color = {{0, colour, {}}, {0, colour, {}}, true, nullptr};
        bp.Scale = {{0, Vector3(3, 3, 3), {}}, {0, Vector3(3, 3, 3), {}}, true, nullptr};
        e.SetParticleBluePrint(bp);
        e.SetEmissionRate(1000.0f);
        e.SetParticleCount(4);
        e.SetMaterial2D({texture, 1.0f});
        e.SetEmitterRenderType(renderType);
        e.SetEmitterMeshtype(meshType);
        e.SetEmitterBlendType(blendType);
        e.SetWorldMatrix(Matrix4::Translate(at));
        e.EmitParticles(1);
        // Animates the current colour and scale from the emitted values.
        e.Update(0.0f);
        return e;
    }

    // Black targets make a reading of 0 mean that nothing was drawn there, and a depth of 1 is the
    // far end, so no leftover depth hides a particle.
    static void ClearTargets()
    {
        RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
        for (TextureTargetsEnum t : {GBufferATarget, GBufferBTarget, GlowTarget, LightingTarget, SceneTarget})
            targets->ClearRenderTarget(Context(), t, 0, 0, 0, 0);
        ClearSceneDepth(1.0f);
    }
    void Frame(std::initializer_list<int> passes)
    {
        OnlyPasses(passes);
        ClearTargets();
        Api().Render();
    }
};

TEST_F(ParticleDraw, ColourEmittersLandInTheLightingTargetAndEmissiveOnesGlow)
{
    Emitter(0, 1, 2, Vector3(1, 0, 0));
    Frame({pn_DefferedLightingProcess});
    Image lighting = Target(LightingTarget);
    SavePng(lighting, "particles-lighting");
    EXPECT_GT(lighting.At(32, 24).r, 200);
    EXPECT_EQ(lighting.At(1, 1).r, 0);

    // The same emitter is switched to type 2 rather than joined by another, so no quad of type 0
    // mixes into the comparison below.
    Data().GetEmitterData().front().SetEmitterRenderType(2);
    Frame({pn_DefferedLightingProcess, pn_GlowProcess});
    Image glow = Target(GlowTarget);
    EXPECT_GT(glow.At(32, 24).r, 200);
    // The blurred glow reaches past the quad in the lit image.
    Image lit = Target(LightingTarget);
    unsigned wider = 0, quad = 0;
    for (unsigned x = 0; x < lit.width; ++x)
    {
        wider += lit.At(x, 24).r > 8;
        quad += glow.At(x, 24).r > 8;
    }
    EXPECT_GT(wider, quad);

    Data().GetEmitterData().front().SetEmitterRenderType(1);
    Frame({pn_DefferedLightingProcess, pn_GlowProcess});
    EXPECT_EQ(Target(LightingTarget).At(32, 24).r, 0);
    EXPECT_EQ(Target(GlowTarget).At(32, 24).r, 0);
}

TEST_F(ParticleDraw, OnlyAlphaAndAdditiveBlendTypesAndTheTwoQuadMeshesDraw)
{
    struct Case
    {
        int mesh, blend;
        bool drawn;
    };
    const Case cases[] = {{1, 1, true}, {1, 2, true}, {0, 1, true}, {0, 2, true}, {1, 0, false},
                          {1, 3, false}, {2, 2, false}, {3, 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mesh " << c.mesh << " blend " << c.blend);
        RenderEmitter& e = Emitter(0, c.mesh, c.blend, Vector3(0, 1, 0));
        Frame({pn_DefferedLightingProcess});
        // Comparing two booleans covers both directions: a case marked drawn must light the centre
        // and the others must leave it dark. Flagging the emitter for the GPU then has to silence
        // it either way.
        EXPECT_EQ(Target(LightingTarget).At(32, 24).g > 200, c.drawn);
        e.SetIsGpuEmitter(true);
        Frame({pn_DefferedLightingProcess});
        EXPECT_EQ(Target(LightingTarget).At(32, 24).g, 0);
        // An emitter left behind would also light the centre in the next case, so a row expecting
        // no draw would fail.
        Data().RemoveRenderable(rt_Emitter, 0);
        ASSERT_TRUE(Data().GetEmitterData().empty());
    }
}

TEST_F(ParticleDraw, AlphaGroupsDrawBeforeAdditiveOnesEachInRegistryOrder)
{
    // Additive red registered first, alpha green over it: the additive red comes last and adds.
    Emitter(0, 1, 2, Vector3(1, 0, 0));
    // In plain registry order this green would cover the red and leave r near 0. With alpha first,
    // green (0, 1, 0) plus additive red (1, 0, 0) lights both channels.
    Emitter(0, 1, 1, Vector3(0, 1, 0));
    // Two alpha emitters: the later one in the registry ends on top.
    Emitter(0, 0, 1, Vector3(0, 0, 1), Vector3(3, 0, 0));
    Emitter(0, 0, 1, Vector3(0, 1, 1), Vector3(3, 0, 0));
    Frame({pn_DefferedLightingProcess});
    Image frame = Target(LightingTarget);
    EXPECT_GT(frame.At(32, 24).r, 200);
    EXPECT_GT(frame.At(32, 24).g, 200);
    // Quads 3 wide at x = 0 and x = 3 span -1.5 to 1.5 and 1.5 to 4.5, so they only touch, and
    // this pixel shows the second pair. Blue on top would leave g at 0, so g decides the order.
    const Rgba right = frame.At(32 + 10, 24);
    EXPECT_GT(right.g, 200);
    EXPECT_GT(right.b, 200);
}

TEST_F(ParticleDraw, NoLiveParticleOrNoTextureMeansNoMapAndNoDraw)
{
    // The steps of Frame are written out because the counters must be reset between the clear and
    // the render, or maps made while clearing could be counted.
    OnlyPasses({pn_DefferedLightingProcess});
    ClearTargets();
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    const uint64_t baseline = Vireo::D3D11::GetCallCounters(Context()).maps;

    RenderEmitter& idle = Emitter(0, 1, 2, Vector3(1, 1, 1));
    idle.Reset();
    Emitter(0, 1, 2, Vector3(1, 1, 1), Vector3(), "no such texture");
    ClearTargets();
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    // The emitters add the matrix write of the list, and no instance map.
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).maps, baseline + 1);
    EXPECT_EQ(Target(LightingTarget).CountLit(8), 0u);

    // Two emitters with live particles: one instance map each.
    Emitter(0, 1, 2, Vector3(1, 1, 1));
    Emitter(0, 1, 1, Vector3(1, 1, 1));
    ClearTargets();
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    // The two silent emitters are still registered and still add no map. The matrix write stays at
    // one for all four emitters.
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).maps, baseline + 1 + 2);
}

TEST_F(ParticleDraw, OneGpuParticleStepMovesEveryParticleByVelocityTimesDeltaAndSwaps)
{
    // The step takes its time delta from a registered emitter: with 0.5, a particle with a z
    // velocity of -20 moves by -10.
    Emitter(0, 1, 2, Vector3(1, 1, 1)).SetDeltaTime(0.5f);
    GPUParticleResource* gpu = RenderSystem::GetParticleManager()->GetGPUParticleResource();
    ASSERT_NE(gpu, nullptr);
    ID3D11Buffer* a = gpu->GetBufferA();
    ID3D11Buffer* b = gpu->GetBufferB();
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(Vireo::D3D11::ReadBuffer(a, before));
    auto* pre = static_cast<PreProcess*>(RenderSystem::GetProcessManager()->GetProcess(pn_PreProcess));
    pre->UpdateGPUParticles(Context());
    EXPECT_EQ(gpu->GetBufferA(), b);
    EXPECT_EQ(gpu->GetBufferB(), a);
    ASSERT_TRUE(Vireo::D3D11::ReadBuffer(gpu->GetBufferA(), after));
    ASSERT_EQ(before.size(), size_t(200000) * 32);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i : {size_t(0), size_t(99999), size_t(100000), size_t(199999)})
    {
        // Each 32-byte record is eight floats, with the position in 0 to 2 and the velocity in 4
        // to 6. The step must leave float 3 alone.
        float p0[8], p1[8];
        std::memcpy(p0, &before[i * 32], 32);
        std::memcpy(p1, &after[i * 32], 32);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p1[c], p0[c] + p0[4 + c] * 0.5f, 1e-3f) << i;
        // The first half flies towards -z at 20, the second towards +z.
        EXPECT_EQ(p0[6], i < 100000 ? -20.0f : 20.0f);
        EXPECT_EQ(p1[3], 100000000.0f);
    }
}

TEST_F(ParticleDraw, GpuParticlesStartInTwoBallsDrawnFromFifteenBitRandomValues)
{
    // The engine's ranges assume rand() of 0 to 32767; glibc's reaches 2^31 - 1.
    auto component = [] { return float(((std::rand() & 32767) % 10000) - 5000) * 0.0002f * 400.0f; };
    // Each component runs from -5000 * 0.0002 * 400 = -400 up to just under 400. Points of that
    // cube outside the radius of 400 (160000 squared) are thrown away, so the number of rand()
    // calls per point varies.
    auto ballPoint = [&] {
        for (;;)
        {
            // Separate declarators are evaluated left to right. As function arguments the three
            // calls would have no fixed order, and the replay could swap axes.
            const float x = component(), y = component(), z = component();
            if (x * x + y * y + z * z <= 160000.0f)
                return Vector3(x, y, z);
        }
    };
    std::srand(4242);
    std::vector<Vector3> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(ballPoint() + Vector3(200, 0, 0));

    // The same seed replays the sequence, so the first three particles must match exactly.
    std::srand(4242);
    GPUParticleResource fresh;
    ASSERT_TRUE(fresh.CreateParticleUAVBuffers(RenderSystem::GetRenderContextManager()->GetDevice()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Vireo::D3D11::ReadBuffer(fresh.GetBufferA(), bytes));
    fresh.Destroy();
    ASSERT_EQ(bytes.size(), size_t(200000) * 32);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        float p[8];
        std::memcpy(p, &bytes[i * 32], sizeof p);
        EXPECT_EQ(p[0], expected[i].x) << i;
        EXPECT_EQ(p[1], expected[i].y) << i;
        EXPECT_EQ(p[2], expected[i].z) << i;
        EXPECT_EQ(p[3], 100000000.0f) << i;
    }
    float last[8];
    std::memcpy(last, &bytes[size_t(199999) * 32], sizeof last);
    EXPECT_LE((Vector3(last[0], last[1], last[2]) - Vector3(-200, 0, 0)).Length(), 400.0f);
}

// With no emitter registered there is no time delta to use, so the call must leave the buffers
// unswapped.
TEST_F(ParticleDraw, TheGpuStepNeedsAnEmitter)
{
    GPUParticleResource* gpu = RenderSystem::GetParticleManager()->GetGPUParticleResource();
    ID3D11Buffer* a = gpu->GetBufferA();
    static_cast<PreProcess*>(RenderSystem::GetProcessManager()->GetProcess(pn_PreProcess))->UpdateGPUParticles(Context());
    EXPECT_EQ(gpu->GetBufferA(), a);
}

TEST_F(ParticleDraw, TheTextureNameIsCopiedAndSurvivesTheRegistryGrowing)
{
    RenderEmitter* first = nullptr;
    {
        std::string name = "spark";
        first = &Emitter(0, 1, 2, Vector3(1, 1, 1), Vector3(), name.c_str());
        name = "other";
    }
    EXPECT_STREQ(first->GetMaterial2D().TextureName, "spark");
    // More emitters move the first one's record; its copy still names the texture.
    for (int i = 0; i < 40; ++i)
        Emitter(1, 1, 2, Vector3(1, 1, 1));
    // The pointer in first may be stale after the growth, so the record is fetched again. The
    // added emitters have render type 1, which reaches neither target, so the lit centre can only
    // come from the first one.
    EXPECT_STREQ(Data().GetEmitterData().front().GetMaterial2D().TextureName, "spark");
    Frame({pn_DefferedLightingProcess});
    EXPECT_GT(Target(LightingTarget).At(32, 24).r, 200);
}
}
