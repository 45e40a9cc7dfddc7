/*
 * Bundles raw pointers to the managers so they can be passed around as one value. The struct has
 * no destructor and deletes nothing, and a copy points at the same objects.
 */
#pragma once

namespace ZRV_CORE
{
class RenderContextManager;
class RenderTargetManager;
class RasterizerManager;
class SamplerStateManager;
class BlendStateManager;
class DepthStateManager;
class DepthTextureManager;
class DebugRenderManager;
class ShaderManager;
class ResourceManager;
class RenderDataManager;
class ParticleManager;
class TextManager;
class Camera;

// The managers every pass works with.
struct RenderManagers
{
    // Members named after their class write the type as ::ZRV_CORE::Name, because inside the
    // struct the member hides the class name. Each pointer is null until filled in.
    RenderContextManager* ContextManager = nullptr;
    RenderTargetManager* TargetManager = nullptr;
    ::ZRV_CORE::RasterizerManager* RasterizerManager = nullptr;
    SamplerStateManager* SamplerManager = nullptr;
    BlendStateManager* BlendManager = nullptr;
    ::ZRV_CORE::DepthStateManager* DepthStateManager = nullptr;
    ::ZRV_CORE::DepthTextureManager* DepthTextureManager = nullptr;
    DebugRenderManager* DebugManager = nullptr;
    ::ZRV_CORE::ShaderManager* ShaderManager = nullptr;
    ::ZRV_CORE::ResourceManager* ResourceManager = nullptr;
    RenderDataManager* DataManager = nullptr;
    ::ZRV_CORE::ParticleManager* ParticleManager = nullptr;
    ::ZRV_CORE::TextManager* TextManager = nullptr;
    ::ZRV_CORE::Camera* Camera = nullptr;
};
}
