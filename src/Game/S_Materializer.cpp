/*
 * Mirrors materializer components into spheres owned by the renderer. TupleAdded obtains a
 * renderable and stores its handle under the component's id, UpdateSpace writes the component's
 * current values through that handle, and TupleRemoved or the destructor gives it back through
 * i_Release. The handle map is the state they share: a component without an entry has no
 * renderable and is passed over.
 */
#include "Game/S_Materializer.h"

#include <cstdio>

#include "Core/Core_Registration.h"
#include "Game/GameAllocator.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderModelMaterializer.h"

VIREO_REGISTER_TYPE(Vireo::SMaterializer, "SMaterializer")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Materializer", false);
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
namespace
{
constexpr ZRV_Engine::RenderableType k_Type = ZRV_Engine::rt_ModelMaterializer;
}

// Fetched once and not assigned again; the other methods test it before they touch the renderer.
SMaterializer::SMaterializer() : i_Api(Rendering::GetRenderAPI()) {}

SMaterializer::~SMaterializer()
{
    // Core goes before the renderer: whatever is still registered is taken back here.
    for (const auto& [component, handle] : MaterializerRenderables)
        i_Release(handle);
    MaterializerRenderables.clear();
}

float SMaterializer::RadiusOf(const CMaterializer& materializer, const CTransform& transform)
{
    // Only the x scale counts. With Radius 5 and scale x 2 the result is 7 when UseScaleAsRadius
    // is set, and 2 when it is not, as Radius is then ignored.
    const float scale = transform.GetScale().x;
    return materializer.UseScaleAsRadius ? materializer.Radius + scale : scale;
}

void SMaterializer::TupleAdded(Handle<Space>, const UniqueId& id, const EntityTags&,
                               Handle<CMaterializer>& materializer, Handle<CTransform>&)
{
    if (!i_Api.IsValid())
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const int handle = models.AddRenderable(k_Type);
    // A negative handle means the renderer refused, so it is not used for a lookup.
    ZRV_Engine::Renderable* renderable = handle < 0 ? nullptr : models.GetRenderable(k_Type, handle);
    if (renderable == nullptr)
    {
        // A handle that yields no renderable is given back, so a failed add leaves nothing
        // registered and no map entry.
        if (handle >= 0)
            models.RemoveRenderable(k_Type, handle);
        std::fprintf(stderr, "Game: the materializer of entity %s gets no renderable: the renderer refused one\n",
                     id.AsString().c_str());
        return;
    }
    // The renderable carries its own heap copy of the component's id, which i_Release must free.
    renderable->SetUserData(GameNew<UniqueId>(materializer->GetId()));
    // Keyed by the component's id, not the entity id passed in; update and removal look it up by
    // the same key.
    MaterializerRenderables[materializer->GetId()] = handle;
}

void SMaterializer::TupleRemoved(Handle<Space>, const UniqueId&, const EntityTags&,
                                 Handle<CMaterializer>& materializer, Handle<CTransform>&)
{
    // There is no entry when TupleAdded got no renderable, and then there is nothing to release.
    const auto found = MaterializerRenderables.find(materializer->GetId());
    if (found == MaterializerRenderables.end())
        return;
    // Released before the erase, which would invalidate the iterator that holds the handle.
    i_Release(found->second);
    MaterializerRenderables.erase(found);
}

void SMaterializer::UpdateSpace(Handle<Space>, MaterializerTuple::Range materializers)
{
    if (!i_Api.IsValid())
        return;
    for (const auto entry : materializers)
    {
        const CMaterializer& materializer = *entry.Get<CMaterializer>();
        const CTransform& transform = *entry.Get<CTransform>();
        const auto found = MaterializerRenderables.find(materializer.GetId());
        if (found == MaterializerRenderables.end())
            continue;
        // Fetched afresh: adding or removing a renderable of the type moves the others.
        auto* sphere = static_cast<ZRV_Engine::RenderModelMaterializer*>(
            i_Api->ModelAPI.GetRenderable(k_Type, found->second));
        if (sphere == nullptr)
            continue;
        sphere->SetRadius(RadiusOf(materializer, transform));
        // Own position and offset as they stand: the sphere ignores rotation and parents.
        sphere->SetPosition(transform.GetPosition() + materializer.Offset);
        sphere->SetMaterializerID(materializer.ID);
    }
}

void SMaterializer::i_Release(int handle)
{
    if (!i_Api.IsValid())
        return;
    ZRV_Engine::Renderable* renderable = i_Api->ModelAPI.GetRenderable(k_Type, handle);
    if (renderable != nullptr && renderable->GetUserData() != nullptr)
    {
        // The id copy has to be freed before RemoveRenderable, because the renderable is the only
        // place that holds its pointer. Clearing the pointer keeps the renderer from seeing freed
        // memory during the removal.
        GameDelete(static_cast<UniqueId*>(renderable->GetUserData()));
        renderable->SetUserData(nullptr);
    }
    i_Api->ModelAPI.RemoveRenderable(k_Type, handle);
}

Handle<Class> SMaterializer::GetType() const
{
    return GetStaticType<SMaterializer>();
}
}
