/*
 * Forwards the public resource calls to the managers that RenderSystem holds, and keeps no state
 * of its own. Each manager is fetched at the time of the call. When it is missing, calls with a
 * result return ResourceError, view getters return a view built on null, and the rest do nothing,
 * so callers need no check of their own before start-up or after shutdown. Setting the path rule
 * and resizing are the exceptions: they go straight to static functions.
 */
#include "ZRV_Engine/ResourceAPI.h"

#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/ShaderManager.h"

namespace ZRV_Engine
{
using ZRV_CORE::RenderSystem;

namespace
{
// Fetched anew each time and not cached, so a render system created or torn down between two calls
// is noticed.
ZRV_CORE::ResourceManager* Resources()
{
    return RenderSystem::GetResourceManager();
}
}

// Needs no manager instance, so the rule can be put in place before the render system exists and
// before the first model is registered.
void ResourceAPI::SetTexturePathRule(bool (*rule)(const std::string& path))
{
    ZRV_CORE::ResourceManager::SetTexturePathRule(rule);
}

ResourceResult ResourceAPI::RegisterTexture(const char* filePath, const char* name)
{
    return Resources() ? Resources()->RegisterTexture(filePath, name) : ResourceError;
}

// The number of integers selects the overload: one is a byte count for an encoded image, two are
// the width and height of raw pixels.
ResourceResult ResourceAPI::RegisterTexture(const void* data, unsigned sizeInBytes, const char* name)
{
    return Resources() ? Resources()->RegisterTexture(data, sizeInBytes, name) : ResourceError;
}

// No length is passed, so the buffer has to cover width * height * 4 bytes; 64 by 64 pixels need
// 16384.
ResourceResult ResourceAPI::RegisterTexture(const void* pixels, unsigned width, unsigned height, const char* name)
{
    return Resources() ? Resources()->RegisterTexture(pixels, width, height, name) : ResourceError;
}

ResourceResult ResourceAPI::RegisterModel(const char* filePath, const char* name)
{
    return Resources() ? Resources()->RegisterModel(filePath, name) : ResourceError;
}

ResourceResult ResourceAPI::RegisterSkeleton(const char* filePath, const char* name)
{
    return Resources() ? Resources()->RegisterSkeleton(filePath, name) : ResourceError;
}

ResourceResult ResourceAPI::RegisterAnimation(const char* filePath, const char* name)
{
    return Resources() ? Resources()->RegisterAnimation(filePath, name) : ResourceError;
}

// Returns nothing, so a caller cannot tell a missing manager from a completed removal.
void ResourceAPI::UnRegisterTexture(const char* name)
{
    if (Resources())
        Resources()->UnRegisterTexture(name);
}

void ResourceAPI::UnRegisterModel(const char* name)
{
    if (Resources())
        Resources()->UnRegisterModel(name);
}

void ResourceAPI::UnRegisterSkeleton(const char* name)
{
    if (Resources())
        Resources()->UnRegisterSkeleton(name);
}

void ResourceAPI::UnRegisterAnimation(const char* name)
{
    if (Resources())
        Resources()->UnRegisterAnimation(name);
}

void ResourceAPI::UnRegisterAllTextures()
{
    if (Resources())
        Resources()->UnRegisterAllTextures();
}

void ResourceAPI::UnRegisterAllModel()
{
    if (Resources())
        Resources()->UnRegisterAllModels();
}

void ResourceAPI::UnRegisterAllSkeletons()
{
    if (Resources())
        Resources()->UnRegisterAllSkeletons();
}

void ResourceAPI::UnRegisterAllAnimations()
{
    if (Resources())
        Resources()->UnRegisterAllAnimations();
}

// Register the new data under `fromName` first, then call this; if that registration fails, the
// entry under `name` is still there to use.
ResourceResult ResourceAPI::ReplaceTexture(const char* name, const char* fromName)
{
    return Resources() ? Resources()->ReplaceTexture(name, fromName) : ResourceError;
}

ResourceResult ResourceAPI::ReplaceModel(const char* name, const char* fromName)
{
    return Resources() ? Resources()->ReplaceModel(name, fromName) : ResourceError;
}

ResourceResult ResourceAPI::ReplaceSkeleton(const char* name, const char* fromName)
{
    return Resources() ? Resources()->ReplaceSkeleton(name, fromName) : ResourceError;
}

ResourceResult ResourceAPI::ReplaceAnimation(const char* name, const char* fromName)
{
    return Resources() ? Resources()->ReplaceAnimation(name, fromName) : ResourceError;
}

// Without a manager, outMaterials is left as the caller passed it, so check the result before
// reading it.
ResourceResult ResourceAPI::GetModelMaterials(const char* name, std::vector<Material3D>& outMaterials)
{
    return Resources() ? Resources()->GetModelMaterials(name, outMaterials) : ResourceError;
}

// The view is returned even when there is no manager, so the caller has to test the view itself.
ModelView ResourceAPI::GetModelView(const char* name)
{
    return Resources() ? Resources()->GetModelView(name) : ModelView(nullptr);
}

SkeletonView ResourceAPI::GetSkeletonView(const char* name)
{
    return Resources() ? Resources()->GetSkeletonView(name) : SkeletonView(nullptr);
}

AnimationClipView ResourceAPI::GetAnimationClipView(const char* name)
{
    return Resources() ? Resources()->GetAnimationClipView(name) : AnimationClipView(nullptr);
}

void ResourceAPI::ReloadShaders()
{
    // One fetch serves both the test and the call. This depends on the shader manager alone, not
    // on the resource manager.
    if (ZRV_CORE::ShaderManager* shaders = RenderSystem::GetShaderManager())
        shaders->ReloadShaders();
}

// The slot and stage numbers are passed on without a range check here.
void ResourceAPI::ReloadShader(const char* compiledFile, unsigned slot, unsigned stage)
{
    if (ZRV_CORE::ShaderManager* shaders = RenderSystem::GetShaderManager())
        shaders->ReloadShader(compiledFile, slot, stage);
}

// No null test at this level: RenderSystem receives the size directly and handles the targets and
// the swap chain together.
void ResourceAPI::ResizeRenderTargets(unsigned width, unsigned height)
{
    RenderSystem::ResizeRenderTargetsAndSwapChain(width, height);
}

void ResourceAPI::SetFullScreenState(bool fullScreen)
{
    // Without a render context the request is dropped, not kept for later, so it has to be made
    // again once one exists.
    if (ZRV_CORE::RenderContextManager* context = RenderSystem::GetRenderContextManager())
        context->SetFullScreenState(fullScreen);
}
}
