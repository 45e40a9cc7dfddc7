/*
 * Draws models and shard triangles into three G-buffer targets, one shader path after another:
 * static, deformable, materializing, animated and then shards. For models, each path binds its
 * shader and buffers once, after which every renderable is checked, culled, given its matrices and
 * drawn subset by subset. Shards are instead gathered into one dynamic vertex buffer. With render
 * savings on, the class remembers the model, texture views and material it bound last and skips
 * repeats, so a new binding or upload must go through the same helpers or update that memory.
 */
#include "ZRV_Engine/GBufferProcess.h"

#include "ZRV_Engine/AnimationModel.h"
#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DynamicModel.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSavings.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextureResource.h"
#include "ZRV_Engine/Vertex.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ZRV_CORE
{
using namespace ZRV_Engine;

namespace
{
const TextureTargetsEnum k_Targets[3] = {GBufferATarget, GBufferBTarget, GlowTarget};
const Vector4 k_DebugBoxColor(0.0f, 1.0f, 0.0f, 1.0f);
}

void GBufferProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetMultipleRenderTargets(context, k_Targets, 3);
    m.TargetManager->SetViewPort(context, GBufferATarget);
    m.TargetManager->ClearMultipleRenderTargets(context, k_Targets, 3, 0.0f, 0.0f, 0.0f, 0.0f);
    m.RasterizerManager->SetRasterizerState(context, rs_CullBack);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthWrite);
    // Read once, so that a change of the setting during the pass takes effect only in the next
    // one.
    m_SameUploads = RenderSavings::IsEnabled();
    m_MaterialStaged = false;
    m_BoundModel = nullptr;
    // Other passes use the same texture slots, so nothing is assumed about them at the start. A
    // separate flag is needed because null is itself a view that BindView can remember.
    std::fill(std::begin(m_ViewKnown), std::end(m_ViewKnown), false);

    RenderModels3D(context);
    RenderAnimationModels(context);
    RenderShards(context);
    // Empties the five material slots without updating m_BoundViews, which works because the next
    // Render forgets them first.
    m.ShaderManager->UnbindShaderResource(context, 5);
}

// Vertex slot 0 takes the object matrices, vertex slot 1 the path's own buffer and pixel slot 0
// the material. When withSecondBuffer is false, secondBuffer is ignored and callers pass a filler.
void GBufferProcess::BindPath(ID3D11DeviceContext* context, ShaderNameEnum shader, bool withSecondBuffer,
                              ShaderBufferNameEnum secondBuffer)
{
    ShaderManager& shaders = *m_Managers->ShaderManager;
    shaders.BindShader(context, shader);
    shaders.VSBindConstBuffer(context, 0, 1, ObjectMatrixBuffer);
    if (withSecondBuffer)
        shaders.VSBindConstBuffer(context, 1, 1, secondBuffer);
    shaders.PSBindConstBuffer(context, 0, 1, MaterialBuffer);
}

void GBufferProcess::RenderModels3D(ID3D11DeviceContext* context)
{
    RenderDataManager& data = *m_Managers->DataManager;
    std::vector<RenderModel3D>& models = data.GetModel3DData();
    // Both lists point into the model vector, which must not be resized until they have been
    // drawn.
    std::vector<RenderModel3D*> deformable;
    std::vector<RenderModel3D*> materializable;

    BindPath(context, GBufferShader, false, ObjectMatrixBuffer);
    for (RenderModel3D& model : models)
    {
        // A model that is both deformable and materializable takes the deformable path only.
        // Static models are drawn at once, while the others wait so that each shader is bound just
        // once.
        if (model.IsDeformable())
            deformable.push_back(&model);
        else if (model.IsMaterializable())
            materializable.push_back(&model);
        else
            RenderModel(context, model, Path::Static);
    }

    if (!deformable.empty())
    {
        BindPath(context, GBufferVertextDisplacementShader, true, DeformerBuffer);
        // Every deformable model reads the one shared deformer array.
        if (m_SameUploads)
            WriteDeformers(context);
        for (RenderModel3D* model : deformable)
            RenderModel(context, *model, Path::Deformable);
    }

    if (!materializable.empty())
    {
        // This path puts its own record into DeformerBuffer, so it has to follow the deformable
        // models, which may rely on a single upload of their array.
        BindPath(context, GBufferMaterializationShader, true, DeformerBuffer);
        // The pixel shader clips against the same record.
        m_Managers->ShaderManager->PSBindConstBuffer(context, 1, 1, DeformerBuffer);
        // Only four textures are bound on this path, so a metallic map left by an earlier model is
        // removed from slot 4.
        BindView(context, 4, nullptr);
        // A model is drawn once for each materializer with its ID, and not at all when none
        // matches.
        for (const RenderModelMaterializer& materializer : data.GetModelMaterializerMap())
        {
            const Vector3& p = materializer.GetPosition();
            // Eight floats fill two shader registers: position with radius, then the G-buffer size
            // with two zeros.
            const float record[8] = {p.x,
                                     p.y,
                                     p.z,
                                     materializer.GetRadius(),
                                     m_Managers->TargetManager->GetTextureWidth(GBufferATarget),
                                     m_Managers->TargetManager->GetTextureHeight(GBufferATarget),
                                     0.0f,
                                     0.0f};
            for (RenderModel3D* model : materializable)
            {
                if (model->GetMaterializerID() != materializer.GetMaterializerID())
                    continue;
                // RenderModel reads the record from this member, so it must be filled before the
                // call.
                std::memcpy(m_Materializer, record, sizeof record);
                RenderModel(context, *model, Path::Materializable);
            }
        }
    }
}

void GBufferProcess::RenderAnimationModels(ID3D11DeviceContext* context)
{
    std::vector<RenderAnimationModel>& models = m_Managers->DataManager->GetAnimationModelData();
    if (models.empty())
        return;
    BindPath(context, GBufferAnimationShader, true, BoneBuffer);
    for (RenderAnimationModel& model : models)
        RenderModel(context, model, Path::Animated);
}

// True means that the model passed the checks, not that anything was drawn, since RenderSubsets
// may still skip every subset.
bool GBufferProcess::RenderModel(ID3D11DeviceContext* context, RenderModel3D& renderable, Path path)
{
    RenderManagers& m = *m_Managers;
    const char* name = renderable.GetModelName();
    if (!name || !name[0] || !renderable.GetVisible())
        return false;
    Model* model = m.ResourceManager->GetModel(name);
    if (!model || !model->GetMesh())
        return false;
    // A name that leads to a model without animation is dropped here, before any bones are
    // uploaded for it.
    if (path == Path::Animated && !dynamic_cast<AnimationModel*>(model))
        return false;
    const AABB box = renderable.GetAABB();
    if (!m_Frustum->CullAABB(box))
        return false;
    // Bit 0 turns the boxes on, so modes 1 and 3 show them and mode 2 does not. Culled models get
    // no box.
    if (m_Config->DebugRenderMode & 1)
        m.DebugManager->DrawAABB(box, k_DebugBoxColor, DebugSpaceWorld);

    m_ObjectMatrices.World = renderable.GetWorldMatrix();
    // The last element, 1 in an ordinary affine matrix, is borrowed to carry the face separation
    // to the shader. The change is made in the upload record, so the renderable keeps its own
    // matrix.
    m_ObjectMatrices.World.Elements[15] = renderable.GetFaceSeperation();
    m_ObjectMatrices.View = m.Camera->GetViewMatrix();
    m_ObjectMatrices.Projection = m.DataManager->GetProjectionMatrix();
    m_ObjectMatrices.Normal = renderable.GetNormalMatrix();
    m.ShaderManager->WriteBuffer(context, ObjectMatrixBuffer, &m_ObjectMatrices, sizeof m_ObjectMatrices);

    unsigned textureCount = 5;
    if (path == Path::Deformable)
    {
        // With savings on, RenderModels3D has already uploaded the array for the whole group.
        if (!m_SameUploads)
            WriteDeformers(context);
    }
    else if (path == Path::Materializable)
    {
        m.ShaderManager->WriteBuffer(context, DeformerBuffer, m_Materializer, sizeof m_Materializer);
        textureCount = 4;
    }
    else if (path == Path::Animated)
    {
        const std::vector<Matrix4>& bones =
            static_cast<RenderAnimationModel&>(renderable).GetAnimationController().GetFinalBoneTransformations();
        // Entries past this model's bones keep earlier models' values.
        const size_t count = std::min<size_t>(bones.size(), k_MaxBones);
        // The count is capped at k_MaxBones, so bones beyond that limit are not uploaded.
        std::copy_n(bones.begin(), count, m_Bones.Bones);
        m.ShaderManager->WriteBuffer(context, BoneBuffer, &m_Bones, sizeof m_Bones);
    }

    // Consecutive renderables of one model keep its buffers bound.
    if (!m_SameUploads || model != m_BoundModel)
        model->Render(context);
    m_BoundModel = model;
    RenderSubsets(context, *model, renderable, textureCount);
    return true;
}

void GBufferProcess::RenderSubsets(ID3D11DeviceContext* context, const Model& model, RenderModel3D& renderable,
                                   unsigned textureCount)
{
    const std::vector<Material3D*>& materials = renderable.GetMaterialData();
    const std::vector<ModelSubset>& subsets = model.GetMesh()->Subsets;
    for (size_t i = 0; i < subsets.size(); ++i)
    {
        // Subset i uses material i: with three subsets and two materials, the third subset is not
        // drawn.
        if (i >= materials.size() || !materials[i])
            continue;
        ID3D11ShaderResourceView* views[5] = {};
        // All textures are fetched before the first is bound, so a subset with a missing one
        // leaves the bindings as they were.
        if (!FetchTextures(*materials[i], textureCount, views))
            continue;
        for (unsigned slot = 0; slot < textureCount; ++slot)
            BindView(context, slot, views[slot]);
        UploadMaterial(context, *materials[i]);
        context->Draw(subsets[i].VertexCount, subsets[i].VertexStart);
    }
}

bool GBufferProcess::FetchTextures(const Material3D& material, unsigned count, ID3D11ShaderResourceView** out)
{
    // The array order is the shader slot order. Metallic stands last so that a count of 4 leaves
    // it out.
    const std::string* names[5] = {&material.DiffuseMap, &material.NormalMap, &material.RoughnessMap,
                                   &material.EmissiveMap, &material.MetallicMap};
    for (unsigned slot = 0; slot < count; ++slot)
    {
        TextureResource* texture = m_Managers->ResourceManager->GetTexture(names[slot]->c_str());
        // On failure the earlier entries of out are already set, so callers may use them only when
        // the result is true.
        if (!texture || !texture->GetShaderResourceView())
            return false;
        out[slot] = texture->GetShaderResourceView();
    }
    return true;
}

void GBufferProcess::BindView(ID3D11DeviceContext* context, unsigned slot, ID3D11ShaderResourceView* view)
{
    if (m_SameUploads && m_ViewKnown[slot] && m_BoundViews[slot] == view)
        return;
    m_Managers->ShaderManager->PSBindShaderResource(context, slot, 1, view);
    m_BoundViews[slot] = view;
    m_ViewKnown[slot] = true;
}

void GBufferProcess::WriteDeformers(ID3D11DeviceContext* context)
{
    // Sends the array at its maximum size on each call, not just the entries in use.
    m_Managers->ShaderManager->WriteBuffer(context, DeformerBuffer, RenderModel3D::GetDeformerArray(),
                                           sizeof(VertexManipulationData) * RenderModel3D::GetDeformerArrayMaxSize());
}

void GBufferProcess::UploadMaterial(ID3D11DeviceContext* context, const Material3D& material)
{
    // Starting from the current record makes any field not assigned below compare equal in the
    // memcmp.
    MaterialBufferLayout next = m_Material;
    next.Diffuse = material.Diffuse;
    next.Roughness = material.Roughness;
    next.Emissive = material.Emissive;
    next.EmissiveIntensity = material.EmissiveIntensity;
    next.Metallic = material.Metallic;
    // The buffer still holds these values from the last subset drawn.
    if (m_SameUploads && m_MaterialStaged && std::memcmp(&next, &m_Material, sizeof next) == 0)
        return;
    m_Material = next;
    // Render clears this flag, which forces the first upload of each pass even if the values match
    // those of the last frame.
    m_MaterialStaged = true;
    m_Managers->ShaderManager->WriteBuffer(context, MaterialBuffer, &m_Material, sizeof m_Material);
}

// Goes over the shards twice: first to collect their triangles in one array and count them, then
// to draw each shard's range with its own textures. Shards are not tested against the frustum.
void GBufferProcess::RenderShards(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    std::vector<RenderModelShard>& shards = m.DataManager->GetModelShardData();
    auto* dynamic = dynamic_cast<DynamicModel*>(m.ResourceManager->GetModel(PremadeDynamic));
    if (!dynamic || shards.empty())
        return;

    // Gather whole triangles; the first one that does not fit ends the
    // gathering, and what was not gathered is not drawn this frame.
    std::vector<unsigned> gathered(shards.size(), 0);
    dynamic->Reset();
    bool full = false;
    for (size_t s = 0; s < shards.size() && !full; ++s)
    {
        RenderModelShard& shard = shards[s];
        // Integer division drops leftover vertices: 8 becomes 8 / 3 * 3 = 6. The shard data must
        // hold at least this many entries.
        const unsigned whole = shard.GetShardCount() / 3 * 3;
        if (!shard.GetVisible() || whole == 0)
            continue;
        const std::vector<ShardVertex>& v = shard.GetShardData();
        for (unsigned i = 0; i < whole; i += 3)
        {
            if (!dynamic->AddTriangle(v[i], v[i + 1], v[i + 2]))
            {
                // The triangles that did fit stay counted: with 131994 vertices in use, a shard of
                // 9 keeps 6 and is drawn in part.
                full = true;
                break;
            }
            gathered[s] += 3;
        }
    }
    const unsigned vertexCount = dynamic->GetCursor();
    if (vertexCount > 0)
    {
        D3D11_MAPPED_SUBRESOURCE mapped;
        ID3D11Buffer* buffer = dynamic->GetBufferResource();
        // Discarding gives fresh memory while the GPU may still read the previous contents. If
        // mapping fails, no shards are drawn this frame.
        if (buffer && SUCCEEDED(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        {
            std::memcpy(mapped.pData, dynamic->GetMesh()->Vertices.data(), size_t(vertexCount) * sizeof(Vertex));
            context->Unmap(buffer, 0);
            dynamic->Render(context);
            m_BoundModel = dynamic;

            BindPath(context, GBufferDestructableShardsShader, false, ObjectMatrixBuffer);
            // Shard vertices are world positions: identity world, this frame's camera.
            m_ObjectMatrices.World = Matrix4();
            m_ObjectMatrices.View = m.Camera->GetViewMatrix();
            m_ObjectMatrices.Projection = m.DataManager->GetProjectionMatrix();
            m_ObjectMatrices.Normal = Matrix4();
            m.ShaderManager->WriteBuffer(context, ObjectMatrixBuffer, &m_ObjectMatrices, sizeof m_ObjectMatrices);

            unsigned first = 0;
            for (size_t s = 0; s < shards.size(); ++s)
            {
                if (gathered[s] == 0)
                    continue;
                RenderModelShard& shard = shards[s];
                const unsigned start = first;
                // Advances even if the shard is skipped below, because its vertices are in the
                // buffer all the same. Counts of 6, 3 and 9 start at 0, 6 and 9.
                first += gathered[s];
                const char* name = shard.GetModelName();
                if (!name || !name[0] || shard.GetMaterialData().empty() || !shard.GetMaterialData()[0])
                    continue;
                ID3D11ShaderResourceView* views[5] = {};
                if (!FetchTextures(*shard.GetMaterialData()[0], 5, views))
                    continue;
                for (unsigned slot = 0; slot < 5; ++slot)
                    BindView(context, slot, views[slot]);
                // Only the textures come from the shard's material. The values are the same for
                // each shard, so with savings on they are uploaded at most once here.
                Material3D material;
                material.Diffuse = Vector3(0.5f, 0.5f, 0.5f);
                material.Emissive = Vector3(0.0f, 0.0f, 0.0f);
                material.Roughness = 0.0f;
                material.Metallic = 0.0f;
                material.EmissiveIntensity = 1.0f;
                UploadMaterial(context, material);
                context->Draw(gathered[s], start);
            }
        }
    }
    // Only the cursor returns to 0; the GPU buffer keeps its vertices for the draws issued above.
    dynamic->Reset();
}
}
