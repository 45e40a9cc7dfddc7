/*
 * Joins three stores, for objects, terrain and global items, behind one interface and keeps the
 * projections beside them. Single renderables are reached by type and handle, while whole lists
 * are handed out as references to the stores' own vectors, so changes made through them act on the
 * live data. Each method that rebuilds the perspective also rebuilds its inverse, so the two
 * matrices match between calls.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/RenderGlobalData.h"
#include "ZRV_Engine/RenderObjectData.h"
#include "ZRV_Engine/RenderTerrainData.h"

namespace ZRV_CORE
{
// The renderable stores and the projections for the window size.
class RenderDataManager
{
public:
    // Projections for the size (45-degree field of view) and empty stores.
    void CreateRenderDataManager(float width, float height, float screenNear, float screenDepth);
    // The perspective with the offset added to the aspect ratio.
    void AdjustFOV(float offset);
    // The projections of a new size; the start-up aspect ratio is kept.
    void RecreateProjectionMatricies(unsigned width, unsigned height, float offset);
    void Destroy();

    // The returned handle has to be kept together with its type, as the later calls need both.
    // Terrain entries are not reached this way but through GetTerrainData.
    int AddRenderable(ZRV_Engine::RenderableType type);
    void RemoveRenderable(ZRV_Engine::RenderableType type, int handle);
    ZRV_Engine::Renderable* GetRenderable(ZRV_Engine::RenderableType type, int handle);
    // The renderable under a screen position, or null.
    ZRV_Engine::Renderable* QueryRenderables(float x, float y);

    const Matrix4& GetProjectionMatrix() const { return m_Projection; }
    const Matrix4& GetInvProjectionMatrix() const { return m_InvProjection; }
    const Matrix4& GetOrthoMatrix() const { return m_Ortho; }
    unsigned GetScreenWidth() const { return m_ScreenWidth; }
    unsigned GetScreenHeight() const { return m_ScreenHeight; }
    float GetScreenNear() const { return m_ScreenNear; }
    float GetScreenDepth() const { return m_ScreenDepth; }
    // Set once by CreateRenderDataManager; neither AdjustFOV nor RecreateProjectionMatricies
    // changes it, so after a resize it can differ from width / height.
    float GetScreenAspectRation() const { return m_AspectRatio; }
    // The base angle of 45 degrees, without any offset passed to RecreateProjectionMatricies.
    float GetFieldOfView() const { return m_FieldOfView; }

    // As with the other list getters, adding to the vector may move its elements, so pointers and
    // iterators into it should not be kept across an add.
    std::vector<ZRV_Engine::RenderModel3D>& GetModel3DData() { return m_ObjectData.GetModel3DData(); }
    std::vector<ZRV_Engine::RenderModelShard>& GetModelShardData() { return m_ObjectData.GetModelShardData(); }
    std::vector<ZRV_Engine::RenderModelBillboard>& GetModelBillboardData()
    {
        return m_ObjectData.GetModelBillboardData();
    }
    std::vector<ZRV_Engine::RenderModelTexture>& GetModelTextureData() { return m_ObjectData.GetModelTextureData(); }
    std::vector<ZRV_Engine::RenderModelChromeaticTexture>& GetModelChromaticTextureData()
    {
        return m_ObjectData.GetModelChromaticTextureData();
    }
    std::vector<ZRV_Engine::RenderModelDisplacementTexture>& GetModelDisplacementTextureData()
    {
        return m_ObjectData.GetModelDisplacementTextureData();
    }
    std::vector<ZRV_Engine::RenderAnimationModel>& GetAnimationModelData()
    {
        return m_ObjectData.GetAnimationModelData();
    }
    std::vector<ZRV_Engine::RenderDirectionalLight>& GetDirLightData() { return m_ObjectData.GetDirLightData(); }
    std::vector<ZRV_Engine::RenderPointLight>& GetPointLightData() { return m_ObjectData.GetPointLightData(); }
    // Uses the same element type as the point lights but is a separate list, so code that handles
    // all point lights must walk both.
    std::vector<ZRV_Engine::RenderPointLight>& GetPointEdgeLightData() { return m_ObjectData.GetPointEdgeLightData(); }
    std::vector<ZRV_Engine::RenderSpotLight>& GetSpotLightData() { return m_ObjectData.GetSpotLightData(); }
    std::vector<ZRV_Engine::RenderEmitter>& GetEmitterData() { return m_ObjectData.GetEmitterData(); }
    std::vector<ZRV_Engine::RenderModelMaterializer>& GetModelMaterializerMap()
    {
        return m_ObjectData.GetModelMaterializerData();
    }
    std::vector<RenderTerrainData::TerrainEntry>& GetTerrainData() { return m_TerrainData.GetTerrainData(); }
    std::vector<ZRV_Engine::RenderSkyBoxModel>& GetSkyBoxData() { return m_GlobalData.GetSkyBoxData(); }
    std::vector<ZRV_Engine::RenderModelUI>& GetModelUIData() { return m_GlobalData.GetModelUIData(); }
    std::vector<ZRV_Engine::RenderTextObject>& GetTextObjectData() { return m_GlobalData.GetTextObjectData(); }

private:
    // Types 0, 1 and 2 live in the global store; any other value, negative ones included, goes to
    // the object store. Renumbering RenderableType would therefore move types between the stores.
    static bool IsGlobalType(ZRV_Engine::RenderableType type) { return type >= 0 && type <= 2; }

    RenderObjectData m_ObjectData;
    RenderTerrainData m_TerrainData;
    RenderGlobalData m_GlobalData;
    Matrix4 m_Projection;
    // Derived from m_Projection and to be recomputed whenever that changes.
    Matrix4 m_InvProjection;
    Matrix4 m_Ortho;
    // Whole pixels, cut down from the float size at start-up, and the base from which AdjustFOV
    // rebuilds its matrices.
    unsigned m_ScreenWidth = 0;
    unsigned m_ScreenHeight = 0;
    // The far and near distances from start-up, kept because later rebuilds receive only a size or
    // an offset.
    float m_ScreenDepth = 0.0f;
    float m_ScreenNear = 0.0f;
    float m_AspectRatio = 0.0f;
    float m_FieldOfView = 0.7853982f;
};
}
