#include "AssetFiles.h"
#include "LightingFixture.h"

#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RenderSavings.h"

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class SkinnedLighting : public LightingFixture
{
protected:
    const std::string m_Model = std::string(k_FixtureFolder) + "TwoBoneChain_Model.zrv";

    void SetUp() override
    {
        LightingFixture::SetUp();
        ASSERT_EQ(Api().ResourceAPI.RegisterModel(m_Model.c_str(), m_Model.c_str()), ResourceOk);
    }
    // A chain of `bones` bones whose clip moves bone i by (0, step, 0) from its parent.
    void RegisterChain(const std::string& name, size_t bones, float step)
    {
        std::vector<Gen::Bone> chain(bones);
        std::vector<Gen::Track> tracks(bones);
        for (size_t i = 0; i < bones; ++i)
        {
            chain[i].parent = int32_t(i) - 1;
            chain[i].name = name + std::to_string(i);
            tracks[i] = {{0.0f, {0, step, 0}, {1, 0, 0, 0}}, {1.0f, {0, step, 0}, {1, 0, 0, 0}}};
        }
        const std::string skeleton = WriteTestFile(name + "_Skeleton.zrv", SkeletonBytes(chain));
        const std::string clip = WriteTestFile(name + "_Animation.zrv", AnimationBytes(tracks));
        ASSERT_EQ(Api().ResourceAPI.RegisterSkeleton(skeleton.c_str(), (name + "-skeleton").c_str()), ResourceOk);
        ASSERT_EQ(Api().ResourceAPI.RegisterAnimation(clip.c_str(), (name + "-clip").c_str()), ResourceOk);
    }
    RenderAnimationModel& AddAnimated(const std::string& skeleton, const std::string& clip, float time)
    {
        const int handle = Api().ModelAPI.AddRenderable(rt_AnimationModel);
        auto& model = *static_cast<RenderAnimationModel*>(Api().ModelAPI.GetRenderable(rt_AnimationModel, handle));
        model.SetWorldMatrix(Matrix4());
        model.SetModelName(m_Model.c_str());
        AnimationController& controller = model.GetAnimationController();
        controller.SetSkeletonName(skeleton.c_str());
        controller.PlayAnimation(clip.c_str());
        controller.SetCurrentTimePosition(time);
        controller.CalculateFinalTransformation();
        return model;
    }
    DefferedLightingProcess& Lighting()
    {
        return *static_cast<DefferedLightingProcess*>(
            RenderSystem::GetProcessManager()->GetProcess(pn_DefferedLightingProcess));
    }
};

// The 50-bone caster fills entries 0 to 49; the 30-bone one after it only 0 to 29.
TEST_F(SkinnedLighting, TheShadowPaletteKeepsTheEntriesPastALaterCastersBones)
{
    RegisterChain("fifty", 50, 1.0f);
    RegisterChain("thirty", 30, 2.0f);
    AddAnimated("fifty-skeleton", "fifty-clip", 0.5f);
    AddAnimated("thirty-skeleton", "thirty-clip", 0.5f);
    AddFloor();
    AddSpot(Vector3(0, 6, 0), Vector3(0, -1, 0), 12.0f, 1.5707963f, 1.2f, 1.0f, true);
    LookFrom(Vector3(0, 8, 8), Vector3(0, 0, 0));
    Api().Render();

    const std::vector<RenderAnimationModel>& models = RenderSystem::GetRenderDataManager()->GetAnimationModelData();
    const std::vector<Matrix4>& first = models[0].GetAnimationController().GetFinalBoneTransformations();
    const std::vector<Matrix4>& second = models[1].GetAnimationController().GetFinalBoneTransformations();
    ASSERT_EQ(first.size(), 50u);
    ASSERT_EQ(second.size(), 30u);
    // Bone i of a chain stepping 1 sits at y = i + 1; of one stepping 2 at y = 2 (i + 1).
    EXPECT_FLOAT_EQ(first[40].Elements[7], 41.0f);
    EXPECT_FLOAT_EQ(second[20].Elements[7], 42.0f);
    const Matrix4* palette = Lighting().GetBonePalette();
    for (unsigned i = 0; i < 30; ++i)
        EXPECT_EQ(palette[i], second[i]) << i;
    for (unsigned i = 30; i < 50; ++i)
        EXPECT_EQ(palette[i], first[i]) << i;
    EXPECT_EQ(palette[50], Matrix4());
}

// Bone 1 turns half a turn about z by the clip's end: the upper half of the
// skinned cube (on bone 1) swings away while the lower half stays.
TEST_F(SkinnedLighting, TheTwoBoneChainAtTheClipsEndShowsItsUpperHalfTurned)
{
    const std::string skeleton = std::string(k_FixtureFolder) + "TwoBoneChain_Skeleton.zrv";
    const std::string clip = std::string(k_FixtureFolder) + "TwoBoneChain_Animation.zrv";
    ASSERT_EQ(Api().ResourceAPI.RegisterSkeleton(skeleton.c_str(), "chain"), ResourceOk);
    ASSERT_EQ(Api().ResourceAPI.RegisterAnimation(clip.c_str(), "chain-clip"), ResourceOk);
    RenderAnimationModel& model = AddAnimated("chain", "chain-clip", 0.0f);
    for (Material3D* material : model.GetMaterialData())
        material->Diffuse = Vector3(1, 1, 1);
    OnlyPasses({pn_GBufferProcess});
    LookFrom(Vector3(0, 0.5f, 8), Vector3(0, 0.5f, 0));
    Api().Render();
    const Image start = Target(GBufferATarget);
    SavePng(start, "chain-start");

    RenderAnimationModel& again = RenderSystem::GetRenderDataManager()->GetAnimationModelData()[0];
    again.GetAnimationController().SetCurrentTimePosition(2.0f);
    again.GetAnimationController().CalculateFinalTransformation();
    Api().Render();
    const Image end = Target(GBufferATarget);
    SavePng(end, "chain-end");

    // At time 0 bone 1 lifts the upper vertices to y = 1.5; half a turn about z
    // at (0, 1, 0) brings them down to y = 0.5, mirrored in x.
    const auto [ux, upper] = ScreenOf(Vector3(0, 1.0f, 0.5f), k_W, k_H);
    const auto [lx, lower] = ScreenOf(Vector3(0, -0.25f, 0.5f), k_W, k_H);
    EXPECT_GT(start.At(unsigned(ux), unsigned(upper)).a, 0);
    EXPECT_EQ(end.At(unsigned(ux), unsigned(upper)).a, 0);
    EXPECT_GT(start.At(unsigned(lx), unsigned(lower)).a, 0);
    EXPECT_GT(end.At(unsigned(lx), unsigned(lower)).a, 0);
}

// A spot light that reaches only the chain's top as its clip lifts it above
// the model's box: the lit pixels are the same with the savings on and off.
TEST_F(SkinnedLighting, ASpotLightOnThePosedTopAloneLightsTheSameWithAndWithoutSavings)
{
    const std::string skeleton = std::string(k_FixtureFolder) + "TwoBoneChain_Skeleton.zrv";
    const std::string clip = std::string(k_FixtureFolder) + "TwoBoneChain_Animation.zrv";
    ASSERT_EQ(Api().ResourceAPI.RegisterSkeleton(skeleton.c_str(), "chain"), ResourceOk);
    ASSERT_EQ(Api().ResourceAPI.RegisterAnimation(clip.c_str(), "chain-clip"), ResourceOk);
    RenderAnimationModel& model = AddAnimated("chain", "chain-clip", 0.0f);
    for (Material3D* material : model.GetMaterialData())
        material->Diffuse = Vector3(1, 1, 1);
    ASSERT_LT(model.GetAABB().Origin.y + model.GetAABB().HalfExtents.y, 1.3f) << "the box holds the unlifted chain";
    AddDirectional(Vector3(0, -0.3f, -1), 0.2f);
    // Reaches only above y = 1.3, in front of the chain.
    AddSpot(Vector3(0, 1.4f, 1.6f), Vector3(0, 0, -1), 1.9f, 0.9f, 0.5f, 3.0f, false);
    LookFrom(Vector3(0, 0.5f, 8), Vector3(0, 0.5f, 0));
    RenderSavings::SetEnabled(false);
    Api().Render();
    const Image off = Target(LightingTarget);
    RenderSavings::SetEnabled(true);
    Api().Render();
    const Image on = Target(LightingTarget);
    SavePng(on, "chain-spot-top");
    int largest = 0;
    for (size_t i = 0; i < on.pixels.size() && i < off.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(on.pixels[i]) - int(off.pixels[i])));
    EXPECT_LE(largest, 1);
    // The spot light adds to the top: brighter than the directional light alone there.
    const auto [x, y] = ScreenOf(Vector3(0, 1.4f, 0.5f), k_W, k_H);
    const auto [bx, by] = ScreenOf(Vector3(0, 0.2f, 0.5f), k_W, k_H);
    EXPECT_GT(Luminance(on.At(unsigned(x), unsigned(y))), Luminance(on.At(unsigned(bx), unsigned(by))) + 10.0f);
}

// The palettes hold 80 matrices: a skeleton of 90 bones gives its first 80,
// in the shadow pass and in the G-buffer pass, and nothing past them changes.
TEST_F(SkinnedLighting, ACasterWithMoreThanEightyBonesGivesItsFirstEighty)
{
    RegisterChain("ninety", 90, 1.0f);
    AddAnimated("ninety-skeleton", "ninety-clip", 0.5f);
    AddFloor();
    AddSpot(Vector3(0, 6, 0), Vector3(0, -1, 0), 12.0f, 1.5707963f, 1.2f, 1.0f, true);
    RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, 0));
    LookFrom(Vector3(0, 8, 8), Vector3(0, 0, 0));
    const Vector4 staged = Lighting().GetGodRayClipPosition();
    Api().Render();
    const std::vector<Matrix4>& bones =
        RenderSystem::GetRenderDataManager()->GetAnimationModelData()[0].GetAnimationController().GetFinalBoneTransformations();
    ASSERT_EQ(bones.size(), 90u);
    const Matrix4* palette = Lighting().GetBonePalette();
    for (unsigned i = 0; i < DefferedLightingProcess::k_MaxBones; ++i)
        EXPECT_EQ(palette[i], bones[i]) << i;
    EXPECT_EQ(Lighting().GetGodRayClipPosition(), staged) << "the staging after the palette";
    EXPECT_GT(Target(GBufferATarget).CountLit(0), 0u) << "the G-buffer pass drew it";
}
}
