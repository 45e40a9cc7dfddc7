#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/CPUParticleRenderer.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderPassTimer.h"
#include "ZRV_Engine/RenderSavings.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderData.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextureResource.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace ZRV_CORE
{
using namespace ZRV_Engine;

const char* const DefferedLightingProcess::k_GodRaySprite = ".\\resources\\textures\\TAKEDISBITCH.DDS";

namespace
{
const Vector4 k_DebugColor(0.0f, 1.0f, 0.0f, 1.0f);
constexpr float k_ShadowMapSize = 1024.0f;

Vector4 ViewDirection(const Matrix4& view, const Vector3& direction)
{
    Vector4 v = view * Vector4(direction.x, direction.y, direction.z, 0.0f);
    v.Normalize();
    v.w = 0.0f;
    return v;
}
}

void DefferedLightingProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, LightingTarget);
    m.TargetManager->ClearRenderTarget(context, LightingTarget, 0.0f, 0.0f, 0.0f, 0.0f);
    m_SurfacesOpaque = false;
    if (m_Config->LightingEnable)
    {
        m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
        m.SamplerManager->PSSetSamplerState(context, 1, 1, ss_LinearClamp);
        m.DepthStateManager->SetDepthState(context, ds_DepthOff);
        m.BlendManager->SetBlendState(context, bs_Additive);

        m.ShaderManager->PSBindShaderResource(context, 0, 1, m.DepthTextureManager->GetDepthShaderResourceView(SceneDepth));
        m.ShaderManager->PSBindShaderResource(context, 1, 1, m.TargetManager->GetShaderResourceView(GBufferATarget));
        m.ShaderManager->PSBindShaderResource(context, 2, 1, m.TargetManager->GetShaderResourceView(GBufferBTarget));
        m.ShaderManager->PSBindShaderResource(context, 3, 1, m.TargetManager->GetShaderResourceView(OcclusionTarget));

        const Matrix4& projection = m.DataManager->GetProjectionMatrix();
        m_DepthParams.Projection10 = projection.Elements[10];
        m_DepthParams.Projection11 = projection.Elements[11];
        m_DepthParams.Padding[0] = m_DepthParams.Padding[1] = 0.0f;
        m.ShaderManager->WriteBuffer(context, DepthParamsBuffer, &m_DepthParams, sizeof m_DepthParams);
        // Every light shader rebuilds positions from it, not only the image-based one.
        m.ShaderManager->PSBindConstBuffer(context, 1, 1, DepthParamsBuffer);

        RenderPassTimer::Mark("image-based + directional");
        RenderImageBasedLighting(context);
        RenderDirLights(context);
        m.ShaderManager->PSBindShaderResource(context, 3, 1, nullptr);
        RenderPassTimer::Mark("point + edge lights");
        RenderPointLights(context, m.DataManager->GetPointLightData(), false);
        RenderPointLights(context, m.DataManager->GetPointEdgeLightData(), true);
        RenderPassTimer::Mark("spot lights");
        RenderSpotLights(context);
        RenderPassTimer::Mark("god rays");
        if (m_Config->GodRayEnable)
            RenderGodRays(context);

        RenderPassTimer::Mark("lighting");
        m.ShaderManager->UnbindShaderResource(context, 5);
        m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
        ProcessCPUParticleEmitters(context);
    }
    m.BlendManager->SetBlendState(context, bs_Opaque);
}

bool DefferedLightingProcess::BindPremade(ID3D11DeviceContext* context, int premade, const Model** out)
{
    const Model* model = m_Managers->ResourceManager->GetModel(PremadeModelsEnum(premade));
    if (!model || !model->GetMesh())
        return false;
    model->Render(context);
    if (out)
        *out = model;
    return true;
}

void DefferedLightingProcess::WriteMatrices(ID3D11DeviceContext* context, const Matrix4& a, const Matrix4& b,
                                            const Matrix4& c)
{
    m_Matrices.Matrices[0] = a;
    m_Matrices.Matrices[1] = b;
    m_Matrices.Matrices[2] = c;
    m_Managers->ShaderManager->WriteBuffer(context, MatrixBuffer, &m_Matrices, sizeof m_Matrices);
}

void DefferedLightingProcess::RenderImageBasedLighting(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    std::vector<RenderSkyBoxModel>& skies = m.DataManager->GetSkyBoxData();
    if (skies.empty())
        return;
    TextureResource* sky = m.ResourceManager->GetTexture(skies.front().GetTextureName());
    if (!sky || !sky->GetShaderResourceView())
        return;
    m.ShaderManager->PSBindShaderResource(context, 4, 1, sky->GetShaderResourceView());
    m.ShaderManager->PSBindConstBuffer(context, 1, 1, DepthParamsBuffer);
    m.RasterizerManager->SetRasterizerState(context, rs_CullBack);
    WriteMatrices(context, m.DataManager->GetInvProjectionMatrix(), m.Camera->GetViewMatrix(),
                  m.Camera->GetViewInvMatrix());
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, SampleSetBuffer);
    const Model* quad = nullptr;
    if (!BindPremade(context, PremadeBillboard, &quad))
        return;
    m.ShaderManager->BindShader(context, IBLShader);
    context->DrawIndexed(quad->GetIndexCount(), 0, 0);
    m_SurfacesOpaque = true;
}

void DefferedLightingProcess::RenderDirLights(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.RasterizerManager->SetRasterizerState(context, rs_CullBack);
    std::vector<RenderDirectionalLight>& lights = m.DataManager->GetDirLightData();
    if (lights.empty())
        return;

    m_Ambient.AmbientDown = RenderDirectionalLight::GetAmbientDown();
    m_Ambient.AmbientDownOne = 1.0f;
    m_Ambient.AmbientUp = RenderDirectionalLight::GetAmbientUp();
    m_Ambient.AmbientUpOne = 1.0f;
    m.ShaderManager->WriteBuffer(context, AmbientBuffer, &m_Ambient, sizeof m_Ambient);
    m_Fog.FogColor = RenderDirectionalLight::GetFogColor();
    m_Fog.FogStartDistance = RenderDirectionalLight::GetFogStartDistance();
    m_Fog.FogHighlightColor = RenderDirectionalLight::GetFogHighlightColor();
    m_Fog.FogGlobalDensity = RenderDirectionalLight::GetFogGlobalDensity();
    m_Fog.CameraPosition = m.Camera->GetPosition();
    m_Fog.FogHeightFalloff = RenderDirectionalLight::GetFogHeightFalloff();
    m_Fog.CameraInvView = m.Camera->GetViewInvMatrix();
    m.ShaderManager->WriteBuffer(context, FogBuffer, &m_Fog, sizeof m_Fog);
    WriteMatrices(context, m.DataManager->GetInvProjectionMatrix(), m.Camera->GetViewMatrix(),
                  m.Camera->GetViewInvMatrix());
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, DirectionalLightBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 2, 1, AmbientBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 3, 1, FogBuffer);

    const Model* quad = nullptr;
    if (!BindPremade(context, PremadeBillboard, &quad))
        return;
    m.ShaderManager->BindShader(context, DirectionalLightShader);
    const Matrix4& view = m.Camera->GetViewMatrix();
    for (const RenderDirectionalLight& light : lights)
    {
        m_DirLight.Direction = ViewDirection(view, -light.GetLightDirection());
        m_DirLight.Color = light.GetColor();
        m_DirLight.Strength = light.GetStrength();
        m.ShaderManager->WriteBuffer(context, DirectionalLightBuffer, &m_DirLight, sizeof m_DirLight);
        context->DrawIndexed(quad->GetIndexCount(), 0, 0);
        m_SurfacesOpaque = true;
    }
}

bool DefferedLightingProcess::VolumeVisible(const RenderPointLight& light, const Model& sphere) const
{
    // A range of 0 or less has no volume and would send 1/0.
    if (!(light.GetRadiusRange() > 0.0f) || !std::isfinite(light.GetRadiusRange()))
        return false;
    return m_Frustum->CullAABB(sphere.GetModelAABB().Transform(light.GetWorldMatrix()));
}

void DefferedLightingProcess::RenderPointLights(ID3D11DeviceContext* context, std::vector<RenderPointLight>& lights,
                                                bool edge)
{
    RenderManagers& m = *m_Managers;
    m.RasterizerManager->SetRasterizerState(context, rs_CullFront);
    if (lights.empty())
        return;
    m.DepthStateManager->SetDepthState(context, ds_DepthEqual);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, PointLightBuffer);
    m.ShaderManager->BindShader(context, edge ? PointEdgeLightShader : PointLightShader);
    const Model* sphere = nullptr;
    if (!BindPremade(context, PremadeSphere, &sphere))
        return;
    const Matrix4& view = m.Camera->GetViewMatrix();
    for (const RenderPointLight& light : lights)
    {
        if (!VolumeVisible(light, *sphere))
            continue;
        if (m_Config->DebugRenderMode & 2)
            m.DebugManager->DrawSphere(light.GetPosition(), light.GetRadiusRange(), k_DebugColor, DebugSpaceWorld);
        WriteMatrices(context, light.GetWorldMatrix(), view, m.DataManager->GetProjectionMatrix());
        m_PointLight.Position = view * light.GetPosition();
        m_PointLight.InvRange = 1.0f / light.GetRadiusRange();
        m_PointLight.Color = light.GetColor();
        m_PointLight.Strength = light.GetStrength();
        m.ShaderManager->WriteBuffer(context, PointLightBuffer, &m_PointLight, sizeof m_PointLight);
        context->Draw(sphere->GetVertexCount(), 0);
    }
}

void DefferedLightingProcess::FillSpotLight(const RenderSpotLight& light)
{
    const Matrix4& view = m_Managers->Camera->GetViewMatrix();
    m_SpotLight.Position = view * light.GetPosition();
    m_SpotLight.InvRange = 1.0f / light.GetRadiusRange();
    const Vector4 direction = view * Vector4(light.GetLightDirection().x, light.GetLightDirection().y,
                                             light.GetLightDirection().z, 0.0f);
    m_SpotLight.Direction = Vector3(direction.x, direction.y, direction.z);
    // The stored angles are full cone angles.
    m_SpotLight.CosHalfOuter = std::cos(0.5f * light.GetCosOuterAngle());
    m_SpotLight.Color = light.GetColor();
    m_SpotLight.CosHalfInner = std::cos(0.5f * light.GetCosInnerAngle());
    const float s = light.GetStrength();
    m_SpotLight.Strength = Vector4(s, s, s, s);
}

void DefferedLightingProcess::RenderSpotLights(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.RasterizerManager->SetRasterizerState(context, rs_CullFront);
    std::vector<RenderSpotLight>& lights = m.DataManager->GetSpotLightData();
    if (lights.empty())
        return;
    std::vector<RenderSpotLight*> casters;
    m.DepthStateManager->SetDepthState(context, ds_DepthEqual);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, SpotLightBuffer);
    m.ShaderManager->BindShader(context, SpotLightShader);
    const Model* sphere = nullptr;
    if (!BindPremade(context, PremadeSphere, &sphere))
        return;
    const Matrix4& view = m.Camera->GetViewMatrix();
    for (RenderSpotLight& light : lights)
    {
        if (light.GetShadowCaster())
        {
            casters.push_back(&light);
            continue;
        }
        if (!VolumeVisible(light, *sphere))
            continue;
        if (m_Config->DebugRenderMode & 2)
            m.DebugManager->DrawCube(light.GetPosition(), light.GetRadiusRange(), k_DebugColor, DebugSpaceWorld);
        LimitSpotLight(context, light);
        WriteMatrices(context, light.GetWorldMatrix(), view, m.DataManager->GetProjectionMatrix());
        // The shadow-matrix field keeps what was staged last; this shader does not read it.
        FillSpotLight(light);
        m.ShaderManager->WriteBuffer(context, SpotLightBuffer, &m_SpotLight, sizeof m_SpotLight);
        context->Draw(sphere->GetVertexCount(), 0);
    }
    RenderShadowCastingSpotLights(context, casters);
    m.ShaderManager->PSBindShaderResource(context, 3, 1, nullptr);
}

bool DefferedLightingProcess::SpotLightRect(const RenderSpotLight& light, D3D11_RECT& outRect) const
{
    // As the shader: lit only within the half outer angle and short of the range.
    const float cosHalfOuter = std::cos(0.5f * light.GetCosOuterAngle());
    const float range = light.GetRadiusRange();
    Vector3 axis = light.GetLightDirection();
    const float axisLength = axis.Length();
    constexpr float k_CosWidest = 0.0871557f; // cos 85 degrees
    if (!(cosHalfOuter >= k_CosWidest) || !(axisLength > 1e-6f) || !(range > 0.0f) || !std::isfinite(range))
        return false;
    axis /= axisLength;
    // The pyramid from the light to a square at the range holds the cone's
    // whole reach, its spherical cap included.
    const float halfSide = range * std::sqrt(std::max(0.0f, 1.0f - cosHalfOuter * cosHalfOuter)) / cosHalfOuter;
    Vector3 side = axis.Cross(std::fabs(axis.x) < 0.9f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f));
    side /= side.Length();
    const Vector3 up = axis.Cross(side);
    const Vector3 position = light.GetPosition();
    const Vector3 base = position + axis * range;
    const Vector3 corners[5] = {position, base + (side + up) * halfSide, base + (side - up) * halfSide,
                                base - (side + up) * halfSide, base - (side - up) * halfSide};
    const Matrix4 viewProjection = m_Managers->DataManager->GetProjectionMatrix() * m_Managers->Camera->GetViewMatrix();
    Vector4 clip[5];
    for (int i = 0; i < 5; ++i)
        clip[i] = viewProjection * Vector4(corners[i].x, corners[i].y, corners[i].z, 1.0f);

    // Corners before the near plane (clip z >= 0), and where edges cross it.
    Vector4 kept[5 + 8];
    int keptCount = 0;
    for (const Vector4& c : clip)
        if (c.z >= 0.0f)
            kept[keptCount++] = c;
    const int edges[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};
    for (const auto& edge : edges)
    {
        const Vector4& a = clip[edge[0]];
        const Vector4& b = clip[edge[1]];
        if ((a.z >= 0.0f) == (b.z >= 0.0f))
            continue;
        const float t = a.z / (a.z - b.z);
        kept[keptCount++] = Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, a.w + (b.w - a.w) * t);
    }

    const float width = m_Managers->TargetManager->GetTextureWidth(LightingTarget);
    const float height = m_Managers->TargetManager->GetTextureHeight(LightingTarget);
    float left = width, top = height, right = 0.0f, bottom = 0.0f;
    for (int i = 0; i < keptCount; ++i)
    {
        const Vector4& c = kept[i];
        if (!(c.w > 1e-6f))
            return false;
        const float x = (c.x / c.w * 0.5f + 0.5f) * width;
        const float y = (0.5f - c.y / c.w * 0.5f) * height;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // A pixel of margin for rounding; nothing in front of the near plane leaves the rectangle empty.
    const auto clamp = [](float v, float limit) { return LONG(std::clamp(v, 0.0f, limit)); };
    outRect.left = clamp(std::floor(left) - 1.0f, width);
    outRect.top = clamp(std::floor(top) - 1.0f, height);
    outRect.right = std::max(outRect.left, clamp(std::ceil(right) + 1.0f, width));
    outRect.bottom = std::max(outRect.top, clamp(std::ceil(bottom) + 1.0f, height));
    return true;
}

void DefferedLightingProcess::LimitSpotLight(ID3D11DeviceContext* context, const RenderSpotLight& light)
{
    RenderManagers& m = *m_Managers;
    // Before any full-screen light a pixel the spot light misses still takes its alpha of 1.
    if (!RenderSavings::IsEnabled() || !m_SurfacesOpaque)
        return;
    m.ShaderManager->BindShader(context, light.GetShadowCaster() ? SpotLightShadowLitShader : SpotLightLitShader);
    D3D11_RECT rect;
    if (!SpotLightRect(light, rect))
    {
        m.RasterizerManager->SetRasterizerState(context, rs_CullFront);
        return;
    }
    m.RasterizerManager->SetRasterizerState(context, rs_CullFrontScissor);
    context->RSSetScissorRects(1, &rect);
}

void DefferedLightingProcess::RenderShadowCastingSpotLights(ID3D11DeviceContext* context,
                                                            const std::vector<RenderSpotLight*>& casters)
{
    RenderManagers& m = *m_Managers;
    const Model* sphere = m.ResourceManager->GetModel(PremadeSphere);
    if (!sphere || !sphere->GetMesh())
        return;
    const Matrix4& view = m.Camera->GetViewMatrix();
    // Off, the kept depth stays as it is: it is checked against the casters before any use.
    if (RenderSavings::IsEnabled())
        m_ShadowCache.Trim(unsigned(casters.size()));
    m_ShadowCasterDraws = 0;
    for (size_t slot = 0; slot < casters.size(); ++slot)
    {
        const RenderSpotLight* light = casters[slot];
        if (!VolumeVisible(*light, *sphere))
            continue;
        CreateSpotShadowMap(context, *light, unsigned(slot));

        m.TargetManager->SetRenderTarget(context, LightingTarget);
        m.RasterizerManager->SetRasterizerState(context, rs_CullFront);
        m.SamplerManager->PSSetSamplerState(context, 2, 1, ss_ShadowCompare);
        m.DepthStateManager->SetDepthState(context, ds_DepthEqual);
        m.BlendManager->SetBlendState(context, bs_Additive);
        m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
        m.ShaderManager->PSBindConstBuffer(context, 0, 1, SpotLightBuffer);
        m.ShaderManager->PSBindConstBuffer(context, 1, 1, DepthParamsBuffer);
        m.ShaderManager->PSBindShaderResource(context, 3, 1, m.DepthTextureManager->GetDepthShaderResourceView(ShadowDepth));
        m.ShaderManager->BindShader(context, SpotLightShadowShader);
        LimitSpotLight(context, *light);
        sphere->Render(context);

        if (m_Config->DebugRenderMode & 2)
            m.DebugManager->DrawCube(light->GetPosition(), light->GetRadiusRange(), k_DebugColor, DebugSpaceWorld);
        WriteMatrices(context, light->GetWorldMatrix(), view, m.DataManager->GetProjectionMatrix());
        FillSpotLight(*light);
        m_SpotLight.ShadowMatrix =
            light->GetLightProjectionMatrix() * light->GetLightViewMatrix() * m.Camera->GetViewInvMatrix();
        m.ShaderManager->WriteBuffer(context, SpotLightBuffer, &m_SpotLight, sizeof m_SpotLight);
        context->Draw(sphere->GetVertexCount(), 0);
        m.ShaderManager->PSBindShaderResource(context, 3, 1, nullptr);
    }
}

void DefferedLightingProcess::CreateSpotShadowMap(ID3D11DeviceContext* context, const RenderSpotLight& light,
                                                  unsigned slot)
{
    RenderManagers& m = *m_Managers;
    ID3D11DepthStencilView* depth = m.DepthTextureManager->GetDepthStencilView(ShadowDepth);
    // The shadow map is bound as a resource at slot 3 by the previous caster.
    m.ShaderManager->PSBindShaderResource(context, 3, 1, nullptr);
    m.RasterizerManager->SetRasterizerState(context, rs_ShadowBias);
    m.DepthStateManager->SetDepthState(context, ds_DepthWrite);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    D3D11_VIEWPORT viewport = {0.0f, 0.0f, k_ShadowMapSize, k_ShadowMapSize, 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);

    ShadowMapCache::Plan plan;
    if (RenderSavings::IsEnabled())
    {
        std::vector<ShadowMapCache::Caster> casters;
        CollectShadowCasters(light, casters);
        ShadowMapCache::Light key;
        key.View = light.GetLightViewMatrix();
        key.Projection = light.GetLightProjectionMatrix();
        const ShaderData& rigid = m.ShaderManager->GetShaderData(PreDepthShader);
        const ShaderData& skinned = m.ShaderManager->GetShaderData(PreDepthAnimationsShader);
        ID3D11DeviceChild* stages[ShadowMapCache::Light::k_Stages] = {
            rigid.InputLayout,   rigid.VertexShader,   rigid.PixelShader,
            skinned.InputLayout, skinned.VertexShader, skinned.PixelShader};
        std::copy(std::begin(stages), std::end(stages), key.Stages);
        m_ShadowCache.Prepare(m.ResourceManager->GetDevice(), slot, unsigned(k_ShadowMapSize), key, casters, plan);
    }
    if (plan.Redraw)
    {
        // Both draws stage the palette from the same start, as one draw of every caster would.
        const BoneBufferLayout start = m_Bones;
        context->OMSetRenderTargets(0, nullptr, plan.Kept);
        context->ClearDepthStencilView(plan.Kept, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        DrawShadowCasters(context, light, &plan.InKept);
        m_Bones = start;
    }
    context->OMSetRenderTargets(0, nullptr, depth);
    if (!plan.Kept)
    {
        m.DepthTextureManager->ClearDepthStencilView(context, ShadowDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                                     1.0f, 0);
        DrawShadowCasters(context, light, nullptr);
        return;
    }
    ID3D11Resource* map = nullptr;
    if (depth)
        depth->GetResource(&map);
    context->CopyResource(map, plan.KeptTexture);
    if (map)
        map->Release();
    std::vector<char> moving(plan.InKept.size());
    for (size_t i = 0; i < moving.size(); ++i)
        moving[i] = !plan.InKept[i];
    DrawShadowCasters(context, light, &moving);
}

void DefferedLightingProcess::CollectShadowCasters(const RenderSpotLight& light,
                                                   std::vector<ShadowMapCache::Caster>& outCasters)
{
    RenderManagers& m = *m_Managers;
    auto add = [&outCasters](const Model& model, const Matrix4& world) -> ShadowMapCache::Caster& {
        ShadowMapCache::Caster& caster = outCasters.emplace_back();
        const Mesh& mesh = *model.GetMesh();
        caster.VertexBuffer = mesh.VertexBuffer;
        caster.VertexCount = model.GetVertexCount();
        caster.VertexStride = mesh.VertexStride;
        caster.VertexOffset = mesh.VertexOffset;
        if (mesh.VertexBuffer)
        {
            D3D11_BUFFER_DESC desc;
            mesh.VertexBuffer->GetDesc(&desc);
            caster.Dynamic = desc.Usage != D3D11_USAGE_DEFAULT && desc.Usage != D3D11_USAGE_IMMUTABLE;
        }
        caster.World = world;
        return caster;
    };
    for (const RenderModel3D& renderable : m.DataManager->GetModel3DData())
    {
        if (!renderable.GetVisible() || !light.GetShadowFrustum().CullAABB(renderable.GetAABB()))
            continue;
        const Model* model = m.ResourceManager->GetModel(renderable.GetModelName());
        if (!model || !model->GetMesh())
            continue;
        add(*model, renderable.GetWorldMatrix()).Seal();
    }
    for (const RenderAnimationModel& renderable : m.DataManager->GetAnimationModelData())
    {
        if (!renderable.GetVisible() || !light.GetShadowFrustum().CullAABB(renderable.GetAABB()))
            continue;
        const Model* model = m.ResourceManager->GetModel(renderable.GetModelName());
        if (!model || !model->GetMesh())
            continue;
        ShadowMapCache::Caster& caster = add(*model, renderable.GetWorldMatrix());
        caster.Skinned = true;
        const std::vector<Matrix4>& bones = renderable.GetAnimationController().GetFinalBoneTransformations();
        caster.Bones.assign(bones.begin(), bones.begin() + std::ptrdiff_t(std::min<size_t>(bones.size(), k_MaxBones)));
        caster.Seal();
    }
}

void DefferedLightingProcess::DrawShadowCasters(ID3D11DeviceContext* context, const RenderSpotLight& light,
                                                const std::vector<char>* draw)
{
    RenderManagers& m = *m_Managers;
    size_t index = 0;
    m.ShaderManager->BindShader(context, PreDepthShader);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->VSBindConstBuffer(context, 1, 1, BoneBuffer);
    ProcessRenderModels(context, light, draw, index);
    m.ShaderManager->BindShader(context, PreDepthAnimationsShader);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, ObjectMatrixBuffer);
    m.ShaderManager->VSBindConstBuffer(context, 1, 1, BoneBuffer);
    ProcessRenderAnimationModels(context, light, draw, index);
}

void DefferedLightingProcess::ProcessRenderModels(ID3D11DeviceContext* context, const RenderSpotLight& light,
                                                  const std::vector<char>* draw, size_t& index)
{
    RenderManagers& m = *m_Managers;
    for (const RenderModel3D& renderable : m.DataManager->GetModel3DData())
    {
        if (!renderable.GetVisible() || !light.GetShadowFrustum().CullAABB(renderable.GetAABB()))
            continue;
        const Model* model = m.ResourceManager->GetModel(renderable.GetModelName());
        if (!model || !model->GetMesh())
            continue;
        if (draw && !(*draw)[index++])
            continue;
        ++m_ShadowCasterDraws;
        model->Render(context);
        WriteMatrices(context, renderable.GetWorldMatrix(), light.GetLightViewMatrix(),
                      light.GetLightProjectionMatrix());
        context->Draw(model->GetVertexCount(), 0);
    }
}

void DefferedLightingProcess::ProcessRenderAnimationModels(ID3D11DeviceContext* context,
                                                           const RenderSpotLight& light,
                                                           const std::vector<char>* draw, size_t& index)
{
    RenderManagers& m = *m_Managers;
    for (RenderAnimationModel& renderable : m.DataManager->GetAnimationModelData())
    {
        if (!renderable.GetVisible() || !light.GetShadowFrustum().CullAABB(renderable.GetAABB()))
            continue;
        const Model* model = m.ResourceManager->GetModel(renderable.GetModelName());
        if (!model || !model->GetMesh())
            continue;
        // At most the palette's 80; entries past this model's bones keep earlier casters' values.
        const std::vector<Matrix4>& bones = renderable.GetAnimationController().GetFinalBoneTransformations();
        std::copy_n(bones.begin(), std::min<size_t>(bones.size(), k_MaxBones), m_Bones.Bones);
        if (draw && !(*draw)[index++])
            continue;
        ++m_ShadowCasterDraws;
        m_ObjectMatrices.World = renderable.GetWorldMatrix();
        m_ObjectMatrices.World.Elements[15] = renderable.GetFaceSeperation();
        m_ObjectMatrices.View = light.GetLightViewMatrix();
        m_ObjectMatrices.Projection = light.GetLightProjectionMatrix();
        m_ObjectMatrices.Normal = renderable.GetNormalMatrix();
        m.ShaderManager->WriteBuffer(context, ObjectMatrixBuffer, &m_ObjectMatrices, sizeof m_ObjectMatrices);
        m.ShaderManager->WriteBuffer(context, BoneBuffer, &m_Bones, sizeof m_Bones);
        model->Render(context);
        context->Draw(model->GetVertexCount(), 0);
    }
}

void DefferedLightingProcess::RenderGodRays(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    TextureResource* sprite = m.ResourceManager->GetTexture(k_GodRaySprite);
    // Without the sprite the map keeps earlier rays, which may still add light.
    if (RenderSavings::IsEnabled() && sprite && sprite->GetShaderResourceView())
    {
        StageOcclusion();
        if (!GodRaySpriteOnScreen(m_Occlusion.ClipPosition))
        {
            StageGodRay();
            m.TargetManager->SetDepthStencilView(ScratchTargetB, nullptr);
            m.ShaderManager->WriteBuffer(context, OcclusionBuffer, &m_Occlusion, sizeof m_Occlusion);
            m.ShaderManager->WriteBuffer(context, GodRayBuffer, &m_GodRay, sizeof m_GodRay);
            // Rays of zero strength still leave every pixel's alpha at 1.
            m.TargetManager->SetRenderTarget(context, LightingTarget);
            m.BlendManager->SetBlendState(context, bs_Additive);
            m.DepthStateManager->SetDepthState(context, ds_DepthOff);
            m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
            m.ShaderManager->PSBindConstBuffer(context, 0, 1, OcclusionBuffer);
            m.ShaderManager->BindShader(context, OpaqueAlphaShader);
            context->IASetInputLayout(nullptr);
            Filters::BindNoGeometry(context);
            context->Draw(3, 0);
            return;
        }
    }
    CreateOcclusionMap(context);

    m.TargetManager->SetRenderTarget(context, HalfTarget0);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.ShaderManager->BindShader(context, GodRayShader);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, GodRayBuffer);
    const Model* quad = nullptr;
    if (BindPremade(context, PremadeBillboard, &quad))
    {
        m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(ScratchTargetB));
        m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearClamp);
        StageGodRay();
        m.ShaderManager->WriteBuffer(context, GodRayBuffer, &m_GodRay, sizeof m_GodRay);
        context->DrawIndexed(quad->GetIndexCount(), 0, 0);
        m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
    }

    Filters::ScaleTo(context, HalfTarget0, HalfTarget1, m_Managers);
    for (int i = 0; i < 3; ++i)
    {
        Filters::VerticalBlur(context, HalfTarget1, HalfTarget2, m_Managers,
                              m.TargetManager->GetTextureHeight(HalfTarget1));
        Filters::HorizontalBlur(context, HalfTarget2, HalfTarget1, m_Managers,
                                m.TargetManager->GetTextureWidth(HalfTarget2));
    }
    Filters::ScaleTo(context, HalfTarget1, ScratchTargetB, m_Managers);
    CombineGodRays(context);
}

void DefferedLightingProcess::CreateOcclusionMap(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetDepthStencilView(ScratchTargetB, nullptr);
    m.TargetManager->SetRenderTarget(context, ScratchTargetB);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    m.SamplerManager->PSSetSamplerState(context, 1, 1, ss_LinearClamp);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, OcclusionBuffer);
    TextureResource* sprite = m.ResourceManager->GetTexture(k_GodRaySprite);
    if (!sprite || !sprite->GetShaderResourceView())
        return;

    StageOcclusion();
    m.ShaderManager->WriteBuffer(context, OcclusionBuffer, &m_Occlusion, sizeof m_Occlusion);

    m.ShaderManager->PSBindShaderResource(context, 1, 1, sprite->GetShaderResourceView());
    m.ShaderManager->BindShader(context, OcclusionMapShader);
    const Model* quad = nullptr;
    if (BindPremade(context, PremadeBillboard, &quad))
        context->DrawIndexed(quad->GetIndexCount(), 0, 0);
}

void DefferedLightingProcess::StageOcclusion()
{
    RenderManagers& m = *m_Managers;
    const Matrix4 viewProjection = m.DataManager->GetProjectionMatrix() * m.Camera->GetViewMatrix();
    const Vector3& source = RenderDirectionalLight::GetGodRayPosition();
    m_Occlusion.ClipPosition = viewProjection * Vector4(source.x, source.y, source.z, 1.0f);
    m_Occlusion.GodRayColor = RenderDirectionalLight::GetGodRayColor();
    m_Occlusion.Zero = 0.0f;
    m_Occlusion.ScreenSize = Vector2(float(m.DataManager->GetScreenWidth()), float(m.DataManager->GetScreenHeight()));
    m_Occlusion.GodRaySize = RenderDirectionalLight::GetGodRaySize();
    m_Occlusion.Padding = 0.0f;
}

void DefferedLightingProcess::StageGodRay()
{
    m_GodRay.ClipPosition = m_Occlusion.ClipPosition;
    m_GodRay.Density = RenderDirectionalLight::GetGodRayDensity();
    m_GodRay.Weight = RenderDirectionalLight::GetGodRayWeight();
    m_GodRay.Decay = RenderDirectionalLight::GetGodRayDecay();
    m_GodRay.Exposure = RenderDirectionalLight::GetGodRayExposure();
    m_GodRay.SampleCount = RenderDirectionalLight::GetGodRaySampleCount();
}

bool DefferedLightingProcess::GodRaySpriteOnScreen(const Vector4& clip) const
{
    // As the occlusion shader: nothing behind the camera or of no size.
    if (!(clip.w > 0.0f) || !(m_Occlusion.GodRaySize > 0.0f))
        return false;
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * m_Occlusion.ScreenSize.x;
    const float y = (0.5f - clip.y / clip.w * 0.5f) * m_Occlusion.ScreenSize.y;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(m_Occlusion.GodRaySize))
        return true;
    // The sprite spans GodRaySize pixels around the source; a pixel of margin for rounding.
    const float reach = 0.5f * m_Occlusion.GodRaySize + 1.0f;
    const float width = m_Managers->TargetManager->GetTextureWidth(ScratchTargetB);
    const float height = m_Managers->TargetManager->GetTextureHeight(ScratchTargetB);
    return x + reach >= 0.0f && x - reach <= width && y + reach >= 0.0f && y - reach <= height;
}

void DefferedLightingProcess::CombineGodRays(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, LightingTarget);
    m.BlendManager->SetBlendState(context, bs_Additive);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, OcclusionBuffer);
    m.ShaderManager->BindShader(context, GodRaysCombineShader);
    // The full-screen triangle needs no input layout.
    context->IASetInputLayout(nullptr);
    Filters::BindNoGeometry(context);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(ScratchTargetB));
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    context->Draw(3, 0);
}

void DefferedLightingProcess::ProcessCPUParticleEmitters(ID3D11DeviceContext* context)
{
    CPUParticleRenderer::ProcessCPUParticleEmitters(context, m_Managers, 0, LightingTarget);
}
}
