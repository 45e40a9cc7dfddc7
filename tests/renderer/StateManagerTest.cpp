/*
 * Checks the blend, depth, rasterizer and sampler states that the render system's managers hand
 * out, and that requesting a state already set costs no device call. Four tests are tables: a row
 * pairs an enum value with expected descriptor fields, GetState fetches the state object, and
 * GetDesc reads its descriptor back. The other two drive the managers on the render context and
 * compare the D3D11 layer's call counters, so the result depends on what was bound before the
 * counters were reset.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/SamplerStateManager.h"

#include <cfloat>

namespace RendererTest
{
using namespace ZRV_CORE;

TEST_F(RendererFixture, BlendStatesAreOpaqueAlphaAndAdditive)
{
    struct Row
    {
        BlendStateEnum state;
        BOOL enabled;
        D3D11_BLEND source, destination;
    };
    const Row rows[] = {
        {bs_Opaque, FALSE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE},
        {bs_Alpha, TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA},
        {bs_Additive, TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE},
    };
    for (const Row& row : rows)
    {
        D3D11_BLEND_DESC desc;
        RenderSystem::GetBlendStateManager()->GetState(row.state)->GetDesc(&desc);
        // IndependentBlendEnable is expected to be false, and D3D11 then applies entry 0 to all
        // bound targets, so the remaining entries need no check.
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = desc.RenderTarget[0];
        // The trace prints the enum's number, which is how a failure in this loop is matched to
        // its row.
        SCOPED_TRACE(row.state);
        EXPECT_FALSE(desc.AlphaToCoverageEnable);
        EXPECT_FALSE(desc.IndependentBlendEnable);
        EXPECT_EQ(rt.BlendEnable, row.enabled);
        EXPECT_EQ(rt.RenderTargetWriteMask, D3D11_COLOR_WRITE_ENABLE_ALL);
        // With blending off the factors and operations don't affect the output, so the opaque row
        // stops here and its two factors in the table are not compared.
        if (!row.enabled)
            continue;
        // With source alpha 0.25, source colour 1 and destination 0.4, bs_Alpha gives 0.25 + 0.75
        // * 0.4 = 0.55, while bs_Additive gives 0.25 + 0.4 = 0.65.
        EXPECT_EQ(rt.SrcBlend, row.source);
        EXPECT_EQ(rt.DestBlend, row.destination);
        EXPECT_EQ(rt.BlendOp, D3D11_BLEND_OP_ADD);
        // Alpha doesn't follow the colour factors: both blended states add it up, so 0.25 drawn
        // over 0.5 stores 0.75.
        EXPECT_EQ(rt.SrcBlendAlpha, D3D11_BLEND_ONE);
        EXPECT_EQ(rt.DestBlendAlpha, D3D11_BLEND_ONE);
        EXPECT_EQ(rt.BlendOpAlpha, D3D11_BLEND_OP_ADD);
    }
}

TEST_F(RendererFixture, DepthStatesTestWriteAndCompareAsNamed)
{
    struct Row
    {
        DepthStateEnum state;
        BOOL depth;
        D3D11_DEPTH_WRITE_MASK write;
        D3D11_COMPARISON_FUNC comparison;
        BOOL stencil;
    };
    // Only ds_DepthWrite writes depth. The other rows with the depth test on differ from each
    // other in the comparison alone, and ds_DepthOff is the one row with the stencil off as well.
    const Row rows[] = {
        {ds_DepthOff, FALSE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, FALSE},
        {ds_DepthWrite, TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, TRUE},
        {ds_DepthRead, TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, TRUE},
        {ds_DepthEqual, TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_EQUAL, TRUE},
        {ds_DepthLessEqual, TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS_EQUAL, TRUE},
        {ds_DepthGreater, TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER, TRUE},
        {ds_DepthGreaterEqual, TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER_EQUAL, TRUE},
    };
    for (const Row& row : rows)
    {
        D3D11_DEPTH_STENCIL_DESC desc;
        RenderSystem::GetDepthStateManager()->GetState(row.state)->GetDesc(&desc);
        SCOPED_TRACE(row.state);
        EXPECT_EQ(desc.DepthEnable, row.depth);
        EXPECT_EQ(desc.DepthWriteMask, row.write);
        EXPECT_EQ(desc.DepthFunc, row.comparison);
        EXPECT_EQ(desc.StencilEnable, row.stencil);
        // The stencil fields from here on are compared for ds_DepthOff too, although its disabled
        // stencil doesn't use them, so all the states have to share one stencil setup.
        EXPECT_EQ(desc.StencilReadMask, 0xFF);
        EXPECT_EQ(desc.StencilWriteMask, 0xFF);
        // Where the depth test fails, front faces count up and back faces count down, so a pixel
        // behind one of each returns to its starting value. Both operations wrap in D3D11: from 0
        // a back face gives 255 and the next front face 0 again, which makes the drawing order of
        // the faces irrelevant.
        EXPECT_EQ(desc.FrontFace.StencilDepthFailOp, D3D11_STENCIL_OP_INCR);
        EXPECT_EQ(desc.BackFace.StencilDepthFailOp, D3D11_STENCIL_OP_DECR);
        EXPECT_EQ(desc.FrontFace.StencilFunc, D3D11_COMPARISON_ALWAYS);
        EXPECT_EQ(desc.BackFace.StencilPassOp, D3D11_STENCIL_OP_KEEP);
    }
}

TEST_F(RendererFixture, RasterizerStatesFillCullAndBiasAsNamed)
{
    struct Row
    {
        RasterizerStatesEnum state;
        D3D11_FILL_MODE fill;
        D3D11_CULL_MODE cull;
        BOOL frontCounterClockwise;
        INT bias;
        FLOAT slope;
        BOOL scissor;
        BOOL lines;
    };
    // The winding matters together with the cull mode: swapping it would make rs_CullBack drop the
    // faces that rs_CullFront is meant to drop. rs_Wireframe alone has the other winding, but it
    // culls nothing, so no face is lost by it.
    const Row rows[] = {
        {rs_CullBack, D3D11_FILL_SOLID, D3D11_CULL_BACK, TRUE, 0, 0.0f, FALSE, TRUE},
        {rs_CullNone, D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0.0f, FALSE, TRUE},
        {rs_CullNoneScissor, D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0.0f, TRUE, TRUE},
        {rs_CullFront, D3D11_FILL_SOLID, D3D11_CULL_FRONT, TRUE, 0, 0.0f, FALSE, TRUE},
        {rs_ShadowBias, D3D11_FILL_SOLID, D3D11_CULL_FRONT, TRUE, 1, 1.0f, FALSE, TRUE},
        {rs_Wireframe, D3D11_FILL_WIREFRAME, D3D11_CULL_NONE, FALSE, 0, 0.0f, FALSE, FALSE},
        {rs_CullFrontScissor, D3D11_FILL_SOLID, D3D11_CULL_FRONT, TRUE, 0, 0.0f, TRUE, TRUE},
    };
    for (const Row& row : rows)
    {
        D3D11_RASTERIZER_DESC desc;
        RenderSystem::GetRasterizerManager()->GetState(row.state)->GetDesc(&desc);
        SCOPED_TRACE(row.state);
        EXPECT_EQ(desc.FillMode, row.fill);
        EXPECT_EQ(desc.CullMode, row.cull);
        EXPECT_EQ(desc.FrontCounterClockwise, row.frontCounterClockwise);
        EXPECT_EQ(desc.DepthBias, row.bias);
        // The slope term is multiplied by the triangle's steepest depth change per pixel: with a
        // factor of 1 and a change of 0.002, rs_ShadowBias pushes the depth back by 0.002 on top
        // of the constant bias.
        EXPECT_FLOAT_EQ(desc.SlopeScaledDepthBias, row.slope);
        // With the scissor on, pixels outside the bound scissor rectangle are dropped, so those
        // states need a rectangle set before drawing. The other states ignore it.
        EXPECT_EQ(desc.ScissorEnable, row.scissor);
        EXPECT_EQ(desc.AntialiasedLineEnable, row.lines);
        EXPECT_TRUE(desc.MultisampleEnable);
        EXPECT_TRUE(desc.DepthClipEnable);
        // Zero means no clamp in D3D11, so the bias of rs_ShadowBias isn't limited on steep
        // triangles.
        EXPECT_FLOAT_EQ(desc.DepthBiasClamp, 0.0f);
    }
}

TEST_F(RendererFixture, SamplerStatesFilterAndAddressAsNamed)
{
    struct Row
    {
        SamplerStateEnum state;
        D3D11_FILTER filter;
        D3D11_TEXTURE_ADDRESS_MODE address;
        D3D11_COMPARISON_FUNC comparison;
        float border;
    };
    // The border of 1 matters to ss_ShadowCompare, the one row with BORDER addressing. Outside the
    // texture the sampled depth is 1, and LESS passes for a reference below it: 0.7 < 1 yields 1.
    const Row rows[] = {
        {ss_LinearWrap, D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_COMPARISON_ALWAYS, 0},
        {ss_LinearClamp, D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_COMPARISON_ALWAYS, 0},
        {ss_ShadowCompare, D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_BORDER,
         D3D11_COMPARISON_LESS, 1},
        {ss_PointClamp, D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_COMPARISON_ALWAYS, 0},
        {ss_PointWrap, D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_COMPARISON_ALWAYS, 0},
    };
    for (const Row& row : rows)
    {
        D3D11_SAMPLER_DESC desc;
        RenderSystem::GetSamplerStateManager()->GetState(row.state)->GetDesc(&desc);
        SCOPED_TRACE(row.state);
        EXPECT_EQ(desc.Filter, row.filter);
        EXPECT_EQ(desc.AddressU, row.address);
        EXPECT_EQ(desc.AddressV, row.address);
        EXPECT_EQ(desc.AddressW, row.address);
        EXPECT_EQ(desc.ComparisonFunc, row.comparison);
        EXPECT_FLOAT_EQ(desc.BorderColor[0], row.border);
        EXPECT_FLOAT_EQ(desc.BorderColor[3], row.border);
        EXPECT_EQ(desc.MaxAnisotropy, 1u);
        EXPECT_FLOAT_EQ(desc.MipLODBias, 0.0f);
        EXPECT_FLOAT_EQ(desc.MinLOD, 0.0f);
        // MinLOD 0 and MaxLOD FLT_MAX leave the whole mip chain open to sampling.
        EXPECT_EQ(desc.MaxLOD, FLT_MAX);
    }
}

TEST_F(RendererFixture, RepeatedStateRequestsBindOnce)
{
    ID3D11DeviceContext* context = RenderSystem::GetRenderContextManager()->GetRenderContext();
    BlendStateManager* blend = RenderSystem::GetBlendStateManager();
    DepthStateManager* depth = RenderSystem::GetDepthStateManager();
    RasterizerManager* rasterizer = RenderSystem::GetRasterizerManager();
    // Other states are set first, so that the first round of the loop has to reach the device
    // whatever was bound before this test.
    blend->SetBlendState(context, bs_Additive);
    depth->SetDepthState(context, ds_DepthEqual);
    rasterizer->SetRasterizerState(context, rs_CullFront);
    // Reset only after the preparation, or its three binds would be counted too.
    Vireo::D3D11::ResetCallCounters(context);
    // The first round makes one call of each kind and the next two none, so the counters end at 1
    // and not at 3.
    for (int i = 0; i < 3; ++i)
    {
        blend->SetBlendState(context, bs_Alpha);
        depth->SetDepthState(context, ds_DepthRead);
        rasterizer->SetRasterizerState(context, rs_Wireframe);
    }
    const Vireo::D3D11::CallCounters counts = Vireo::D3D11::GetCallCounters(context);
    EXPECT_EQ(counts.blendStateSets, 1u);
    EXPECT_EQ(counts.depthStencilStateSets, 1u);
    EXPECT_EQ(counts.rasterizerStateSets, 1u);
    EXPECT_EQ(blend->GetCurrentState(), bs_Alpha);
}

TEST_F(RendererFixture, ASamplerIsRememberedPerStageAndSlot)
{
    ID3D11DeviceContext* context = RenderSystem::GetRenderContextManager()->GetRenderContext();
    SamplerStateManager* samplers = RenderSystem::GetSamplerStateManager();
    struct Step
    {
        bool geometry;
        unsigned slot;
        SamplerStateEnum state;
        unsigned binds; // device calls after this step
    };
    // The counts are running totals. A memory of one state per stage would stay at 1 in the third
    // step, and one shared between the stages would stay at 2 in the fourth.
    const Step steps[] = {
        {false, 1, ss_LinearClamp, 1},
        {false, 1, ss_LinearClamp, 1}, // the same again
        {false, 0, ss_LinearClamp, 2}, // another slot binds
        {true, 0, ss_LinearClamp, 3},  // another stage binds
        {false, 0, ss_PointWrap, 4},
        {false, 1, ss_LinearClamp, 4}, // slot 1 kept its state
    };
    // The first step expects a call, so pixel slot 1 must not already be remembered as holding
    // ss_LinearClamp here.
    Vireo::D3D11::ResetCallCounters(context);
    for (const Step& step : steps)
    {
        if (step.geometry)
            samplers->GSSetSamplerState(context, step.slot, 1, step.state);
        else
            samplers->PSSetSamplerState(context, step.slot, 1, step.state);
        EXPECT_EQ(Vireo::D3D11::GetCallCounters(context).samplerSets, step.binds);
    }
    // What the pixel stage remembers at the end: slot 0 from the fifth step, slot 1 from the
    // first.
    EXPECT_EQ(samplers->GetCurrentPSState(0), ss_PointWrap);
    EXPECT_EQ(samplers->GetCurrentPSState(1), ss_LinearClamp);
}
}
