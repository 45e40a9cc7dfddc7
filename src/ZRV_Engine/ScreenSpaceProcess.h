/*
 * Declares one render pass: callers go through Render, and the private steps share the device
 * context they are given, the model lists and the buffer mirrors below. The models belong to other
 * code, and the pass keeps only const pointers to them.
 */
#pragma once

#include "ZRV_Engine/Process.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderBufferNameEnum.h"

#include <vector>

namespace ZRV_Engine
{
// Forward declarations are enough, since this header uses both types only through pointers and
// references.
class RenderModel2D;
class RenderModelUI;
}

namespace ZRV_CORE
{
// Sky boxes, sprites, depth of field, bloom, then the interface: all drawn onto SceneTarget.
class ScreenSpaceProcess : public Process
{
public:
    void Render() override;

private:
    void RenderSkyBox(ID3D11DeviceContext* context);
    void RenderChromeaticTextures(ID3D11DeviceContext* context);
    void RenderModelBillboards(ID3D11DeviceContext* context);
    void RenderModelTextures(ID3D11DeviceContext* context);
    void RenderAlphaTextures(ID3D11DeviceContext* context);
    void RenderDOF(ID3D11DeviceContext* context);
    void RenderBloom(ID3D11DeviceContext* context);
    void RenderModelUIs(ID3D11DeviceContext* context);
    void RenderTextObjects(ID3D11DeviceContext* context);
    // One 2-D model on the half quad; skipped when invisible or its texture is unknown.
    void RenderModel2D(ID3D11DeviceContext* context, const ZRV_Engine::RenderModel2D& model, ShaderBufferNameEnum matrices);
    bool BindQuad(ID3D11DeviceContext* context, int premade);

    // Emptying these lists frees no model, so an entry is valid only while its model lives.
    std::vector<const ZRV_Engine::RenderModel2D*> m_AdditiveTextures;
    std::vector<const ZRV_Engine::RenderModel2D*> m_AlphaTextures;
    std::vector<const ZRV_Engine::RenderModel2D*> m_AdditiveBillboards;
    std::vector<const ZRV_Engine::RenderModel2D*> m_AlphaBillboards;
    std::vector<const ZRV_Engine::RenderModelUI*> m_InterfaceModels;
    // CPU copies; a change here reaches the shaders only once it is written to the GPU buffer.
    MatrixBufferLayout m_Matrices{};
    SpriteBufferLayout m_Sprite{};
    BloomBufferLayout m_Bloom{};
    DepthOfFieldBufferLayout m_DepthOfField{};
};
}
