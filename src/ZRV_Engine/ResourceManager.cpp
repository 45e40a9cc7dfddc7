#include "ZRV_Engine/ResourceManager.h"

// Stand-in: empty tables; lookups answer null, registrations fail.
namespace ZRV_CORE
{
using namespace ZRV_Engine;

void ResourceManager::CreateResources(ID3D11Device* device)
{
    m_Device = device;
}

void ResourceManager::Destroy()
{
    m_Device = nullptr;
}

ResourceResult ResourceManager::RegisterTexture(const char*, const char*) { return ResourceError; }
ResourceResult ResourceManager::RegisterTexture(const void*, unsigned, const char*) { return ResourceError; }
ResourceResult ResourceManager::RegisterTexture(const void*, unsigned, unsigned, const char*) { return ResourceError; }
ResourceResult ResourceManager::RegisterModel(const char*, const char*) { return ResourceError; }
ResourceResult ResourceManager::RegisterSkeleton(const char*, const char*) { return ResourceError; }
ResourceResult ResourceManager::RegisterAnimation(const char*, const char*) { return ResourceError; }
void ResourceManager::UnRegisterTexture(const char*) {}
void ResourceManager::UnRegisterModel(const char*) {}
void ResourceManager::UnRegisterSkeleton(const char*) {}
void ResourceManager::UnRegisterAnimation(const char*) {}
void ResourceManager::UnRegisterAllTextures() {}
void ResourceManager::UnRegisterAllModels() {}
void ResourceManager::UnRegisterAllSkeletons() {}
void ResourceManager::UnRegisterAllAnimations() {}
TextureResource* ResourceManager::GetTexture(const char*) { return nullptr; }
Model* ResourceManager::GetModel(const char*) { return nullptr; }
Skeleton* ResourceManager::GetSkeleton(const char*) { return nullptr; }
AnimationClip* ResourceManager::GetAnimation(const char*) { return nullptr; }
Model* ResourceManager::GetModel(PremadeModelsEnum) { return nullptr; }
TextureResource* ResourceManager::GetTexture(PremadeTexturesEnum) { return nullptr; }
ResourceResult ResourceManager::GetModelMaterials(const char*, std::vector<Material3D>&) { return ResourceError; }
ResourceResult ResourceManager::GetSkeletonData(const char*, std::vector<BoneData>&) { return ResourceError; }
ModelView ResourceManager::GetModelView(const char*) { return ModelView(nullptr); }
SkeletonView ResourceManager::GetSkeletonView(const char*) { return SkeletonView(nullptr); }
AnimationClipView ResourceManager::GetAnimationClipView(const char*) { return AnimationClipView(nullptr); }
}
