#pragma once

#include "ZRV_Engine/AnimationClipView.h"
#include "ZRV_Engine/Material3D.h"
#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/ResourceResult.h"
#include "ZRV_Engine/SkeletonView.h"

#include <string>
#include <vector>

namespace ZRV_Engine
{
// Textures, models, skeletons and clips by name; shader reloads; target resizing.
class ResourceAPI
{
public:
    ResourceResult RegisterTexture(const char* filePath, const char* name);
    // An image file held in memory.
    ResourceResult RegisterTexture(const void* data, unsigned sizeInBytes, const char* name);
    // Raw 8-bit RGBA pixels.
    ResourceResult RegisterTexture(const void* pixels, unsigned width, unsigned height, const char* name);
    ResourceResult RegisterModel(const char* filePath, const char* name);
    // The rule every texture a model file names must pass before it is read;
    // see ResourceManager::SetTexturePathRule.
    static void SetTexturePathRule(bool (*rule)(const std::string& path));
    ResourceResult RegisterSkeleton(const char* filePath, const char* name);
    ResourceResult RegisterAnimation(const char* filePath, const char* name);

    void UnRegisterTexture(const char* name);
    void UnRegisterModel(const char* name);
    void UnRegisterSkeleton(const char* name);
    void UnRegisterAnimation(const char* name);
    void UnRegisterAllTextures();
    void UnRegisterAllModel();
    void UnRegisterAllSkeletons();
    void UnRegisterAllAnimations();

    // Reload without loss: the entry registered as `fromName` takes over `name`,
    // whose old entry is destroyed (views of it become invalid). -1 and no change
    // when `fromName` is not registered.
    ResourceResult ReplaceTexture(const char* name, const char* fromName);
    ResourceResult ReplaceModel(const char* name, const char* fromName);
    ResourceResult ReplaceSkeleton(const char* name, const char* fromName);
    ResourceResult ReplaceAnimation(const char* name, const char* fromName);

    ResourceResult GetModelMaterials(const char* name, std::vector<Material3D>& outMaterials);
    ModelView GetModelView(const char* name);
    SkeletonView GetSkeletonView(const char* name);
    AnimationClipView GetAnimationClipView(const char* name);

    // Recompiles every stage from its source; a failing stage stays empty.
    void ReloadShaders();
    // Replaces one stage of one slot from a compiled file, once the new stage is made.
    void ReloadShader(const char* compiledFile, unsigned slot, unsigned stage);
    // Below 2 pixels on either side (a minimised window) nothing changes.
    void ResizeRenderTargets(unsigned width, unsigned height);
    void SetFullScreenState(bool fullScreen);
};
}
