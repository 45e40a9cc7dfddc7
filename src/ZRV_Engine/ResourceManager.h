#pragma once

#include "ZRV_Engine/AnimationClipView.h"
#include "ZRV_Engine/BoneData.h"
#include "ZRV_Engine/Material3D.h"
#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/PremadeModelsEnum.h"
#include "ZRV_Engine/PremadeTexturesEnum.h"
#include "ZRV_Engine/ResourceResult.h"
#include "ZRV_Engine/SkeletonView.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ID3D11Device;

namespace ZRV_CORE
{
class Model;
class Skeleton;
class AnimationClip;
class TextureResource;

// Textures, skeletons, models and clips by exact name, and the built-in resources.
// Registrations answer 0 when done, 1 (nothing read) for a name already taken,
// -1 (one line naming the file on stderr, nothing registered) on failure.
class ResourceManager
{
public:
    ResourceManager();
    ~ResourceManager();

    // Stores the device, registers the five default textures, then makes the
    // built-in models and the noise texture; a built-in that cannot be made ends the process.
    void CreateResources(ID3D11Device* device);
    void Destroy();

    ZRV_Engine::ResourceResult RegisterTexture(const char* filePath, const char* name);
    // A DDS image held in memory.
    ZRV_Engine::ResourceResult RegisterTexture(const void* data, unsigned sizeInBytes, const char* name);
    // Raw 8-bit RGBA pixels, rows of width x 4 bytes.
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

    // The entry of `fromName` moves to `name`, whose old entry is destroyed (views
    // of it become invalid); -1 and no change when `fromName` is not registered.
    ZRV_Engine::ResourceResult ReplaceTexture(const char* name, const char* fromName);
    ZRV_Engine::ResourceResult ReplaceModel(const char* name, const char* fromName);
    ZRV_Engine::ResourceResult ReplaceSkeleton(const char* name, const char* fromName);
    ZRV_Engine::ResourceResult ReplaceAnimation(const char* name, const char* fromName);

    // Null for a null or unregistered name.
    TextureResource* GetTexture(const char* name);
    Model* GetModel(const char* name);
    Skeleton* GetSkeleton(const char* name);
    AnimationClip* GetAnimation(const char* name);
    Model* GetModel(ZRV_Engine::PremadeModelsEnum model);
    TextureResource* GetTexture(ZRV_Engine::PremadeTexturesEnum texture);

    // -1 for an unregistered name; else the vector holds copies of the model's materials.
    ZRV_Engine::ResourceResult GetModelMaterials(const char* name, std::vector<ZRV_Engine::Material3D>& outMaterials);
    // -1 for an unregistered name; else appends one record per bone (the vector is not cleared).
    ZRV_Engine::ResourceResult GetSkeletonData(const char* name, std::vector<ZRV_Engine::BoneData>& outBones);
    ZRV_Engine::ModelView GetModelView(const char* name);
    ZRV_Engine::SkeletonView GetSkeletonView(const char* name);
    ZRV_Engine::AnimationClipView GetAnimationClipView(const char* name);

    ID3D11Device* GetDevice() const { return m_Device; }

    // The names models without materials fall back to, registered at start-up.
    static const char* const k_DefaultTextures[5];

    // The rule a texture named inside a model file must pass before it is
    // read (the resources' path rule, installed by their provider); without
    // one a name may still be neither absolute nor climb out with "..".
    using PathRule = bool (*)(const std::string& path);
    static void SetTexturePathRule(PathRule rule);

private:
    void CreateDefinedResources();
    void DestroyDefinedResources();
    // A new empty model of the class the file's first byte names, or null (printing why).
    std::unique_ptr<Model> GetModelFromFileType(const char* filePath);
    void CreateNoiseTexture(TextureResource& texture, unsigned width, unsigned height);
    // Registers the five textures of every material of `model`, in order; a
    // name the path rule refuses is reported with the model file and skipped.
    void RegisterMaterialTextures(const Model& model, const char* filePath);

    template <class T>
    using Table = std::unordered_map<std::string, std::unique_ptr<T>>;

    ID3D11Device* m_Device = nullptr;
    Table<TextureResource> m_Textures;
    Table<Skeleton> m_Skeletons;
    Table<Model> m_Models;
    Table<AnimationClip> m_Animations;
    std::unique_ptr<Model> m_PremadeModels[ZRV_Engine::PremadeModelCount];
    std::unique_ptr<TextureResource> m_PremadeTextures[ZRV_Engine::PremadeTextureCount];
};
}
