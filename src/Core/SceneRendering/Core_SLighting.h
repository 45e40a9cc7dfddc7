#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CLight.h"
#include "Core/SceneRendering/Core_RenderableMap.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderableType.h"

namespace Vireo
{
// Gives every light entity one light renderable chosen by the light's exact
// class and rewrites it every frame; carries the renderer's global lighting
// settings as its properties (they live in the renderer, nothing is copied).
class SLighting : public ISystem<-101, EntityComponentTuple<const CTransform, const CLight>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, const CLight>;

    SLighting();
    ~SLighting() override = default;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<const CLight>& light) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<const CLight>& light) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    bool GetDebugRenderingEnabled() const { return i_DebugRendering; }
    // Debug render mode 2 when on, 0 when off.
    void SetDebugRenderingEnabled(bool enabled);

    // The renderable type of a light's exact class; false for any other class.
    static bool KindOf(const CLight& light, ZRV_Engine::RenderableType& outType);

private:
    // The kind is kept with the handle: a light taken off its entity must still
    // lose its renderable when the entity goes.
    struct Record
    {
        int Handle;
        ZRV_Engine::RenderableType Type;
    };

    void i_Fill(ZRV_Engine::RenderableType type, int handle, const CTransform& transform, const CLight& light);

    Handle<ZRV_Engine::RenderAPI> i_Api;
    RenderableMapOf<Record> i_Handles;
    bool i_DebugRendering = false;
};
}
