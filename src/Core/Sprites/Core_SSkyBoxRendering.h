#pragma once

#include <unordered_map>

#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_RenderableKey.h"
#include "Core/Sprites/Core_CSkyBox.h"
#include "ZRV_Engine/RenderAPI.h"

namespace ZRV_Engine
{
class RenderSkyBoxModel;
}

namespace Vireo
{
// Copies every sky box into a sky-box renderable each frame. The renderer
// lights the scene with the texture of the first one in its store.
class SSkyBoxRendering : public ISystem<-101, EntityComponentTuple<const CSkyBox>>
{
public:
    using Tuple = EntityComponentTuple<const CSkyBox>;

    SSkyBoxRendering();
    ~SSkyBoxRendering() override;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CSkyBox>& skyBox) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CSkyBox>& skyBox) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

private:
    static void i_Fill(ZRV_Engine::RenderSkyBoxModel& renderable, const CSkyBox& skyBox);

    Handle<ZRV_Engine::RenderAPI> i_Api;
    std::unordered_map<RenderableKey, int, RenderableKey::Hasher> i_Handles;
};
}
