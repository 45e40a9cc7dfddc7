#pragma once

#include <unordered_map>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_RenderableKey.h"
#include "Core/Sprites/Core_CText.h"
#include "Util/WindowObserver.h"
#include "ZRV_Engine/RenderAPI.h"

namespace ZRV_Engine
{
class RenderTextObject;
}

namespace Vireo
{
// Copies every text component into a text object of the renderer each frame.
// The text is placed on the screen; its size follows the active window,
// taken every frame, relative to 1920 × 1080 and the larger of the
// transform's x and y world scale.
class STextRendering : public ISystem<-101, EntityComponentTuple<const CTransform, const CText>>,
                       public WindowObserver
{
public:
    using Tuple = EntityComponentTuple<const CTransform, const CText>;

    STextRendering();
    ~STextRendering() override;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<const CText>& text) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<const CText>& text) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // Kind 6 (size changed) takes the active window's size for the next fill.
    void OnWindowEvent(int kind) override;
    bool IsObserving() const override { return true; }

    // The drawn size of a text of the given size in a width × height window.
    static float ScreenSize(float size, unsigned width, unsigned height, float scaleX, float scaleY);

private:
    void i_TakeWindowSize();
    void i_Fill(ZRV_Engine::RenderTextObject& object, const CTransform& transform, const CText& text) const;

    Handle<ZRV_Engine::RenderAPI> i_Api;
    std::unordered_map<RenderableKey, int, RenderableKey::Hasher> i_Handles;
    unsigned i_WindowWidth = 1920;
    unsigned i_WindowHeight = 1080;
};
}
