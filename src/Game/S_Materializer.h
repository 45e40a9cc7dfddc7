#pragma once

#include <unordered_map>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Materializer.h"
#include "Util/UniqueId.h"
#include "ZRV_Engine/RenderAPI.h"

namespace Vireo
{
using MaterializerTuple = EntityComponentTuple<CMaterializer, CTransform>;

// Keeps one materializer renderable per CMaterializer and writes its centre,
// radius and id every frame, also while the scene is paused. Without a
// renderer it makes nothing.
class SMaterializer : public ISystem<100, MaterializerTuple>
{
public:
    SMaterializer();
    ~SMaterializer() override;
    SMaterializer(const SMaterializer&) = delete;
    SMaterializer& operator=(const SMaterializer&) = delete;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CMaterializer>& materializer, Handle<CTransform>& transform) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<CMaterializer>& materializer, Handle<CTransform>& transform) override;
    void UpdateSpace(Handle<Space> space, MaterializerTuple::Range materializers) override;
    Handle<Class> GetType() const override;

    // The sphere's radius: Radius + own scale x when UseScaleAsRadius is set, else own scale x.
    static float RadiusOf(const CMaterializer& materializer, const CTransform& transform);

private:
    // Frees the renderable's id copy and removes it.
    void i_Release(int handle);

    Handle<ZRV_Engine::RenderAPI> i_Api;
    // Renderable handle by CMaterializer component id.
    std::unordered_map<UniqueId, int, UniqueIdHasher> MaterializerRenderables;
};
}
