#pragma once

#include "ZRV_Engine/AnimationClipView.h"
#include "ZRV_Engine/BoneData.h"
#include "ZRV_Engine/Material3D.h"
#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/PremadeModelsEnum.h"
#include "ZRV_Engine/PremadeTexturesEnum.h"
#include "ZRV_Engine/ResourceResult.h"
#include "ZRV_Engine/SkeletonView.h"

#include <vector>

struct ID3D11Device;

namespace ZRV_CORE
{
class Model;
class Skeleton;
class AnimationClip;
class TextureResource;

// Textures, skeletons, models and clips by exact name, and the built-in resources.
class ResourceManager
{
public:
    void CreateResources(ID3D11Device* device);
    void Destroy();

    ZRV_Engine::ResourceResult RegisterTexture(const char* filePath, const char* name);
    ZRV_Engine::ResourceResult RegisterTexture(const void* data, unsigned sizeInBytes, const char* name);
    ZRV_Engine::ResourceResult RegisterTexture(const void* pixels, unsigned width, unsigned height, const char* name);
    ZRV_Engine::ResourceResult RegisterModel(const char* filePath, const char* name);
    ZRV_Engine::ResourceResult RegisterSkeleton(const char* filePath, const char* name);
    ZRV_Engine::ResourceResult RegisterAnimation(const char* filePath, const char* name);
    void UnRegisterTexture(const char* name);
    void UnRegisterModel(const char* name);
    void UnRegisterSkeleton(const char* name);
    void UnRegisterAnimation(const char* name);
    void UnRegisterAllTextures();
    void UnRegisterAllModels();
    void UnRegisterAllSkeletons();
    void UnRegisterAllAnimations();

    // Null for a null or unregistered name.
    TextureResource* GetTexture(const char* name);
    Model* GetModel(const char* name);
    Skeleton* GetSkeleton(const char* name);
    AnimationClip* GetAnimation(const char* name);
    Model* GetModel(ZRV_Engine::PremadeModelsEnum model);
    TextureResource* GetTexture(ZRV_Engine::PremadeTexturesEnum texture);

    ZRV_Engine::ResourceResult GetModelMaterials(const char* name, std::vector<ZRV_Engine::Material3D>& outMaterials);
    ZRV_Engine::ResourceResult GetSkeletonData(const char* name, std::vector<ZRV_Engine::BoneData>& outBones);
    ZRV_Engine::ModelView GetModelView(const char* name);
    ZRV_Engine::SkeletonView GetSkeletonView(const char* name);
    ZRV_Engine::AnimationClipView GetAnimationClipView(const char* name);

private:
    ID3D11Device* m_Device = nullptr;
};
}
