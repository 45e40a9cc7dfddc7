/*
 * Declares one store per kind of scene object and two ways into them: by type and handle, for work
 * on single objects through the Renderable base, and by typed vector, for code that walks all
 * objects of one kind. Both ways reach the same members, and Destroy clears them all.
 */
#pragma once

#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Engine/RenderModelBillboard.h"
#include "ZRV_Engine/RenderModelChromeaticTexture.h"
#include "ZRV_Engine/RenderModelDisplacementTexture.h"
#include "ZRV_Engine/RenderModelMaterializer.h"
#include "ZRV_Engine/RenderModelShard.h"
#include "ZRV_Engine/RenderModelTexture.h"
#include "ZRV_Engine/RenderPointLight.h"
#include "ZRV_Engine/RenderSpotLight.h"
#include "ZRV_Engine/RenderableStore.h"

namespace ZRV_CORE
{
// The object store: types 3 to 8, 10 to 15 and 17.
class RenderObjectData : public BaseRenderData
{
public:
    // -1 for a type this store does not hold.
    int AddRenderable(ZRV_Engine::RenderableType type);
    // Needs the type that the handle was added under; the same number under another type goes to
    // another store.
    void RemoveRenderable(ZRV_Engine::RenderableType type, int handle);
    // The caller casts the result to the class that belongs to the type it asked for.
    ZRV_Engine::Renderable* GetRenderable(ZRV_Engine::RenderableType type, int handle);
    void Destroy() override;

    // These accessors hand on the vectors by reference and not as const, so no call copies the
    // objects. If a vector grows, pointers and iterators into it are no longer good, as with any
    // std::vector.
    std::vector<ZRV_Engine::RenderModel3D>& GetModel3DData() { return m_Model3D.GetObjects(); }
    std::vector<ZRV_Engine::RenderModelShard>& GetModelShardData() { return m_ModelShard.GetObjects(); }
    std::vector<ZRV_Engine::RenderModelBillboard>& GetModelBillboardData() { return m_Billboard.GetObjects(); }
    std::vector<ZRV_Engine::RenderModelTexture>& GetModelTextureData() { return m_Texture.GetObjects(); }
    // Chromatic and displacement textures derive from RenderModelTexture but have stores of their
    // own, so GetModelTextureData does not include them.
    std::vector<ZRV_Engine::RenderModelChromeaticTexture>& GetModelChromaticTextureData()
    {
        return m_ChromaticTexture.GetObjects();
    }
    std::vector<ZRV_Engine::RenderModelDisplacementTexture>& GetModelDisplacementTextureData()
    {
        return m_DisplacementTexture.GetObjects();
    }
    std::vector<ZRV_Engine::RenderAnimationModel>& GetAnimationModelData() { return m_AnimationModel.GetObjects(); }
    std::vector<ZRV_Engine::RenderDirectionalLight>& GetDirLightData() { return m_DirLight.GetObjects(); }
    std::vector<ZRV_Engine::RenderPointLight>& GetPointLightData() { return m_PointLight.GetObjects(); }
    // Same class as the point lights; here it is the store that sets the two kinds apart.
    std::vector<ZRV_Engine::RenderPointLight>& GetPointEdgeLightData() { return m_PointEdgeLight.GetObjects(); }
    std::vector<ZRV_Engine::RenderSpotLight>& GetSpotLightData() { return m_SpotLight.GetObjects(); }
    std::vector<ZRV_Engine::RenderEmitter>& GetEmitterData() { return m_Emitter.GetObjects(); }
    std::vector<ZRV_Engine::RenderModelMaterializer>& GetModelMaterializerData() { return m_Materializer.GetObjects(); }

private:
    // Each member is tied to its type value by the table in the source file. A store without a row
    // there could not be reached by type and would be missed by Destroy.
    RenderableStore<ZRV_Engine::RenderModelBillboard> m_Billboard;
    RenderableStore<ZRV_Engine::RenderModelTexture> m_Texture;
    RenderableStore<ZRV_Engine::RenderModelChromeaticTexture> m_ChromaticTexture;
    RenderableStore<ZRV_Engine::RenderModelDisplacementTexture> m_DisplacementTexture;
    RenderableStore<ZRV_Engine::RenderModel3D> m_Model3D;
    RenderableStore<ZRV_Engine::RenderModelShard> m_ModelShard;
    RenderableStore<ZRV_Engine::RenderAnimationModel> m_AnimationModel;
    RenderableStore<ZRV_Engine::RenderModelMaterializer> m_Materializer;
    RenderableStore<ZRV_Engine::RenderDirectionalLight> m_DirLight;
    RenderableStore<ZRV_Engine::RenderPointLight> m_PointLight;
    RenderableStore<ZRV_Engine::RenderPointLight> m_PointEdgeLight;
    RenderableStore<ZRV_Engine::RenderSpotLight> m_SpotLight;
    RenderableStore<ZRV_Engine::RenderEmitter> m_Emitter;
};
}
