/*
 * Builds the frame's lighting in LightingTarget from the depth, G-buffer and occlusion textures:
 * full-screen image-based and directional light first, then sphere volumes for point and spot
 * lights, then god rays and CPU particles, added together by blending. Render sets the order and
 * the shared bindings, and the passes rely on both. Member structs stage constant-buffer data on
 * the CPU and are uploaded before the draws that read them. With RenderSavings enabled, spot
 * lights and god rays are confined to scissor rectangles and shadow depth can be kept between
 * uses; otherwise the same passes run unrestricted.
 */
#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/CPUParticleRenderer.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/AnimationMesh.h"
#include "ZRV_Engine/AnimationModel.h"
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
#include "ZRV_Engine/SpotLightRect.h"
#include "ZRV_Engine/TextureResource.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace ZRV_CORE
{
using namespace ZRV_Engine;

// RenderGodRays and CreateOcclusionMap both look the sprite up by this one path, so they agree on
// whether it is loaded.
const char* const DefferedLightingProcess::k_GodRaySprite = ".\\resources\\textures\\TAKEDISBITCH.DDS";

namespace
{
const Vector4 k_DebugColor(0.0f, 1.0f, 0.0f, 1.0f);
// Edge length of the square shadow viewport. The shadow cache is given the same number for its
// kept depth, which has to match the shadow map for the copy between them.
constexpr float k_ShadowMapSize = 1024.0f;

// The w of 0 keeps the view matrix's translation out, so only its rotation acts on the direction.
// It is set to 0 again after normalising, so the result stays a direction in the constant buffer.
Vector4 ViewDirection(const Matrix4& view, const Vector3& direction)
{
    Vector4 v = view * Vector4(direction.x, direction.y, direction.z, 0.0f);
    v.Normalize();
    v.w = 0.0f;
    return v;
}
}

// The target is cleared before the LightingEnable test, so with lighting off it holds zeros
// instead of the previous frame's light. The opaque blend state at the end also lies outside the
// test and undoes the additive state the passes leave behind.
void DefferedLightingProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, LightingTarget);
    m.TargetManager->ClearRenderTarget(context, LightingTarget, 0.0f, 0.0f, 0.0f, 0.0f);
    // Becomes true once a full-screen light has drawn this frame. LimitSpotLight reads it, so the
    // full-screen passes have to run before the spot lights.
    m_SurfacesOpaque = false;
    if (m_Config->LightingEnable)
    {
        m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
        m.SamplerManager->PSSetSamplerState(context, 1, 1, ss_LinearClamp);
        m.DepthStateManager->SetDepthState(context, ds_DepthOff);
        // Each light adds to what is already in the target, so the passes from here on must not
        // clear it.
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
        // Slot 3 holds the occlusion texture just for the two full-screen passes. The
        // shadow-casting spot lights later use the same slot for their shadow map.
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
        // The volume passes leave front-face culling set, which would hide particle quads that
        // face the camera.
        m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
        ProcessCPUParticleEmitters(context);
    }
    m.BlendManager->SetBlendState(context, bs_Opaque);
}

// Binds a premade model's geometry without drawing it; the caller issues the draw with the counts
// of the model handed back. When the model is not loaded or has no mesh it returns false, binds
// nothing and leaves *out untouched.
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

// What the three slots mean depends on the bound shader. The full-screen lights send inverse
// projection, view and inverse view; light volumes and rigid shadow casters send world, view and
// projection. The buffer is replaced as a whole, so the call has to come before each draw whose
// matrices differ from the last.
void DefferedLightingProcess::WriteMatrices(ID3D11DeviceContext* context, const Matrix4& a, const Matrix4& b,
                                            const Matrix4& c)
{
    m_Matrices.Matrices[0] = a;
    m_Matrices.Matrices[1] = b;
    m_Matrices.Matrices[2] = c;
    m_Managers->ShaderManager->WriteBuffer(context, MatrixBuffer, &m_Matrices, sizeof m_Matrices);
}

// Lights the whole screen from the texture of the first sky box; further sky boxes are ignored.
// Without a sky box, its texture or the quad it draws nothing, and m_SurfacesOpaque stays false
// until a directional light draws.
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

// Ambient and fog are static settings common to all directional lights, so they are uploaded once,
// ahead of the loop. Each light then costs one buffer write and one full-screen draw. With no
// directional light the function returns early, and this frame's ambient and fog values are not
// uploaded.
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
        // The stored direction is negated before it goes to view space: a light stored as (0, -1,
        // 0) is sent as (0, 1, 0) turned by the camera.
        m_DirLight.Direction = ViewDirection(view, -light.GetLightDirection());
        m_DirLight.Color = light.GetColor();
        m_DirLight.Strength = light.GetStrength();
        m.ShaderManager->WriteBuffer(context, DirectionalLightBuffer, &m_DirLight, sizeof m_DirLight);
        context->DrawIndexed(quad->GetIndexCount(), 0, 0);
        m_SurfacesOpaque = true;
    }
}

// Decides whether a light's sphere is worth drawing: the sphere model's box is moved by the
// light's world matrix and tested against the camera frustum, where a true result means keep. Spot
// lights go through it too. The negated comparison also turns away a NaN range, so callers may
// divide by the range after a true result.
bool DefferedLightingProcess::VolumeVisible(const RenderPointLight& light, const Model& sphere) const
{
    // A range of 0 or less has no volume and would send 1/0.
    if (!(light.GetRadiusRange() > 0.0f) || !std::isfinite(light.GetRadiusRange()))
        return false;
    return m_Frustum->CullAABB(sphere.GetModelAABB().Transform(light.GetWorldMatrix()));
}

// Draws one sphere per light for ordinary and edge lights alike; only the shader differs. Front
// faces are culled, so the far side of the sphere is drawn, which still covers the lit pixels when
// the camera stands inside the volume.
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
        // Bit 2 is drm_LightShapes. The sphere is queued after the visibility test, so just the
        // lights that are really drawn show up, at the reach of their range.
        if (m_Config->DebugRenderMode & 2)
            m.DebugManager->DrawSphere(light.GetPosition(), light.GetRadiusRange(), k_DebugColor, DebugSpaceWorld);
        WriteMatrices(context, light.GetWorldMatrix(), view, m.DataManager->GetProjectionMatrix());
        // The position is sent in view space. The inverse range spares the shader a division: a
        // range of 20 becomes 0.05, so a point 10 units away lies at 0.5 of the reach.
        m_PointLight.Position = view * light.GetPosition();
        m_PointLight.InvRange = 1.0f / light.GetRadiusRange();
        m_PointLight.Color = light.GetColor();
        m_PointLight.Strength = light.GetStrength();
        m.ShaderManager->WriteBuffer(context, PointLightBuffer, &m_PointLight, sizeof m_PointLight);
        context->Draw(sphere->GetVertexCount(), 0);
    }
}

// Stages everything but the shadow matrix, which the shadow-casting path sets afterwards. It
// divides by the range, so the light must have passed VolumeVisible first.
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
    // Half of the full angle is what a point's angle to the axis is compared with. A full inner
    // angle of 1.2 radians gives cos(0.6), about 0.825; a wider outer angle gives a smaller
    // cosine.
    m_SpotLight.CosHalfInner = std::cos(0.5f * light.GetCosInnerAngle());
    const float s = light.GetStrength();
    m_SpotLight.Strength = Vector4(s, s, s, s);
}

// Draws the lights without shadows in the first loop and sets the shadow casters aside. Casters
// come last because each one switches render target, viewport and shaders to draw its shadow map,
// which would undo the state this loop sets up once.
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
    // The surface boxes serve all spot lights of the frame, so they are gathered once. With
    // savings off the scan is skipped, and if it fails the rectangles are worked out from the cone
    // alone.
    m_SurfacesBounded = RenderSavings::IsEnabled() && CollectSurfaceBounds();
    for (RenderSpotLight& light : lights)
    {
        if (light.GetShadowCaster())
        {
            // These are pointers into the manager's own vector, so no spot light may be added or
            // removed until the casters have been drawn.
            casters.push_back(&light);
            continue;
        }
        if (!VolumeVisible(light, *sphere))
            continue;
        if (m_Config->DebugRenderMode & 2)
            m.DebugManager->DrawCube(light.GetPosition(), light.GetRadiusRange(), k_DebugColor, DebugSpaceWorld);
        // Has to precede DrawSpotVolume: it decides whether this light is scissored, fills its
        // rectangles and may swap the shader bound before the loop.
        LimitSpotLight(context, light);
        WriteMatrices(context, light.GetWorldMatrix(), view, m.DataManager->GetProjectionMatrix());
        // The shadow-matrix field keeps what was staged last; this shader does not read it.
        FillSpotLight(light);
        m.ShaderManager->WriteBuffer(context, SpotLightBuffer, &m_SpotLight, sizeof m_SpotLight);
        DrawSpotVolume(context, *sphere);
    }
    RenderShadowCastingSpotLights(context, casters);
    m.ShaderManager->PSBindShaderResource(context, 3, 1, nullptr);
}

// Gathers boxes that together hold every surface the spot lights can fall on. It gives up with
// false at the first visible surface it cannot enclose, and the caller then ignores the whole
// list, because a surface left out could lose its light. Hidden renderables and those without a
// mesh are passed over, since they put nothing on screen.
bool DefferedLightingProcess::CollectSurfaceBounds()
{
    RenderManagers& m = *m_Managers;
    m_SurfaceBounds.clear();
    auto finite = [](const AABB& box) {
        return std::isfinite(box.Origin.x) && std::isfinite(box.Origin.y) && std::isfinite(box.Origin.z) &&
               std::isfinite(box.HalfExtents.x) && std::isfinite(box.HalfExtents.y) &&
               std::isfinite(box.HalfExtents.z);
    };
    auto add = [&](AABB box, float grow) {
        // Rounding in the vertex shaders, and faces moved apart along their normals.
        const float scale = std::max({std::fabs(box.Origin.x), std::fabs(box.Origin.y), std::fabs(box.Origin.z),
                                      box.HalfExtents.x, box.HalfExtents.y, box.HalfExtents.z});
        // A box centred at x = 100 with a half size of 2 and a grow of 0.5 gains 0.5 + 0.01 +
        // 0.0001 on each side, so its half size becomes 2.5101. The middle term scales with the
        // coordinates because float rounding does too.
        box.HalfExtents += std::fabs(grow) + 1e-4f * scale + 1e-4f;
        // Tested after growing, so an infinite grow is caught as well as a broken box.
        if (!finite(box))
            return false;
        m_SurfaceBounds.push_back(box);
        return true;
    };
    // Deformers push vertices at most by their strength.
    float deformerReach = 0.0f;
    const VertexManipulationData* deformers = RenderModel3D::GetDeformerArray();
    // The strengths are summed as absolute values, because several deformers may push the same
    // vertex the same way: 0.5 and -0.25 give a reach of 0.75.
    for (unsigned i = 0; i < RenderModel3D::GetDeformerArrayMaxSize(); ++i)
        deformerReach += std::fabs(deformers[i].Strength);
    for (const RenderModel3D& renderable : m.DataManager->GetModel3DData())
    {
        if (!renderable.GetVisible())
            continue;
        // The model's own box as it is now: the renderable's copy is taken when its name is set.
        const Model* model = m.ResourceManager->GetModel(renderable.GetModelName());
        if (!model || !model->GetMesh())
            continue;
        const float grow = std::fabs(renderable.GetFaceSeperation()) + (renderable.IsDeformable() ? deformerReach : 0.0f);
        if (!add(model->GetModelAABB().Transform(renderable.GetWorldMatrix()), grow))
            return false;
    }
    for (const RenderAnimationModel& renderable : m.DataManager->GetAnimationModelData())
    {
        if (!renderable.GetVisible())
            continue;
        const Model* model = m.ResourceManager->GetModel(renderable.GetModelName());
        // The G-buffer draws only skinned models here.
        if (!model || !model->GetMesh() || !dynamic_cast<const AnimationModel*>(model))
            continue;
        // Skinned vertices lie in the box of the bones' images of the bind box and the origin.
        const auto* mesh = dynamic_cast<const AnimationMesh*>(model->GetMesh());
        const std::vector<Matrix4>& bones = renderable.GetAnimationController().GetFinalBoneTransformations();
        // The box of the bones holds only under these conditions. The highest bone is an index, so
        // it must be below both the number of matrices and the palette size: with 40 matrices,
        // bone 39 passes and bone 40 would read past the end.
        if (!mesh || !mesh->SkinWeightsConvex || mesh->HighestSkinBone >= int(std::min<size_t>(bones.size(), k_MaxBones)))
            return false;
        const AABB bind = model->GetModelAABB();
        AABB skinned = bind;
        // Adding the origin covers weights that sum to less than 1, which draw a vertex towards
        // it.
        skinned += AABB(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
        // The bound is inclusive because HighestSkinBone is an index and not a count.
        for (int i = 0; i <= mesh->HighestSkinBone; ++i)
            skinned += bind.Transform(bones[size_t(i)]);
        if (!add(skinned.Transform(renderable.GetWorldMatrix()), renderable.GetFaceSeperation()))
            return false;
    }
    for (RenderModelShard& shard : m.DataManager->GetModelShardData())
    {
        const std::vector<ShardVertex>& vertices = shard.GetShardData();
        const size_t count = std::min<size_t>(vertices.size(), shard.GetShardCount());
        // The count test also protects the read of vertices[0] below.
        if (!shard.GetVisible() || count == 0)
            continue;
        Vector3 lo = vertices[0].Position, hi = vertices[0].Position;
        for (size_t i = 1; i < count; ++i)
        {
            const Vector3& q = vertices[i].Position;
            lo = Vector3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
            hi = Vector3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
        }
        // No world matrix is applied, so the shard vertices are taken as world positions already.
        // Corners at x = 2 and x = 6 give a centre of 4 and a half size of 2.
        if (!add(AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f), 0.0f))
            return false;
    }
    return true;
}

// Works out the pixel rectangles of LightingTarget that the light's cone can reach. False means no
// limit was found and the whole volume has to be drawn; true with an empty list makes
// DrawSpotVolume draw nothing.
bool DefferedLightingProcess::SpotLightRects(const RenderSpotLight& light, std::vector<D3D11_RECT>& outRects) const
{
    ZRV_CORE::SpotLightRect::Cone cone;
    cone.Position = light.GetPosition();
    cone.Axis = light.GetLightDirection();
    // As the shader: lit only within the half outer angle and short of the range.
    cone.CosHalfOuter = std::cos(0.5f * light.GetCosOuterAngle());
    cone.Range = light.GetRadiusRange();
    // The cone is described in world space, so the matrix applies the view first and the
    // projection second.
    const Matrix4 viewProjection = m_Managers->DataManager->GetProjectionMatrix() * m_Managers->Camera->GetViewMatrix();
    return ZRV_CORE::SpotLightRect::Compute(cone, viewProjection,
                                            m_Managers->TargetManager->GetTextureWidth(LightingTarget),
                                            m_Managers->TargetManager->GetTextureHeight(LightingTarget),
                                            m_SurfacesBounded ? &m_SurfaceBounds : nullptr, outRects);
}

// Chooses between drawing the light's whole volume and drawing it inside rectangles, and leaves
// the choice in m_SpotScissored and m_SpotRects for DrawSpotVolume. Call it after binding the
// ordinary spot shader, since it may replace that shader, and once per light.
void DefferedLightingProcess::LimitSpotLight(ID3D11DeviceContext* context, const RenderSpotLight& light)
{
    RenderManagers& m = *m_Managers;
    // Reset for each light, so that an early return cannot leave the previous light's rectangles
    // in force.
    m_SpotScissored = false;
    // Before any full-screen light a pixel the spot light misses still takes its alpha of 1.
    if (!RenderSavings::IsEnabled() || !m_SurfacesOpaque)
        return;
    // A full-screen light has already drawn here, so this shader is bound whether or not
    // rectangles can be found for the light.
    m.ShaderManager->BindShader(context, light.GetShadowCaster() ? SpotLightShadowLitShader : SpotLightLitShader);
    if (!SpotLightRects(light, m_SpotRects))
    {
        // The light before may have left the scissor state on, and its rectangles would cut this
        // volume.
        m.RasterizerManager->SetRasterizerState(context, rs_CullFront);
        return;
    }
    m_SpotScissored = true;
    m.RasterizerManager->SetRasterizerState(context, rs_CullFrontScissor);
}

// Draws the sphere once, or once per rectangle with the scissor set to it. Blending is additive,
// so a pixel covered by two rectangles would be lit twice; the list must therefore hold rectangles
// that do not overlap.
void DefferedLightingProcess::DrawSpotVolume(ID3D11DeviceContext* context, const Model& sphere)
{
    if (!m_SpotScissored)
    {
        context->Draw(sphere.GetVertexCount(), 0);
        return;
    }
    for (const D3D11_RECT& rect : m_SpotRects)
    {
        context->RSSetScissorRects(1, &rect);
        context->Draw(sphere.GetVertexCount(), 0);
    }
}

// Draws each caster's shadow map and shades with it at once, because all casters share the one
// ShadowDepth texture and the next light overwrites it.
void DefferedLightingProcess::RenderShadowCastingSpotLights(ID3D11DeviceContext* context,
                                                            const std::vector<RenderSpotLight*>& casters)
{
    RenderManagers& m = *m_Managers;
    // Only looked up here. Binding waits for the loop, where each shadow map replaces the bound
    // geometry with that of its casters.
    const Model* sphere = m.ResourceManager->GetModel(PremadeSphere);
    if (!sphere || !sphere->GetMesh())
        return;
    const Matrix4& view = m.Camera->GetViewMatrix();
    // Off, the kept depth stays as it is: it is checked against the casters before any use.
    if (RenderSavings::IsEnabled())
        m_ShadowCache.Trim(unsigned(casters.size()));
    m_ShadowCasterDraws = 0;
    // The slot is the light's place in the list, culled lights included, so a light leaving the
    // view does not shift the cache slots of those behind it.
    for (size_t slot = 0; slot < casters.size(); ++slot)
    {
        const RenderSpotLight* light = casters[slot];
        if (!VolumeVisible(*light, *sphere))
            continue;
        RenderPassTimer::Mark("spot shadow maps");
        CreateSpotShadowMap(context, *light, unsigned(slot));
        RenderPassTimer::Mark("spot shading");

        // Drawing the shadow map changed the target, rasteriser, depth, blend, shader and
        // constant-buffer state, so all that the shading needs is set again for each light.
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
        // After BindShader, because with savings on it may put a different shader in place of the
        // one just bound.
        LimitSpotLight(context, *light);
        sphere->Render(context);

        if (m_Config->DebugRenderMode & 2)
            m.DebugManager->DrawCube(light->GetPosition(), light->GetRadiusRange(), k_DebugColor, DebugSpaceWorld);
        WriteMatrices(context, light->GetWorldMatrix(), view, m.DataManager->GetProjectionMatrix());
        FillSpotLight(*light);
        // Read from right to left: a view-space position goes back to world space, then into the
        // light's view, then through the light's projection to find its place in the shadow map.
        m_SpotLight.ShadowMatrix =
            light->GetLightProjectionMatrix() * light->GetLightViewMatrix() * m.Camera->GetViewInvMatrix();
        m.ShaderManager->WriteBuffer(context, SpotLightBuffer, &m_SpotLight, sizeof m_SpotLight);
        DrawSpotVolume(context, *sphere);
        m.ShaderManager->PSBindShaderResource(context, 3, 1, nullptr);
    }
}

// Leaves ShadowDepth holding the depth of all casters inside the light's frustum. When the cache
// offers a kept depth, that is refreshed if needed, copied in, and the remaining casters are drawn
// on top; otherwise the map is cleared and every caster drawn.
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
        // The key gathers what the depth depends on besides the casters: the light's two matrices
        // and the six pipeline objects of the rigid and skinned depth shaders. Replacing any of
        // these objects changes a pointer in the key.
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
    // Refreshes the kept depth with just the casters flagged in InKept, before it is copied into
    // the shadow map below.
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
    // Nothing kept to start from, so the map is cleared and the null filter draws every caster.
    if (!plan.Kept)
    {
        m.DepthTextureManager->ClearDepthStencilView(context, ShadowDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                                     1.0f, 0);
        DrawShadowCasters(context, light, nullptr);
        return;
    }
    // GetResource adds a reference to the texture, which is why it is released after the copy.
    ID3D11Resource* map = nullptr;
    if (depth)
        depth->GetResource(&map);
    // The copy overwrites the whole map and so takes the place of a clear. CopyResource needs both
    // textures to agree in size and format.
    context->CopyResource(map, plan.KeptTexture);
    if (map)
        map->Release();
    // The complement of InKept: the copied depth already has the kept casters, so {1, 0, 1}
    // becomes {0, 1, 0} and just the second is drawn.
    std::vector<char> moving(plan.InKept.size());
    for (size_t i = 0; i < moving.size(); ++i)
        moving[i] = !plan.InKept[i];
    DrawShadowCasters(context, light, &moving);
}

// Lists the casters in the order in which DrawShadowCasters visits them and with the same tests.
// The cache's flags are matched to draws by position alone, so a test changed here must change in
// ProcessRenderModels and ProcessRenderAnimationModels too, or the flags land on the wrong models.
void DefferedLightingProcess::CollectShadowCasters(const RenderSpotLight& light,
                                                   std::vector<ShadowMapCache::Caster>& outCasters)
{
    RenderManagers& m = *m_Managers;
    // Returns a reference to the new last element. It has to be finished with before the next add,
    // which may move the vector's storage.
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
            // A dynamic or staging buffer can be mapped and rewritten while its pointer stays the
            // same, so the pointer alone would not show that the geometry changed.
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
        // Cut off at the palette size, as in the draw, so matrices that are not uploaded do not
        // enter the record.
        caster.Bones.assign(bones.begin(), bones.begin() + std::ptrdiff_t(std::min<size_t>(bones.size(), k_MaxBones)));
        // Sealed last, once the world matrix, the skinned flag and the bones are in place.
        caster.Seal();
    }
}

// Draws the light's casters into whatever depth view is bound, rigid models first and skinned ones
// second. A null `draw` means all of them; otherwise it holds one flag per caster in the order of
// CollectShadowCasters.
void DefferedLightingProcess::DrawShadowCasters(ID3D11DeviceContext* context, const RenderSpotLight& light,
                                                const std::vector<char>* draw)
{
    RenderManagers& m = *m_Managers;
    // One counter runs through both loops: after three rigid casters, the first skinned one reads
    // flag 3.
    size_t index = 0;
    m.ShaderManager->BindShader(context, PreDepthShader);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->VSBindConstBuffer(context, 1, 1, BoneBuffer);
    ProcessRenderModels(context, light, draw, index);
    m.ShaderManager->BindShader(context, PreDepthAnimationsShader);
    // The two shaders take different layouts at slot 0, so the rigid matrix buffer gives way to
    // the larger object buffer here.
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
        // The index advances only for models that passed the tests above, which keeps it in step
        // with the collected list. Moving this line up would shift every later flag.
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
        // Comes after the palette copy on purpose. A skipped caster thus leaves the same entries
        // in m_Bones as a drawn one: if a skipped model has 60 bones and the next has 40, entries
        // 40 to 59 still come from the first, as in a full draw.
        if (draw && !(*draw)[index++])
            continue;
        ++m_ShadowCasterDraws;
        m_ObjectMatrices.World = renderable.GetWorldMatrix();
        // Element 15 of an affine world matrix is 1 and carries no information, so the slot takes
        // the face separation to the shader.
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

// Adds the god rays by one of three routes. With savings on and the sprite loaded, a source off
// screen adds only alpha, and one on screen goes through RenderBoundedGodRays. Otherwise the full
// chain runs: occlusion map, ray march into HalfTarget0, three blurs, copy to ScratchTargetB and
// an additive combine.
void DefferedLightingProcess::RenderGodRays(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    TextureResource* sprite = m.ResourceManager->GetTexture(k_GodRaySprite);
    // Without the sprite the map keeps earlier rays, which may still add light.
    if (RenderSavings::IsEnabled() && sprite && sprite->GetShaderResourceView())
    {
        // The order matters: StageGodRay copies the clip position that StageOcclusion has just
        // computed.
        StageOcclusion();
        StageGodRay();
        if (!GodRaySpriteOnScreen(m_Occlusion.ClipPosition))
        {
            // The map and the march are skipped, but the depth view is still dropped and both
            // buffers still get this frame's values, as on the other routes.
            m.TargetManager->SetDepthStencilView(ScratchTargetB, nullptr);
            m.ShaderManager->WriteBuffer(context, OcclusionBuffer, &m_Occlusion, sizeof m_Occlusion);
            m.ShaderManager->WriteBuffer(context, GodRayBuffer, &m_GodRay, sizeof m_GodRay);
            AddOpaqueAlpha(context);
            return;
        }
        const Model* quad = nullptr;
        // The quad is bound only if the staged values are finite. If either part fails, control
        // falls through to the full chain below.
        if (GodRayStagingFinite() && BindPremade(context, PremadeBillboard, &quad))
        {
            RenderBoundedGodRays(context, *sprite, *quad);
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
        // ScratchTargetB is written again by the last ScaleTo, so it must not stay bound as an
        // input.
        m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
    }

    Filters::ScaleTo(context, HalfTarget0, HalfTarget1, m_Managers);
    // Each round blurs vertically from HalfTarget1 into HalfTarget2 and horizontally back again,
    // so the result is in HalfTarget1 after any number of rounds.
    for (int i = 0; i < 3; ++i)
    {
        Filters::VerticalBlur(context, HalfTarget1, HalfTarget2, m_Managers,
                              m.TargetManager->GetTextureHeight(HalfTarget1));
        Filters::HorizontalBlur(context, HalfTarget2, HalfTarget1, m_Managers,
                                m.TargetManager->GetTextureWidth(HalfTarget2));
    }
    // Overwrites the occlusion map, which the march has finished with by now.
    Filters::ScaleTo(context, HalfTarget1, ScratchTargetB, m_Managers);
    CombineGodRays(context);
}

// Same picture as the full chain in RenderGodRays, but each step is scissored to the pixels it can
// change. It expects m_Occlusion and m_GodRay staged and finite, the source in front of the camera
// and the quad bound. Skipped pixels are not written, so each target is cleared before its first
// scissored draw.
void DefferedLightingProcess::RenderBoundedGodRays(ID3D11DeviceContext* context, TextureResource& sprite,
                                                   const Model& quad)
{
    RenderManagers& m = *m_Managers;
    RenderTargetManager& targets = *m.TargetManager;

    // The occlusion shader leaves everything outside the sprite's square black.
    targets.SetDepthStencilView(ScratchTargetB, nullptr);
    targets.ClearRenderTarget(context, ScratchTargetB, 0.0f, 0.0f, 0.0f, 1.0f);
    targets.SetRenderTarget(context, ScratchTargetB);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.RasterizerManager->SetRasterizerState(context, rs_CullNoneScissor);
    const D3D11_RECT square = GodRaySquareRect();
    context->RSSetScissorRects(1, &square);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    m.SamplerManager->PSSetSamplerState(context, 1, 1, ss_LinearClamp);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, OcclusionBuffer);
    m.ShaderManager->WriteBuffer(context, OcclusionBuffer, &m_Occlusion, sizeof m_Occlusion);
    m.ShaderManager->PSBindShaderResource(context, 1, 1, sprite.GetShaderResourceView());
    m.ShaderManager->BindShader(context, OcclusionMapShader);
    context->DrawIndexed(quad.GetIndexCount(), 0, 0);

    // The march goes straight into the first blur's source, a copy of the same size saved;
    // outside its rectangle every ray rounds to black.
    D3D11_RECT rays;
    // The result can be ignored, because the rectangle is the whole target whenever no tighter one
    // is found.
    GodRayMarchRect(rays);
    // Both blur targets are cleared, since the blurs read beyond the rectangle they write and
    // would otherwise pull in the previous frame's rays.
    targets.ClearRenderTarget(context, HalfTarget1, 0.0f, 0.0f, 0.0f, 1.0f);
    targets.ClearRenderTarget(context, HalfTarget2, 0.0f, 0.0f, 0.0f, 1.0f);
    targets.SetRenderTarget(context, HalfTarget1);
    m.ShaderManager->BindShader(context, GodRayBoundedShader);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, GodRayBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 1, 1, OcclusionBuffer);
    m.ShaderManager->WriteBuffer(context, GodRayBuffer, &m_GodRay, sizeof m_GodRay);
    const Model* rebound = nullptr;
    BindPremade(context, PremadeBillboard, &rebound);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, targets.GetShaderResourceView(ScratchTargetB));
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearClamp);
    context->RSSetScissorRects(1, &rays);
    context->DrawIndexed(quad.GetIndexCount(), 0, 0);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
    // Slot 1 was lent to the march shader; this puts back the binding Render made.
    m.ShaderManager->PSBindConstBuffer(context, 1, 1, DepthParamsBuffer);

    // Each blur pass reaches four texels along its axis, and one more through the linear filter.
    constexpr LONG k_BlurReach = 6;
    const LONG halfWidth = LONG(targets.GetTextureWidth(HalfTarget1));
    const LONG halfHeight = LONG(targets.GetTextureHeight(HalfTarget1));
    // The rectangle grows along an axis just before the pass that spreads light along it. Rows 100
    // to 140 become 94 to 146 in the first round and 82 to 158 after the third, limited to the
    // target.
    for (int i = 0; i < 3; ++i)
    {
        rays.top = std::max(LONG(0), rays.top - k_BlurReach);
        rays.bottom = std::min(halfHeight, rays.bottom + k_BlurReach);
        context->RSSetScissorRects(1, &rays);
        Filters::VerticalBlur(context, HalfTarget1, HalfTarget2, m_Managers, targets.GetTextureHeight(HalfTarget1));
        rays.left = std::max(LONG(0), rays.left - k_BlurReach);
        rays.right = std::min(halfWidth, rays.right + k_BlurReach);
        context->RSSetScissorRects(1, &rays);
        Filters::HorizontalBlur(context, HalfTarget2, HalfTarget1, m_Managers, targets.GetTextureWidth(HalfTarget2));
    }

    // The full-size pixels whose linear taps reach the blurred rectangle.
    const float fullWidth = targets.GetTextureWidth(LightingTarget);
    const float fullHeight = targets.GetTextureHeight(LightingTarget);
    // The lower limit of 1 keeps a target of zero width or height from causing a division by zero.
    const float scaleX = fullWidth / float(std::max(LONG(1), halfWidth));
    const float scaleY = fullHeight / float(std::max(LONG(1), halfHeight));
    D3D11_RECT full;
    // Rounded outwards by one half-size texel and one full-size pixel. At a scale of 2, a left
    // edge of 100 gives floor(99 * 2) - 1 = 197, and a right edge of 200 gives ceil(201 * 2) + 1 =
    // 403.
    full.left = LONG(std::max(0.0f, std::floor(float(rays.left - 1) * scaleX) - 1.0f));
    full.top = LONG(std::max(0.0f, std::floor(float(rays.top - 1) * scaleY) - 1.0f));
    full.right = LONG(std::min(fullWidth, std::ceil(float(rays.right + 1) * scaleX) + 1.0f));
    full.bottom = LONG(std::min(fullHeight, std::ceil(float(rays.bottom + 1) * scaleY) + 1.0f));

    const Vector3& color = m_Occlusion.GodRayColor;
    // A larger colour would magnify the rounding that the 8-bit copy makes, so only the else
    // branch, which really makes the copy, can match the full chain. A NaN component fails the
    // comparison and goes there too.
    const bool withinOne = std::fabs(color.x) <= 1.0f && std::fabs(color.y) <= 1.0f && std::fabs(color.z) <= 1.0f;
    if (withinOne)
    {
        // Read at half size through the linear filter, as the copy up would: the
        // copy's rounding, times a colour of at most 1, stays within a step.
        AddOpaqueAlpha(context);
        // AddOpaqueAlpha has already bound LightingTarget, additive blending and OcclusionBuffer,
        // and has covered the pixels outside `full`. Only what differs for the rays is set here.
        m.RasterizerManager->SetRasterizerState(context, rs_CullNoneScissor);
        context->RSSetScissorRects(1, &full);
        m.ShaderManager->BindShader(context, GodRaysCombineShader);
        context->IASetInputLayout(nullptr);
        m.ShaderManager->PSBindShaderResource(context, 0, 1, targets.GetShaderResourceView(HalfTarget1));
        m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearClamp);
        context->Draw(3, 0);
        // Leaves slot 0 with the point sampler, as CombineGodRays does in the other branch.
        m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    }
    else
    {
        // CombineGodRays reads the whole texture while the scaling below writes just the
        // rectangle, so the occlusion map has to be wiped from the rest.
        targets.ClearRenderTarget(context, ScratchTargetB, 0.0f, 0.0f, 0.0f, 1.0f);
        context->RSSetScissorRects(1, &full);
        Filters::ScaleTo(context, HalfTarget1, ScratchTargetB, m_Managers);
        // The scissor goes off before the combine, which has to reach every pixel to leave its
        // alpha.
        m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
        CombineGodRays(context);
    }
    m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
}

// Stands in for the full-screen part of CombineGodRays where the rays themselves are left out or
// drawn in a smaller area. It draws three vertices with no vertex buffer or input layout.
void DefferedLightingProcess::AddOpaqueAlpha(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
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
}

// The rectangle code converts floats to LONG, which is undefined for NaN, and std::clamp lets a
// NaN through. Any such value therefore sends RenderGodRays down the full chain. The sample count
// is an integer and needs no test.
bool DefferedLightingProcess::GodRayStagingFinite() const
{
    const Vector4& clip = m_Occlusion.ClipPosition;
    return std::isfinite(clip.x) && std::isfinite(clip.y) && std::isfinite(clip.z) && std::isfinite(clip.w) &&
           std::isfinite(m_Occlusion.GodRaySize) && std::isfinite(m_Occlusion.ScreenSize.x) &&
           std::isfinite(m_Occlusion.ScreenSize.y) && std::isfinite(m_GodRay.Density) &&
           std::isfinite(m_GodRay.Weight) && std::isfinite(m_GodRay.Decay) && std::isfinite(m_GodRay.Exposure);
}

// Divides by w and maps -1..1 to 0..1 with y flipped, as texture rows run downwards. A clip
// position of x = 1, y = 1, w = 2 gives (0.75, 0.25). The w must not be 0; GodRaySpriteOnScreen
// turns away 0 and below beforehand.
Vector2 DefferedLightingProcess::GodRaySourceUV(const Vector4& clip)
{
    return Vector2(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * -0.5f + 0.5f);
}

// Pixel rectangle of the sprite's square in ScratchTargetB. A source at x = 960 with a size of 100
// has a reach of 51 and spans 909 to 1012, the right edge being exclusive. The clamps keep it
// inside the target, and the max calls stop right or bottom from falling below left or top.
D3D11_RECT DefferedLightingProcess::GodRaySquareRect() const
{
    const RenderTargetManager& targets = *m_Managers->TargetManager;
    const float width = targets.GetTextureWidth(ScratchTargetB);
    const float height = targets.GetTextureHeight(ScratchTargetB);
    const Vector2 source = GodRaySourceUV(m_Occlusion.ClipPosition);
    const float x = source.x * m_Occlusion.ScreenSize.x;
    const float y = source.y * m_Occlusion.ScreenSize.y;
    // Pixel centres within half the size of the source, and one pixel for rounding.
    const float reach = 0.5f * std::max(0.0f, m_Occlusion.GodRaySize) + 1.0f;
    auto clamp = [](float v, float high) { return LONG(std::clamp(v, 0.0f, high)); };
    D3D11_RECT rect;
    rect.left = clamp(std::floor(x - reach), width);
    rect.top = clamp(std::floor(y - reach), height);
    rect.right = std::max(rect.left, clamp(std::ceil(x + reach) + 1.0f, width));
    rect.bottom = std::max(rect.top, clamp(std::ceil(y + reach) + 1.0f, height));
    return rect;
}

// Finds the half-size pixels whose rays can pick up light from the sprite's square. It drops the
// samples too faint to show, then works backwards from the square to the pixels whose remaining
// samples can land in it. False means no tighter bound exists.
bool DefferedLightingProcess::GodRayMarchRect(D3D11_RECT& outRect) const
{
    const RenderTargetManager& targets = *m_Managers->TargetManager;
    const float width = targets.GetTextureWidth(HalfTarget1);
    const float height = targets.GetTextureHeight(HalfTarget1);
    // Set first, so that each early return leaves the caller a rectangle covering the whole
    // target.
    outRect = {0, 0, LONG(width), LONG(height)};
    // The cap also bounds the number of turns of the loop below.
    const unsigned count = std::min(m_GodRay.SampleCount, 1024u);
    const float density = m_GodRay.Density;
    const float decay = std::fabs(m_GodRay.Decay);
    // With a decay of 1 or more the samples do not fade and the sum below has no limit. The
    // negated comparisons treat NaN the same way.
    if (count == 0 || !(density > 0.0f) || !(decay < 1.0f))
        return false;
    // From sample `reached` on, every sample together adds under a quarter of the
    // 8-bit target's step, so it rounds to black wherever the earlier ones miss the square.
    constexpr float k_Invisible = 0.25f / 255.0f;
    // Sum of the geometric series of all samples: |weight * exposure| / (1 - decay). With a
    // product of 0.05 and a decay of 0.9 it starts at 0.5 and falls below 0.25 / 255 after 60
    // steps, so of 100 samples the last 40 are ignored.
    float rest = std::fabs(m_GodRay.Weight * m_GodRay.Exposure) / (1.0f - decay);
    unsigned reached = 0;
    while (reached < count && rest >= k_Invisible)
    {
        rest *= decay;
        ++reached;
    }
    // The earlier samples lie at uv + (source - uv) t for t up to `farthest`.
    const float farthest = float(reached) * density / float(count);
    // Close to 1 the samples run right up to the source, so nearly every ray meets the square, and
    // the division by 1 - farthest below would blow up.
    if (!(farthest < 0.999f))
        return false;

    const float mapWidth = targets.GetTextureWidth(ScratchTargetB);
    const float mapHeight = targets.GetTextureHeight(ScratchTargetB);
    const Vector2 source = GodRaySourceUV(m_Occlusion.ClipPosition);
    const float reach = 0.5f * m_Occlusion.GodRaySize + 2.0f;
    const float centre[2] = {source.x * m_Occlusion.ScreenSize.x, source.y * m_Occlusion.ScreenSize.y};
    const float mapSize[2] = {mapWidth, mapHeight};
    const float sourceUV[2] = {source.x, source.y};
    const float size[2] = {width, height};
    LONG low[2];
    LONG high[2];
    for (int a = 0; a < 2; ++a)
    {
        // The clamped filter repeats a square that meets the map's edge beyond it.
        if (centre[a] - reach <= 1.0f || centre[a] + reach >= mapSize[a] - 1.0f)
            return false;
        const float lo = (centre[a] - reach) / mapSize[a];
        const float hi = (centre[a] + reach) / mapSize[a];
        const float s = sourceUV[a] * farthest;
        // Solves p = uv + (source - uv) * t for uv, at t = 0 and t = farthest; the positions in
        // between lie between those two. For a square from 0.45 to 0.55, a source at 0.5 and a
        // farthest of 0.5, this gives (0.45 - 0.25) / 0.5 = 0.4, and 0.6 on the other side.
        const float from = std::min(lo, (lo - s) / (1.0f - farthest));
        const float to = std::max(hi, (hi - s) / (1.0f - farthest));
        // Pixel centres sit at (i + 0.5) / size, hence the half, and the rest is margin. On a
        // width of 960, 0.4 to 0.6 becomes 382 to 578.
        low[a] = LONG(std::clamp(std::floor(from * size[a] - 0.5f) - 1.0f, 0.0f, size[a]));
        high[a] = LONG(std::clamp(std::ceil(to * size[a] - 0.5f) + 2.0f, 0.0f, size[a]));
        high[a] = std::max(high[a], low[a]);
    }
    outRect = {low[0], low[1], high[0], high[1]};
    return true;
}

// Draws the sprite into ScratchTargetB for the full chain. Slot 0 is not bound here: the pass
// relies on the scene depth that Render put there. Without the sprite it returns before staging or
// drawing, leaving the target bound.
void DefferedLightingProcess::CreateOcclusionMap(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    // Scene depth is being read as a texture, and D3D11 does not allow a resource to be an input
    // and a writable depth view at once.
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

// Fills m_Occlusion on the CPU without uploading it, so the visibility and rectangle tests can use
// the numbers before any buffer is written. The source is a world-space point, hence the w of 1.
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

// Run it after StageOcclusion, whose clip position it copies. The upload is again left to the
// caller.
void DefferedLightingProcess::StageGodRay()
{
    m_GodRay.ClipPosition = m_Occlusion.ClipPosition;
    m_GodRay.Density = RenderDirectionalLight::GetGodRayDensity();
    m_GodRay.Weight = RenderDirectionalLight::GetGodRayWeight();
    m_GodRay.Decay = RenderDirectionalLight::GetGodRayDecay();
    m_GodRay.Exposure = RenderDirectionalLight::GetGodRayExposure();
    m_GodRay.SampleCount = RenderDirectionalLight::GetGodRaySampleCount();
}

// Tells whether any part of the sprite's square can touch ScratchTargetB. It leans towards true,
// since a wrong false would drop visible rays while a wrong true only costs time.
bool DefferedLightingProcess::GodRaySpriteOnScreen(const Vector4& clip) const
{
    // As the occlusion shader: nothing behind the camera or of no size.
    if (!(clip.w > 0.0f) || !(m_Occlusion.GodRaySize > 0.0f))
        return false;
    const Vector2 source = GodRaySourceUV(clip);
    const float x = source.x * m_Occlusion.ScreenSize.x;
    const float y = source.y * m_Occlusion.ScreenSize.y;
    // The division by a tiny w can overflow even for finite input; nothing can be ruled out then,
    // so the sprite counts as visible.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(m_Occlusion.GodRaySize))
        return true;
    // The sprite spans GodRaySize pixels around the source; a pixel of margin for rounding.
    const float reach = 0.5f * m_Occlusion.GodRaySize + 1.0f;
    const float width = m_Managers->TargetManager->GetTextureWidth(ScratchTargetB);
    const float height = m_Managers->TargetManager->GetTextureHeight(ScratchTargetB);
    // With a size of 100 the reach is 51, so a source at x = -51 still counts and one at x = -52
    // does not.
    return x + reach >= 0.0f && x - reach <= width && y + reach >= 0.0f && y - reach <= height;
}

// Adds ScratchTargetB to the lighting over the full screen, with OcclusionBuffer bound for the ray
// colour. It sets no rasteriser state, so the caller's culling and scissor apply;
// RenderBoundedGodRays turns its scissor off first.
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

// Called inside Render's LightingEnable branch, so with lighting off no particles are drawn from
// here.
void DefferedLightingProcess::ProcessCPUParticleEmitters(ID3D11DeviceContext* context)
{
    CPUParticleRenderer::ProcessCPUParticleEmitters(context, m_Managers, 0, LightingTarget);
}
}
