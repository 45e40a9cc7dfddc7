#pragma once

#include "ZRV_Engine/Process.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/TextureTargetsEnum.h"

namespace ZRV_CORE
{
// Adds a blurred and a sharp copy of GlowTarget to LightingTarget when glow
// is on, then always copies LightingTarget into SceneTarget.
class GlowProcess : public Process
{
public:
    void Render() override;

private:
    void RenderGlow(ID3D11DeviceContext* context);
    void CombineLighting(ID3D11DeviceContext* context);
    void RenderBlurredGlowMap(ID3D11DeviceContext* context);
    // Adds the blurred glow straight from its half-size target and the sharp
    // glow in one draw: 8-bit sums of the two draws they replace, within a step.
    void AddGlowAtOnce(ID3D11DeviceContext* context);
    // Whether a draw of this frame can have written the glow map: an emissive
    // material on any model, an emissive particle emitter, or no G-buffer pass to clear it.
    bool AnythingGlows() const;
    // Whether two targets have one size and format, so that a copy moves their texels unchanged.
    bool SameLayout(TextureTargetsEnum a, TextureTargetsEnum b) const;

    // The particle render type drawn into the glow map.
    static constexpr int k_EmissiveParticles = 2;
    void ProcessCPUParticleEmitters(ID3D11DeviceContext* context);

    MatrixBufferLayout m_Matrices;
};
}
