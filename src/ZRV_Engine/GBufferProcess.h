#pragma once

#include "ZRV_Engine/Process.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderBufferNameEnum.h"
#include "ZRV_Engine/ShaderNameEnum.h"

#include <vector>

struct ID3D11ShaderResourceView;

namespace ZRV_Engine
{
class RenderModel3D;
struct Material3D;
}

namespace ZRV_CORE
{
class Model;
class TextureResource;

// Draws the visible models, animated models and shards into the G-buffer
// targets (albedo and roughness, normal and metallic, glow) and the scene depth.
class GBufferProcess : public Process
{
public:
    static constexpr unsigned k_MaxBones = 80;

    void Render() override;

private:
    enum class Path
    {
        Static,
        Deformable,
        Materializable,
        Animated,
    };

    void BindPath(ID3D11DeviceContext* context, ShaderNameEnum shader, bool withSecondBuffer,
                  ShaderBufferNameEnum secondBuffer);
    void RenderModels3D(ID3D11DeviceContext* context);
    void RenderAnimationModels(ID3D11DeviceContext* context);
    void RenderShards(ID3D11DeviceContext* context);
    // The common steps of one model; false when it is skipped before any upload.
    bool RenderModel(ID3D11DeviceContext* context, ZRV_Engine::RenderModel3D& model, Path path);
    void RenderSubsets(ID3D11DeviceContext* context, const Model& model, ZRV_Engine::RenderModel3D& renderable,
                       unsigned textureCount);
    // The textures of a material in slot order; false when one is missing.
    bool FetchTextures(const ZRV_Engine::Material3D& material, unsigned count, ID3D11ShaderResourceView** out);
    // Binds a material texture unless the slot holds it already.
    void BindView(ID3D11DeviceContext* context, unsigned slot, ID3D11ShaderResourceView* view);
    void WriteDeformers(ID3D11DeviceContext* context);
    // Writes the material's values unless the buffer holds them already.
    void UploadMaterial(ID3D11DeviceContext* context, const ZRV_Engine::Material3D& material);

    ObjectMatrixBufferLayout m_ObjectMatrices;
    MaterialBufferLayout m_Material{};
    BoneBufferLayout m_Bones;
    // The materializer record of the model being drawn (position, radius, target size).
    float m_Materializer[8] = {};
    // This frame writes a buffer only when its contents change.
    bool m_SameUploads = false;
    // Whether the material buffer holds m_Material in this frame.
    bool m_MaterialStaged = false;
    // What this frame has bound: the model's buffers and the material textures by slot.
    const Model* m_BoundModel = nullptr;
    ID3D11ShaderResourceView* m_BoundViews[5] = {};
    bool m_ViewKnown[5] = {};
};
}
