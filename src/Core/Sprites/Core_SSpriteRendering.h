#pragma once

#include <cstdint>
#include <unordered_map>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_RenderableKey.h"
#include "Core/Sprites/Core_CSprite.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderableType.h"
#include "ZRV_Math/Matrix4.h"

namespace ZRV_Engine
{
class RenderModel2D;
}

namespace Vireo
{
// Keeps one 2-D renderable per sprite entity, of the kind its rendering type
// selects, and copies transform and sprite into it every frame. GUI sprites
// are placed in pixels of the active window.
class SSpriteRendering : public ISystem<-101, EntityComponentTuple<const CTransform, CSprite>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, CSprite>;

    SSpriteRendering();
    ~SSpriteRendering() override;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<CSprite>& sprite) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<CSprite>& sprite) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // Any value outside the enum draws as a world quad.
    static ZRV_Engine::RenderableType RenderableTypeOf(int renderingType);
    // Only additive sprites blend additively; everything else alpha-blends.
    static int BlendTypeOf(int blendType);
    // Layer in the upper, order in the lower 16 bits, read as a signed value.
    static int RenderLayerOf(std::uint16_t layer, std::uint16_t layerOrder);
    // The pixel placement of a GUI quad in a width × height window.
    static ZRV_Math::Matrix4 GuiMatrix(const CTransform& transform, float width, float height);

private:
    struct Record
    {
        int Handle;
        ZRV_Engine::RenderableType Type;
    };

    ZRV_Engine::RenderModel2D* i_Create(const RenderableKey& key, const CSprite& sprite);
    void i_Remove(const RenderableKey& key);
    static void i_Fill(ZRV_Engine::RenderModel2D& renderable, const CTransform& transform, CSprite& sprite,
                       bool fresh);

    Handle<ZRV_Engine::RenderAPI> i_Api;
    std::unordered_map<RenderableKey, Record, RenderableKey::Hasher> i_Renderables;
};
}
