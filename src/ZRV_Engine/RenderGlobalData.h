/*
 * Declares a store that keeps its objects by value in one typed container per kind, reached by
 * type and handle or as whole vectors.
 */
#pragma once

#include "ZRV_Engine/RenderModelUI.h"
#include "ZRV_Engine/RenderSkyBoxModel.h"
#include "ZRV_Engine/RenderTextObject.h"
#include "ZRV_Engine/RenderableStore.h"

namespace ZRV_CORE
{
// The global store: sky box, interface models and text (types 0 to 2).
class RenderGlobalData : public BaseRenderData
{
public:
    int AddRenderable(ZRV_Engine::RenderableType type);
    void RemoveRenderable(ZRV_Engine::RenderableType type, int handle);
    ZRV_Engine::Renderable* GetRenderable(ZRV_Engine::RenderableType type, int handle);
    void Destroy() override;

    // These return the stores' own vectors, not copies. As with any std::vector, growth can move
    // the elements, so don't hold element pointers or iterators across an add.
    std::vector<ZRV_Engine::RenderSkyBoxModel>& GetSkyBoxData() { return m_SkyBox.GetObjects(); }
    std::vector<ZRV_Engine::RenderModelUI>& GetModelUIData() { return m_ModelUI.GetObjects(); }
    std::vector<ZRV_Engine::RenderTextObject>& GetTextObjectData() { return m_TextObject.GetObjects(); }

private:
    RenderableStore<ZRV_Engine::RenderSkyBoxModel> m_SkyBox;
    RenderableStore<ZRV_Engine::RenderModelUI> m_ModelUI;
    RenderableStore<ZRV_Engine::RenderTextObject> m_TextObject;
};
}
