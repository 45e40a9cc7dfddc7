#pragma once

// Renderables made straight in the registry, for the composition suites.

#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"

namespace RendererTest
{
template <class T>
T& AddRenderable(ZRV_Engine::RenderableType type)
{
    ZRV_CORE::RenderDataManager& data = *ZRV_CORE::RenderSystem::GetRenderDataManager();
    return *static_cast<T*>(data.GetRenderable(type, data.AddRenderable(type)));
}

// A square 2-D model of the registered texture "white", `size` wide, centred at `at`.
template <class T>
T& AddSprite(ZRV_Engine::RenderableType type, const ZRV_Math::Vector3& at, float size,
             const ZRV_Math::Vector3& colour, int blend, float alpha = 1.0f)
{
    T& sprite = AddRenderable<T>(type);
    sprite.SetTextureName("white");
    sprite.SetWorldMatrix(ZRV_Math::Matrix4::Translate(at) * ZRV_Math::Matrix4::Scale(ZRV_Math::Vector3(size, size, size)));
    sprite.SetColor(colour);
    sprite.SetBlendType(blend);
    sprite.SetAlpha(alpha);
    return sprite;
}
}
