/*
 * Keeps a text object in the renderer for an entity that has both a transform and a text, and
 * remembers its handle under the pair of space id and entity id. TupleAdded creates and fills the
 * object, UpdateSpace fills it again from the components, and TupleRemoved gives it back; the
 * destructor gives back whatever is left. The window size is shared state: i_TakeWindowSize stores
 * it and i_Fill reads it, so it is taken before the tuples are walked.
 */
#include "Core/Sprites/Core_STextRendering.h"

#include <algorithm>
#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Rendering/Rendering.h"
#include "Util/Window.h"
#include "ZRV_Engine/RenderTextObject.h"

using Vireo::STextRendering;

VIREO_REGISTER_TYPE(Vireo::STextRendering, "STextRendering")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_STextRendering.cpp");
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
STextRendering::STextRendering() : i_Api(Rendering::GetRenderAPI())
{
    i_TakeWindowSize();
    // The window code is handed this very object, so the destructor has to unregister it before
    // the memory goes.
    Window::RegisterObserver(this);
}

STextRendering::~STextRendering()
{
    Window::UnregisterObserver(this);
    // The handles belong to the renderer; once the API is gone there is nothing to give them back
    // to.
    if (!i_Api.IsValid())
        return;
    for (const auto& [key, handle] : i_Handles)
        i_Api->ModelAPI.RemoveRenderable(ZRV_Engine::rt_TextObject, handle);
}

void STextRendering::i_TakeWindowSize()
{
    const Handle<Window> window = Window::GetActiveWindow();
    // Without an active window the last known size stays, at first 1920 × 1080, which gives a
    // factor of 1.
    if (!window.IsValid())
        return;
    i_WindowWidth = window->GetWidth();
    i_WindowHeight = window->GetHeight();
}

void STextRendering::OnWindowEvent(int kind)
{
    if (kind == 6)
        i_TakeWindowSize();
}

float STextRendering::ScreenSize(float size, unsigned width, unsigned height, float scaleX, float scaleY)
{
    // The smaller ratio wins, so text does not outgrow the tighter side. For 2560 × 1080 the
    // ratios are 1.33 and 1, so the factor is 1; size 30 with scales 1 and 2 then gives 30 * 1 * 2
    // = 60.
    const float factor = std::min(static_cast<float>(width) * (1.0f / 1920.0f),
                                  static_cast<float>(height) * (1.0f / 1080.0f));
    return size * factor * std::max(scaleX, scaleY);
}

void STextRendering::i_Fill(ZRV_Engine::RenderTextObject& object, const CTransform& transform,
                            const CText& text) const
{
    // An unparented transform sends its position only when bit 0 of its dirty flags is set. A
    // parented one sends it on every fill, because its world position also depends on the parent.
    if ((transform.GetDirtyFlags() & 1u) != 0 || transform.GetParent().IsValid())
    {
        const ZRV_Math::Vector3 p = transform.GetWorldPosition();
        // The screen spans -0.5 to 0.5; the renderer takes -1 to 1.
        object.SetPosition(ZRV_Math::Vector2(2.0f * p.x, 2.0f * p.y));
    }
    // Everything from here on is sent on each fill; the text size depends on the window as well,
    // which can change while both components stay the same.
    const ZRV_Math::Vector3 s = transform.GetWorldScale();
    object.SetText(text.Text);
    object.SetFont(text.Font);
    object.SetColor(text.Color);
    object.SetTextSize(ScreenSize(text.Size, i_WindowWidth, i_WindowHeight, s.x, s.y));
}

void STextRendering::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                Handle<const CTransform>& transform, Handle<const CText>& text)
{
    if (!i_Api.IsValid() || !transform.IsValid() || !text.IsValid())
        return;
    const RenderableKey key{space->GetId(), id};
    // A second add for the same key keeps the existing object; another one would leave the first
    // without a handle to free it by.
    if (i_Handles.count(key) != 0)
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const int handle = models.AddRenderable(ZRV_Engine::rt_TextObject);
    auto* object = handle < 0 ? nullptr
                              : static_cast<ZRV_Engine::RenderTextObject*>(
                                    models.GetRenderable(ZRV_Engine::rt_TextObject, handle));
    if (object == nullptr)
    {
        // The handle is not in i_Handles yet, so nothing else would give it back later.
        if (handle >= 0)
            models.RemoveRenderable(ZRV_Engine::rt_TextObject, handle);
        std::printf("Text of entity %s gets no text object: the renderer refused one.\n", id.AsString().c_str());
        return;
    }
    i_Handles.emplace(key, handle);
    i_Fill(*object, *transform, *text);
}

void STextRendering::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                  Handle<const CTransform>&, Handle<const CText>&)
{
    const auto found = i_Handles.find(RenderableKey{space->GetId(), id});
    if (found == i_Handles.end())
        return;
    // The map entry goes even when the API is no longer valid, so the key can be added again
    // later.
    if (i_Api.IsValid())
        i_Api->ModelAPI.RemoveRenderable(ZRV_Engine::rt_TextObject, found->second);
    i_Handles.erase(found);
}

void STextRendering::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    if (!i_Api.IsValid())
        return;
    // Asked every frame as the GUI sprites do: a window that had no focus when its
    // size last changed (a full screen at start) sends no further size event.
    i_TakeWindowSize();
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const UniqueId& spaceId = space->GetId();
    for (const auto entry : tuples)
    {
        const Handle<const CTransform>& transform = entry.Get<0>();
        const Handle<const CText>& text = entry.Get<1>();
        if (!transform.IsValid() || !text.IsValid())
            continue;
        // An entity whose object was refused in TupleAdded has no entry; it is passed over here
        // and not tried again.
        const auto found = i_Handles.find(RenderableKey{spaceId, entry.GetId()});
        if (found == i_Handles.end())
            continue;
        if (auto* object = static_cast<ZRV_Engine::RenderTextObject*>(
                models.GetRenderable(ZRV_Engine::rt_TextObject, found->second)))
            i_Fill(*object, *transform, *text);
    }
}

Handle<Class> STextRendering::GetType() const
{
    return GetStaticType<STextRendering>();
}
}
