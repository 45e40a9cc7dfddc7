#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/Process.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShadowMapCache.h"

#include <vector>

namespace ZRV_Engine
{
class RenderPointLight;
class RenderSpotLight;
}

namespace ZRV_CORE
{
class Model;
class TextureResource;

// Lights the G-buffer into LightingTarget: image-based ambient, directional,
// point, point-edge and spot lights (shadow casters last), then god rays.
class DefferedLightingProcess : public Process
{
public:
    static constexpr unsigned k_MaxBones = 80;
    // The god-ray source sprite's registered name.
    static const char* const k_GodRaySprite;

    void Render() override;

    // Staging kept between frames (read by tests and the benchmark).
    const Matrix4& GetStagedShadowMatrix() const { return m_SpotLight.ShadowMatrix; }
    const Matrix4* GetBonePalette() const { return m_Bones.Bones; }
    const Vector4& GetGodRayClipPosition() const { return m_Occlusion.ClipPosition; }
    // Casters drawn into shadow maps (kept ones included) by the last frame that drew shadowed spot lights.
    unsigned GetShadowCasterDraws() const { return m_ShadowCasterDraws; }

private:
    void RenderImageBasedLighting(ID3D11DeviceContext* context);
    void RenderDirLights(ID3D11DeviceContext* context);
    void RenderPointLights(ID3D11DeviceContext* context, std::vector<ZRV_Engine::RenderPointLight>& lights,
                           bool edge);
    void RenderSpotLights(ID3D11DeviceContext* context);
    void RenderShadowCastingSpotLights(ID3D11DeviceContext* context,
                                       const std::vector<ZRV_Engine::RenderSpotLight*>& casters);
    // `slot`: the light's place among the shadow casters, which keeps its cached depth.
    void CreateSpotShadowMap(ID3D11DeviceContext* context, const ZRV_Engine::RenderSpotLight& light, unsigned slot);
    // The casters in the light's frustum as the two draws below take them, rigid ones first.
    void CollectShadowCasters(const ZRV_Engine::RenderSpotLight& light,
                              std::vector<ShadowMapCache::Caster>& outCasters);
    // Draws the casters whose entry in `draw` is set (every one when null) into
    // the bound depth; every caster is staged in turn, drawn or not.
    void DrawShadowCasters(ID3D11DeviceContext* context, const ZRV_Engine::RenderSpotLight& light,
                           const std::vector<char>* draw);
    void ProcessRenderModels(ID3D11DeviceContext* context, const ZRV_Engine::RenderSpotLight& light,
                             const std::vector<char>* draw, size_t& index);
    void ProcessRenderAnimationModels(ID3D11DeviceContext* context, const ZRV_Engine::RenderSpotLight& light,
                                      const std::vector<char>* draw, size_t& index);
    void RenderGodRays(ID3D11DeviceContext* context);
    void CreateOcclusionMap(ID3D11DeviceContext* context);
    // The chain over the pixels it can change: the occlusion map inside the
    // sprite's square, the march over the samples that can land on it and the
    // blurs and combine inside the rectangle where the rays do not round to black.
    void RenderBoundedGodRays(ID3D11DeviceContext* context, TextureResource& sprite, const Model& quad);
    void CombineGodRays(ID3D11DeviceContext* context);
    void ProcessCPUParticleEmitters(ID3D11DeviceContext* context);

    // The light volume is kept when it has a range and meets the camera frustum.
    bool VolumeVisible(const ZRV_Engine::RenderPointLight& light, const Model& sphere) const;
    void FillSpotLight(const ZRV_Engine::RenderSpotLight& light);
    void WriteMatrices(ID3D11DeviceContext* context, const Matrix4& a, const Matrix4& b, const Matrix4& c);
    // The quad's or the sphere's buffers; false when that built-in is missing.
    bool BindPremade(ID3D11DeviceContext* context, int premade, const Model** out);
    // Boxes holding every surface the G-buffer drew this frame, into
    // m_SurfaceBounds; false when one of them cannot be bounded.
    bool CollectSurfaceBounds();
    // Disjoint screen rectangles that hold every pixel the spot light can
    // reach; false when the cone cannot be bounded.
    bool SpotLightRects(const ZRV_Engine::RenderSpotLight& light, std::vector<D3D11_RECT>& outRects) const;
    // The spot shader, rasterizer state and rectangles for one light: pixels it
    // cannot reach are left out once every surface is opaque, and only then.
    void LimitSpotLight(ID3D11DeviceContext* context, const ZRV_Engine::RenderSpotLight& light);
    // Draws the bound light volume once in each rectangle LimitSpotLight kept, or once whole.
    void DrawSpotVolume(ID3D11DeviceContext* context, const Model& sphere);
    // False when the source's sprite lies wholly off screen or behind the
    // camera, so that the rays would add nothing.
    bool GodRaySpriteOnScreen(const Vector4& clipPosition) const;
    // The staged source values, as the occlusion map and the ray step write them.
    void StageOcclusion();
    void StageGodRay();
    // False when a staged value is not a finite number, so that no rectangle can be trusted.
    bool GodRayStagingFinite() const;
    // The source's texture coordinates (0, 0 top-left) from its clip position, as the shaders compute them.
    static Vector2 GodRaySourceUV(const Vector4& clip);
    // Adds (0, 0, 0, 1) to every lit pixel: what rays that add no light still leave.
    void AddOpaqueAlpha(ID3D11DeviceContext* context);
    // The occlusion map's pixels that the sprite's square can cover.
    D3D11_RECT GodRaySquareRect() const;
    // The half-size pixels whose march can store more than black; the whole
    // target (and false) when that cannot be bounded.
    bool GodRayMarchRect(D3D11_RECT& outRect) const;

    MatrixBufferLayout m_Matrices;
    ObjectMatrixBufferLayout m_ObjectMatrices;
    DepthParamsBufferLayout m_DepthParams{};
    DirectionalLightBufferLayout m_DirLight{};
    AmbientBufferLayout m_Ambient{};
    FogBufferLayout m_Fog{};
    PointLightBufferLayout m_PointLight{};
    SpotLightBufferLayout m_SpotLight{};
    BoneBufferLayout m_Bones;
    OcclusionBufferLayout m_Occlusion{};
    GodRayBufferLayout m_GodRay{};
    ShadowMapCache m_ShadowCache;
    unsigned m_ShadowCasterDraws = 0;
    // Set once a full-screen light of this frame gave every surface an alpha of 1.
    bool m_SurfacesOpaque = false;
    // This frame's boxes of drawn surfaces, for the spot lights' rectangles.
    std::vector<AABB> m_SurfaceBounds;
    bool m_SurfacesBounded = false;
    // The light being drawn: whether it is cut to m_SpotRects.
    std::vector<D3D11_RECT> m_SpotRects;
    bool m_SpotScissored = false;
};
}
