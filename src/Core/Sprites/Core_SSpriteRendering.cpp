/*
 * Keeps one 2-D renderable per sprite entity in step with its transform and sprite. TupleAdded
 * creates and fills it, UpdateSpace refills it or, when the rendering type was marked dirty,
 * replaces it first, and TupleRemoved and the destructor take it back. i_Renderables links space
 * and entity id to the renderer's handle and type, both of which are needed to reach the
 * renderable again. The sprite's dirty flags carry changes from the component to i_Fill, which
 * clears them at its end, so the update has to test them before filling.
 */
#include "Core/Sprites/Core_SSpriteRendering.h"

#include <cstdio>

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/SceneRendering/Core_RenderableUserData.h"
#include "Core/Sprites/Core_TextureEntry.h"
#include "Rendering/Rendering.h"
#include "Util/Window.h"
#include "ZRV_Engine/RenderModelBillboard.h"
#include "ZRV_Engine/RenderModelTexture.h"
#include "ZRV_Engine/RenderModelUI.h"
#include "ZRV_Math/Rotation.h"

using Vireo::SSpriteRendering;

VIREO_REGISTER_TYPE(Vireo::SSpriteRendering, "SSpriteRendering")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SSpriteRendering.cpp");
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
namespace
{
}

SSpriteRendering::SSpriteRendering() : i_Api(Rendering::GetRenderAPI()) {}

SSpriteRendering::~SSpriteRendering()
{
    // Core goes before the renderer: what is still registered is taken back here.
    if (!i_Api.IsValid())
        return;
    for (const auto& [key, record] : i_Renderables)
    {
        // The user data has to be freed first, while the handle still leads to the renderable that
        // points to it.
        FreeRenderableUserData(i_Api->ModelAPI.GetRenderable(record.Type, record.Handle));
        i_Api->ModelAPI.RemoveRenderable(record.Type, record.Handle);
    }
}

ZRV_Engine::RenderableType SSpriteRendering::RenderableTypeOf(int renderingType)
{
    switch (renderingType)
    {
    case srt_Billboard: return ZRV_Engine::rt_ModelBillboard;
    case srt_GUI: return ZRV_Engine::rt_ModelUI;
    case srt_World_Chromatic_Abberation: return ZRV_Engine::rt_ModelChromaticTexture;
    case srt_World_Displacement: return ZRV_Engine::rt_ModelDisplacementTexture;
    default: return ZRV_Engine::rt_ModelTexture;
    }
}

int SSpriteRendering::BlendTypeOf(int blendType)
{
    return blendType == sbt_Additive ? 2 : 1;
}

int SSpriteRendering::RenderLayerOf(std::uint16_t layer, std::uint16_t layerOrder)
{
    // Composed unsigned: Layer × 65536 overflows an int from 32768 on.
    const std::uint32_t bits = (static_cast<std::uint32_t>(layer) << 16) | layerOrder;
    // Layer 1 with order 2 gives 65536 + 2 = 65538. From layer 32768 on the top bit is set and the
    // result is negative: layer 32768 with order 0 gives -2147483648, below layer 0.
    return static_cast<int>(bits);
}

// Position and scale are fractions of the window. At 1920 × 1080, position (0.5, 0.5) becomes
// (960, 540) and scale (0.1, 0.1) becomes 192 × 108, so equal scales give equal pixel factors only
// in a square window. The z of position and scale is dropped.
ZRV_Math::Matrix4 SSpriteRendering::GuiMatrix(const CTransform& transform, float width, float height)
{
    const ZRV_Math::Vector3 p = transform.GetWorldPosition();
    const ZRV_Math::Vector3 k = transform.GetWorldScale();
    return ZRV_Math::Matrix4::Translate(p.x * width, p.y * height, 0.0f) *
           ZRV_Math::ToMatrix4(transform.GetWorldRotation()) *
           ZRV_Math::Matrix4::Scale(k.x * width, k.y * height, 0.0f);
}

// Expects no live entry for the key: the record is overwritten, and the handle of a former
// renderable would be lost. UpdateSpace therefore calls i_Remove first, and TupleAdded returns
// early when the key exists. A refusal yields null and records nothing.
ZRV_Engine::RenderModel2D* SSpriteRendering::i_Create(const RenderableKey& key, const CSprite& sprite)
{
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const ZRV_Engine::RenderableType type = RenderableTypeOf(sprite.GetRenderingType());
    const int handle = models.AddRenderable(type);
    ZRV_Engine::Renderable* renderable = handle < 0 ? nullptr : models.GetRenderable(type, handle);
    if (renderable == nullptr)
    {
        if (handle >= 0)
            models.RemoveRenderable(type, handle);
        std::printf("Sprite of entity %s gets no renderable: the renderer refused one of type %d.\n",
                    key.Entity.AsString().c_str(), static_cast<int>(type));
        return nullptr;
    }
    i_Renderables[key] = Record{handle, type};
    // The renderable carries its own allocated copy of the entity id; i_Remove and the destructor
    // release it with FreeRenderableUserData.
    renderable->SetUserData(New::Construct<UniqueId>(Core::GetAllocator(), key.Entity));
    return static_cast<ZRV_Engine::RenderModel2D*>(renderable);
}

// Does nothing for an unknown key, so UpdateSpace can call it for a sprite whose renderable was
// refused earlier.
void SSpriteRendering::i_Remove(const RenderableKey& key)
{
    const auto found = i_Renderables.find(key);
    if (found == i_Renderables.end())
        return;
    if (i_Api.IsValid())
    {
        FreeRenderableUserData(i_Api->ModelAPI.GetRenderable(found->second.Type, found->second.Handle));
        i_Api->ModelAPI.RemoveRenderable(found->second.Type, found->second.Handle);
    }
    i_Renderables.erase(found);
}

// Outside the GUI, a sprite with a parent gets its matrix on each fill, without relying on its own
// dirty flags to show that the parent moved; one without a parent gets it only when fresh or
// dirty.
void SSpriteRendering::i_Fill(ZRV_Engine::RenderModel2D& renderable, const CTransform& transform, CSprite& sprite,
                              bool fresh)
{
    const SpriteRenderingType renderingType = sprite.GetRenderingType();
    if (renderingType == srt_GUI)
    {
        // The pixel matrix is rebuilt on each fill, so a resized window takes effect even for a
        // still transform. With no active window the last matrix stays.
        const Handle<Window> window = Window::GetActiveWindow();
        if (window.IsValid())
            renderable.SetWorldMatrix(GuiMatrix(transform, static_cast<float>(window->GetWidth()),
                                                static_cast<float>(window->GetHeight())));
    }
    else if (fresh || transform.GetDirtyFlags() != 0 || transform.GetParent().IsValid())
    {
        // A fresh renderable starts at the origin: it takes the matrix even from a still transform.
        renderable.SetWorldMatrix(transform.GetWorldTransform());
    }

    renderable.SetAlpha(sprite.Opacity);
    renderable.SetVisible(sprite.Visible);
    renderable.SetColor(sprite.Color);
    renderable.SetBlendType(BlendTypeOf(sprite.GetBlendType()));
    // Any bit will do: a blend type change resends the name as well, while a write to Opacity
    // alone does not.
    if (sprite.GetDirtyFlags() != 0)
        renderable.SetTextureName(TextureEntry::GetRendererName(sprite.GetTexture()).c_str());

    // A sprite cleaned after a type change still holds the renderable of its
    // old type: a setter of another renderer class is not called on it.
    const ZRV_Engine::RenderableType made = renderable.GetRenderType();
    switch (renderingType)
    {
    case srt_Billboard:
        if (made == ZRV_Engine::rt_ModelBillboard)
            static_cast<ZRV_Engine::RenderModelBillboard&>(renderable).SetOnTop(sprite.OnTop);
        break;
    case srt_GUI:
        if (made == ZRV_Engine::rt_ModelUI)
            static_cast<ZRV_Engine::RenderModelUI&>(renderable).SetRenderLayer(RenderLayerOf(sprite.Layer, sprite.LayerOrder));
        break;
    case srt_World:
    case srt_World_Chromatic_Abberation:
    case srt_World_Displacement:
        if (made == ZRV_Engine::rt_ModelTexture || made == ZRV_Engine::rt_ModelChromaticTexture ||
            made == ZRV_Engine::rt_ModelDisplacementTexture)
            static_cast<ZRV_Engine::RenderModelTexture&>(renderable).SetOnTop(sprite.OnTop);
        break;
    default: break;
    }
    // Clearing the flags any earlier would hide a texture change from the test above.
    sprite.Clean();
}

void SSpriteRendering::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                  Handle<const CTransform>& transform, Handle<CSprite>& sprite)
{
    if (!i_Api.IsValid() || !transform.IsValid() || !sprite.IsValid())
        return;
    const RenderableKey key{space->GetId(), id};
    if (i_Renderables.count(key) != 0)
        return;
    if (ZRV_Engine::RenderModel2D* renderable = i_Create(key, *sprite))
        i_Fill(*renderable, *transform, *sprite, true);
    else
        sprite->Clean();
}

void SSpriteRendering::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                    Handle<const CTransform>&, Handle<CSprite>&)
{
    i_Remove(RenderableKey{space->GetId(), id});
}

void SSpriteRendering::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    if (!i_Api.IsValid())
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    const UniqueId& spaceId = space->GetId();
    for (const auto entry : tuples)
    {
        const Handle<const CTransform>& transform = entry.Get<0>();
        const Handle<CSprite>& sprite = entry.Get<1>();
        if (!transform.IsValid() || !sprite.IsValid())
            continue;
        const RenderableKey key{spaceId, entry.GetId()};
        ZRV_Engine::RenderModel2D* renderable = nullptr;
        bool fresh = false;
        // This covers sprites assigned from another one as well, since assignment sets all bits.
        if ((sprite->GetDirtyFlags() & CSprite::k_RenderingTypeDirty) != 0)
        {
            i_Remove(key);
            renderable = i_Create(key, *sprite);
            fresh = true;
        }
        else
        {
            const auto found = i_Renderables.find(key);
            if (found != i_Renderables.end())
                renderable = static_cast<ZRV_Engine::RenderModel2D*>(
                    models.GetRenderable(found->second.Type, found->second.Handle));
        }
        // Without a renderable the flags are cleared all the same. Otherwise a refused sprite
        // would ask the renderer again, and print the message again, on every update; now it waits
        // for the next SetRenderingType or assignment.
        if (renderable != nullptr)
            i_Fill(*renderable, *transform, *sprite, fresh);
        else
            sprite->Clean();
    }
}

Handle<Class> SSpriteRendering::GetType() const
{
    return GetStaticType<SSpriteRendering>();
}
}
