/*
 * Mirrors sky box components into renderer objects. TupleAdded asks the renderer for a renderable
 * and stores its handle under space and entity id, UpdateSpace looks the handle up and refills the
 * renderable, and TupleRemoved gives it back. i_Handles ties the three together: an entity without
 * an entry there is skipped by both later steps. Without a valid render API nothing is created or
 * filled.
 */
#include "Core/Sprites/Core_SSkyBoxRendering.h"

#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Sprites/Core_TextureEntry.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderSkyBoxModel.h"

using Vireo::SSkyBoxRendering;

VIREO_REGISTER_TYPE(Vireo::SSkyBoxRendering, "SSkyBoxRendering")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SSkyBoxRendering.cpp");
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
SSkyBoxRendering::SSkyBoxRendering() : i_Api(Rendering::GetRenderAPI()) {}

SSkyBoxRendering::~SSkyBoxRendering()
{
    if (!i_Api.IsValid())
        return;
    // Renderables of entities that were not removed beforehand are still in the map and would
    // otherwise stay in the renderer.
    for (const auto& [key, handle] : i_Handles)
        i_Api->ModelAPI.RemoveRenderable(ZRV_Engine::rt_SkyBox, handle);
}

void SSkyBoxRendering::i_Fill(ZRV_Engine::RenderSkyBoxModel& renderable, const CSkyBox& skyBox)
{
    renderable.SetVisible(skyBox.Visible);
    renderable.SetAlpha(skyBox.Alpha);
    // The renderer copies the name, so an unloaded texture leaves nothing dangling.
    renderable.SetTextureName(TextureEntry::GetRendererName(skyBox.GetTexture()).c_str());
}

void SSkyBoxRendering::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                  Handle<const CSkyBox>& skyBox)
{
    if (!i_Api.IsValid() || !skyBox.IsValid())
        return;
    const RenderableKey key{space->GetId(), id};
    // A repeated admission keeps the first renderable. A second one would find its key taken in
    // the map, and its handle would be lost.
    if (i_Handles.count(key) != 0)
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const int handle = models.AddRenderable(ZRV_Engine::rt_SkyBox);
    auto* renderable = handle < 0 ? nullptr
                                  : static_cast<ZRV_Engine::RenderSkyBoxModel*>(
                                        models.GetRenderable(ZRV_Engine::rt_SkyBox, handle));
    if (renderable == nullptr)
    {
        // The renderer may have given a handle but no object for it; that handle is returned here
        // because it is never recorded.
        if (handle >= 0)
            models.RemoveRenderable(ZRV_Engine::rt_SkyBox, handle);
        std::printf("Sky box of entity %s gets no renderable: the renderer refused one.\n", id.AsString().c_str());
        return;
    }
    i_Handles.emplace(key, handle);
    i_Fill(*renderable, *skyBox);
}

void SSkyBoxRendering::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                    Handle<const CSkyBox>&)
{
    const auto found = i_Handles.find(RenderableKey{space->GetId(), id});
    if (found == i_Handles.end())
        return;
    if (i_Api.IsValid())
        i_Api->ModelAPI.RemoveRenderable(ZRV_Engine::rt_SkyBox, found->second);
    // The entry goes even when the API is gone, so that a later admission under the same key is
    // not taken for a duplicate.
    i_Handles.erase(found);
}

void SSkyBoxRendering::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    if (!i_Api.IsValid())
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const UniqueId& spaceId = space->GetId();
    for (const auto entry : tuples)
    {
        const Handle<const CSkyBox>& skyBox = entry.Get<0>();
        if (!skyBox.IsValid())
            continue;
        const auto found = i_Handles.find(RenderableKey{spaceId, entry.GetId()});
        // An entity the renderer refused on admission has no entry; it is passed over here, with
        // no new attempt.
        if (found == i_Handles.end())
            continue;
        if (auto* renderable = static_cast<ZRV_Engine::RenderSkyBoxModel*>(
                models.GetRenderable(ZRV_Engine::rt_SkyBox, found->second)))
            i_Fill(*renderable, *skyBox);
    }
}

Handle<Class> SSkyBoxRendering::GetType() const
{
    return GetStaticType<SSkyBoxRendering>();
}
}
