#include "AssetFiles.h"
#include "LightingFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RenderSavings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

// A shadowed spot 6 above the floor over two cubes and a skinned chain, seen
// from above and in front so that every caster's shadow lies in the frame.
// Each frame is drawn with the savings on, then again with them off; the
// kept shadow depth must never show in the picture.
class ShadowCache : public LightingFixture
{
public:
    void MoveCube() { Model(m_Scene.Cube).SetWorldMatrix(Matrix4::Translate(Vector3(-1, 2, 1.5f))); }
    void AddThird() { AddCube(Matrix4::Translate(Vector3(1, 3, -2))); }
    void HideCube() { Model(m_Scene.Cube).SetVisible(false); }
    void RemoveCube() { Api().ModelAPI.RemoveRenderable(rt_Model3D, m_Scene.Cube); }
    void MoveSpot() { Spot(m_Scene.Spot).SetPosition(Vector3(1, 6.5f, 0.5f)); }
    void TurnSpot() { Spot(m_Scene.Spot).SetLightDirection(Vector3(0.2f, -0.9797959f, 0)); }
    void Repose() { Pose(2.0f); }

protected:
    struct Shot
    {
        Image Frame;
        std::vector<float> ShadowMap;
        unsigned CasterDraws = 0;
    };
    struct Scene
    {
        int Cube = 0;
        int Other = 0;
        int Spot = 0;
        int Chain = 0;
    };

    const std::string m_Chain = std::string(k_FixtureFolder) + "TwoBoneChain_Model.zrv";
    Scene m_Scene;
    unsigned m_Frame = 0;

    void SetUp() override
    {
        LightingFixture::SetUp();
        const std::string skeleton = std::string(k_FixtureFolder) + "TwoBoneChain_Skeleton.zrv";
        const std::string clip = std::string(k_FixtureFolder) + "TwoBoneChain_Animation.zrv";
        ASSERT_EQ(Api().ResourceAPI.RegisterModel(m_Chain.c_str(), m_Chain.c_str()), ResourceOk);
        ASSERT_EQ(Api().ResourceAPI.RegisterSkeleton(skeleton.c_str(), "chain"), ResourceOk);
        ASSERT_EQ(Api().ResourceAPI.RegisterAnimation(clip.c_str(), "chain-clip"), ResourceOk);
        AddFloor();
        m_Scene.Cube = AddCube(Matrix4::Translate(Vector3(0, 2, 0)));
        m_Scene.Other = AddCube(Matrix4::Translate(Vector3(2.5f, 1, 1)));
        m_Scene.Chain = Api().ModelAPI.AddRenderable(rt_AnimationModel);
        RenderAnimationModel& chain = Chain();
        chain.SetWorldMatrix(Matrix4::Translate(Vector3(-2.5f, 0.5f, -1)));
        chain.SetModelName(m_Chain.c_str());
        chain.GetAnimationController().SetSkeletonName("chain");
        chain.GetAnimationController().PlayAnimation("chain-clip");
        Pose(0.0f);
        m_Scene.Spot = AddSpot(Vector3(0, 6, 0), Vector3(0, -1, 0), 12.0f, 1.5707963f, 1.2f, 1.0f, true);
        LookFrom(Vector3(0, 9, 7), Vector3(0, 0, 0));
    }
    void TearDown() override
    {
        RenderSavings::SetEnabled(true);
        LightingFixture::TearDown();
    }

    RenderAnimationModel& Chain()
    {
        return *static_cast<RenderAnimationModel*>(Api().ModelAPI.GetRenderable(rt_AnimationModel, m_Scene.Chain));
    }
    void Pose(float time)
    {
        AnimationController& controller = Chain().GetAnimationController();
        controller.SetCurrentTimePosition(time);
        controller.CalculateFinalTransformation();
    }
    static DefferedLightingProcess& Lighting()
    {
        return *static_cast<DefferedLightingProcess*>(
            RenderSystem::GetProcessManager()->GetProcess(pn_DefferedLightingProcess));
    }
    static std::vector<float> ShadowMap()
    {
        ID3D11DepthStencilView* view = RenderSystem::GetDepthTextureManager()->GetDepthStencilView(ShadowDepth);
        ID3D11Resource* resource = nullptr;
        view->GetResource(&resource);
        std::vector<float> depth;
        EXPECT_TRUE(Vireo::D3D11::ReadPixels(resource, depth));
        resource->Release();
        return depth;
    }
    Shot Render(bool savings)
    {
        RenderSavings::SetEnabled(savings);
        Shot shot;
        shot.Frame = Frame();
        shot.ShadowMap = ShadowMap();
        shot.CasterDraws = Lighting().GetShadowCasterDraws();
        return shot;
    }
    // One frame with the savings on and the same with them off: the shadow map
    // bit for bit and the picture pixel for pixel. Gives the caster draws with them on.
    unsigned ExpectSameFrame(const std::string& name)
    {
        const Shot on = Render(true);
        const Shot off = Render(false);
        ++m_Frame;
        const std::string frame = name + " frame " + std::to_string(m_Frame);
        EXPECT_EQ(on.ShadowMap.size(), off.ShadowMap.size()) << frame;
        EXPECT_TRUE(on.ShadowMap.size() == off.ShadowMap.size() &&
                    std::memcmp(on.ShadowMap.data(), off.ShadowMap.data(), on.ShadowMap.size() * sizeof(float)) == 0)
            << frame << ": the shadow maps differ";
        EXPECT_EQ(on.Frame.pixels.size(), off.Frame.pixels.size()) << frame;
        size_t differing = 0;
        for (size_t i = 0; i < std::min(on.Frame.pixels.size(), off.Frame.pixels.size()); ++i)
            differing += on.Frame.pixels[i] != off.Frame.pixels[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << frame << ": channels of the pictures differ";
        if (differing != 0)
        {
            SavePng(on.Frame, "shadow-cache-on");
            SavePng(off.Frame, "shadow-cache-off");
        }
        return on.CasterDraws;
    }
};

struct ShadowChange
{
    const char* Name;
    std::function<void(ShadowCache&)> Apply;
    // Casters drawn with the savings on in the frame of the change and the one after it.
    unsigned DrawsAtChange;
    unsigned DrawsAfter;
};

void PrintTo(const ShadowChange& change, std::ostream* out)
{
    *out << change.Name;
}

class ShadowCacheChanges : public ShadowCache, public ::testing::WithParamInterface<ShadowChange>
{
};

// Frames 1-3 stand still (the third draws nothing into the map), the change
// comes before frame 4, and from frame 6 on the map is wholly kept again.
TEST_P(ShadowCacheChanges, GiveTheFramesOfDrawingEveryCaster)
{
    const ShadowChange& change = GetParam();
    EXPECT_EQ(ExpectSameFrame(change.Name), 4u) << "nothing is kept on the first frame";
    EXPECT_EQ(ExpectSameFrame(change.Name), 4u) << "the still casters are drawn into the kept map";
    EXPECT_EQ(ExpectSameFrame(change.Name), 0u) << "a still scene draws no caster";
    change.Apply(*this);
    EXPECT_EQ(ExpectSameFrame(change.Name), change.DrawsAtChange);
    EXPECT_EQ(ExpectSameFrame(change.Name), change.DrawsAfter);
    EXPECT_EQ(ExpectSameFrame(change.Name), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ShadowMap, ShadowCacheChanges,
    ::testing::Values(
        // The three still casters are kept again and the moved one drawn over; then all are kept.
        ShadowChange{"a caster moves", &ShadowCache::MoveCube, 4, 4},
        // The kept map still holds every old caster: only the new one is drawn.
        ShadowChange{"a caster appears", &ShadowCache::AddThird, 1, 5},
        ShadowChange{"a caster vanishes", &ShadowCache::HideCube, 3, 0},
        ShadowChange{"a caster is removed", &ShadowCache::RemoveCube, 3, 0},
        // A new light view: nothing kept, every caster drawn; kept again one frame later.
        ShadowChange{"the light moves", &ShadowCache::MoveSpot, 4, 4},
        ShadowChange{"the light turns", &ShadowCache::TurnSpot, 4, 4},
        ShadowChange{"a skinned caster changes its pose", &ShadowCache::Repose, 4, 4}),
    [](const ::testing::TestParamInfo<ShadowChange>& info) {
        std::string name;
        for (const char* c = info.param.Name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// A caster that moves every frame is drawn over the kept map each frame while
// the still ones stay kept, and the frames match drawing all of them.
TEST_F(ShadowCache, ACasterMovingEveryFrameIsTheOnlyOneDrawn)
{
    for (unsigned frame = 0; frame < 3; ++frame)
        ExpectSameFrame("still");
    for (unsigned frame = 0; frame < 4; ++frame)
    {
        Model(m_Scene.Cube).SetWorldMatrix(Matrix4::Translate(Vector3(-1.0f + 0.5f * float(frame), 2, 0)));
        Pose(0.25f * float(frame + 1));
        const unsigned draws = ExpectSameFrame("moving");
        EXPECT_EQ(draws, frame == 0 ? 4u : 2u) << "frame " << frame;
    }
}
}
