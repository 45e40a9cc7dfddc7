#pragma once

#include "ZRV_Engine/Process.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"

namespace ZRV_CORE
{
// Ambient occlusion from the scene depth and normals into OcclusionTarget,
// white (no occlusion) while SSAO or lighting is off.
class SSAOProcess : public Process
{
public:
    void Render() override;

    // The kernel size the shader over geometry only is written for.
    static constexpr unsigned k_GeometryKernelSize = 16;

private:
    void RenderOcclusion(ID3D11DeviceContext* context);
    void BlurOcclusion(ID3D11DeviceContext* context);

    MatrixBufferLayout m_Matrices;
    DepthParamsBufferLayout m_DepthParams{};
    SSAOBufferLayout m_SSAO{};
    SSAOBlurBufferLayout m_Blur{};
};
}
