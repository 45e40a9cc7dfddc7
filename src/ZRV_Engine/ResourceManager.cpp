/*
 * Owns textures, models, skeletons and clips in four tables keyed by exact name, and keeps the
 * built-in models and the noise texture in separate fixed arrays. Registration runs through
 * Register, which calls a loader for a free name and touches the table after the load has
 * succeeded, so a failed load leaves the table as it was. Lookups hand out raw pointers that
 * dangle once the entry is unregistered, overwritten by a replace or destroyed. CreateResources
 * has to run before textures or models are registered, because their loaders use the stored
 * device. A model brings in its textures through the same texture table.
 */
#include "ZRV_Engine/ResourceManager.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/AnimationModel.h"
#include "ZRV_Engine/BillBoardModel.h"
#include "ZRV_Engine/BillBoardModelHalf.h"
#include "ZRV_Engine/DynamicModel.h"
#include "ZRV_Engine/Model3D.h"
#include "ZRV_Engine/Skeleton.h"
#include "ZRV_Engine/TextureResource.h"

#include "D3D11/D3D11.h"
#include "Util/FileSystem.h"
#include "ZRV_Math/Random.h"
#include "ZRV_Math/Vector4.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ZRV_CORE
{
using namespace ZRV_Engine;

// CreateResources passes each path as both file and name, so these strings are also the lookup
// keys.
const char* const ResourceManager::k_DefaultTextures[5] = {
    ".\\resources\\textures\\default\\DefaultModelTexture.DDS",
    ".\\resources\\textures\\default\\DefaultNormalMap.DDS",
    ".\\resources\\textures\\default\\DefaultRoughnessMap.DDS",
    ".\\resources\\textures\\default\\DefaultMetallicMap.DDS",
    ".\\resources\\textures\\default\\DefaultEmessiveMap.DDS",
};

namespace
{
// Entry i is loaded into slot PremadeCube + i, so this order has to match the enumerators for
// cube, sphere and cone, and those must stay consecutive.
const char* const k_PremadeModelFiles[3] = {
    ".\\resources\\models\\default\\Cube.zrv",
    ".\\resources\\models\\default\\Sphere.zrv",
    ".\\resources\\models\\default\\Cone.zrv",
};

template <class T>
T* Find(const std::unordered_map<std::string, std::unique_ptr<T>>& table, const char* name)
{
    // Checked first because the lookup builds a std::string key, and doing that from a null
    // pointer is undefined.
    if (!name)
        return nullptr;
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second.get();
}

// A null from Find can stand for "absent" because Register refuses to store an empty pointer.
template <class T>
bool Taken(const std::unordered_map<std::string, std::unique_ptr<T>>& table, const char* name)
{
    return Find(table, name) != nullptr;
}

// Renames an entry by moving its owner, so the object keeps its address and raw pointers to it
// stay usable. The source is looked up before anything changes, which is why a missing `fromName`
// leaves the entry under `name` alone.
template <class T>
ResourceResult Replace(std::unordered_map<std::string, std::unique_ptr<T>>& table, const char* name,
                       const char* fromName)
{
    if (!name || !fromName)
        return ResourceError;
    auto from = table.find(fromName);
    if (from == table.end())
        return ResourceError;
    // Renaming an entry to its own name succeeds and leaves it in place; an unregistered name has
    // already failed above.
    if (from->first == name)
        return ResourceOk;
    // The object is taken out before the erase, which would otherwise destroy it. The erase comes
    // before the insertion below, since an insertion can rehash the table and invalidate `from`.
    std::unique_ptr<T> moved = std::move(from->second);
    table.erase(from);
    // The assignment destroys whatever was registered under `name` before.
    table[name] = std::move(moved);
    return ResourceOk;
}

// Registers what `load` makes under `name`: 1 without loading anything for a
// taken name, -1 when `load` gives nothing.
template <class T, class Load>
ResourceResult Register(std::unordered_map<std::string, std::unique_ptr<T>>& table, const char* name, Load load)
{
    if (!name)
        return ResourceError;
    if (Taken(table, name))
        return ResourceAlreadyRegistered;
    std::unique_ptr<T> entry = load();
    if (!entry)
        return ResourceError;
    table[name] = std::move(entry);
    return ResourceOk;
}

// std::exit runs static destructors but does not unwind the stack, so destructors of the callers'
// local objects do not run.
[[noreturn]] void StartUpFailed(const char* what)
{
    std::fprintf(stderr, "Renderer start-up failed: %s\n", what);
    std::exit(EXIT_FAILURE);
}
}

// Constructor and destructor are defined here because the header only forward-declares the
// resource classes, and unique_ptr needs the complete types to delete them.
ResourceManager::ResourceManager() = default;

// An earlier call to Destroy does no harm: the second run clears empty tables and resets null
// pointers.
ResourceManager::~ResourceManager()
{
    Destroy();
}

// The device is stored first because RegisterTexture reads m_Device. No reference is added to it,
// so the caller has to keep it alive until Destroy. Results of the default textures are ignored:
// one that cannot be loaded does not stop the start-up, unlike a built-in model.
void ResourceManager::CreateResources(ID3D11Device* device)
{
    m_Device = device;
    // Before the built-in models, so a model without materials draws with these whatever else loads.
    for (const char* texture : k_DefaultTextures)
        RegisterTexture(texture, texture);
    CreateDefinedResources();
}

// Afterwards GetDevice answers null, and CreateResources must run again before further textures or
// models are registered. The texture path rule survives, as it belongs to no instance.
void ResourceManager::Destroy()
{
    UnRegisterAllModels();
    UnRegisterAllTextures();
    UnRegisterAllSkeletons();
    UnRegisterAllAnimations();
    DestroyDefinedResources();
    m_Device = nullptr;
}

ResourceResult ResourceManager::RegisterTexture(const char* filePath, const char* name)
{
    return Register(m_Textures, name, [&] {
        auto texture = std::make_unique<TextureResource>(name);
        // On failure the conditional gives an empty pointer and the half-made texture dies with
        // the lambda; Register turns the empty pointer into ResourceError.
        return texture->LoadTexture(m_Device, filePath) == ResourceOk ? std::move(texture) : nullptr;
    });
}

ResourceResult ResourceManager::RegisterTexture(const void* data, unsigned sizeInBytes, const char* name)
{
    return Register(m_Textures, name, [&] {
        auto texture = std::make_unique<TextureResource>(name);
        return texture->LoadTextureFromMemory(m_Device, data, sizeInBytes) == ResourceOk ? std::move(texture)
                                                                                         : nullptr;
    });
}

ResourceResult ResourceManager::RegisterTexture(const void* pixels, unsigned width, unsigned height, const char* name)
{
    return Register(m_Textures, name, [&] {
        auto texture = std::make_unique<TextureResource>(name);
        // The width limit keeps the row size from wrapping: 65536 * 4 is 262144, while a width of
        // 2^30 would give 0 in 32 bits. The test stands first, so LoadPixels is not called for a
        // larger width.
        const bool made = width <= (1u << 16) && texture->LoadPixels(m_Device, pixels, width, height,
                                                                     DXGI_FORMAT_R8G8B8A8_UNORM, width * 4) == ResourceOk;
        return made ? std::move(texture) : nullptr;
    });
}

// Reads one byte, closes the file and leaves the content to LoadModel, which gets the path again.
// A file starting with '1' gives an AnimationModel, '0' or a letter gives a Model3D, and '7' is
// reported and gives null.
std::unique_ptr<Model> ResourceManager::GetModelFromFileType(const char* filePath)
{
    std::FILE* file = filePath ? Vireo::FileSystem::Open(filePath, "rb") : nullptr;
    if (!file)
    {
        std::fprintf(stderr, "Model file \"%s\": cannot be opened\n", filePath ? filePath : "");
        return nullptr;
    }
    // Kept as int so that EOF stays distinct from a real byte. An empty file yields EOF, which is
    // no digit, and so ends up as a Model3D.
    const int first = std::fgetc(file);
    std::fclose(file);
    // A first byte that is not a digit counts as a static model.
    const char type = first >= '0' && first <= '9' ? char(first) : '0';
    if (type == '0')
        return std::make_unique<Model3D>();
    if (type == '1')
        return std::make_unique<AnimationModel>();
    std::fprintf(stderr, "Model file \"%s\": unknown model type '%c'\n", filePath, type);
    return nullptr;
}

namespace
{
// Shared by all managers, and atomic so that one thread may install a rule while another loads a
// model.
std::atomic<ResourceManager::PathRule> g_TexturePathRule{nullptr};
}

// Null brings back the default confinement check. Textures that are already registered are not
// checked again.
void ResourceManager::SetTexturePathRule(PathRule rule) { g_TexturePathRule = rule; }

void ResourceManager::RegisterMaterialTextures(const Model& model, const char* filePath)
{
    // Read once, so all names of one model are judged by the same rule even if it is exchanged
    // meanwhile.
    const PathRule rule = g_TexturePathRule;
    const Material3D* materials = model.GetMaterials();
    for (unsigned i = 0; i < model.GetMaterialCount(); ++i)
        for (const std::string* texture : {&materials[i].DiffuseMap, &materials[i].NormalMap, &materials[i].RoughnessMap,
                                           &materials[i].MetallicMap, &materials[i].EmissiveMap})
        {
            // The names come from the file: one may point anywhere on the machine.
            if (rule ? !rule(*texture) : !Vireo::FileSystem::IsConfined(*texture))
            {
                std::fprintf(stderr, "Model file \"%s\": texture \"%s\" lies outside the resource folder; not loaded\n",
                             filePath, texture->c_str());
                continue;
            }
            // The result is ignored on purpose: a texture shared by several materials is loaded
            // once and then answers "already registered", and a texture that fails to load does
            // not make the model fail.
            RegisterTexture(texture->c_str(), texture->c_str());
        }
}

ResourceResult ResourceManager::RegisterModel(const char* filePath, const char* name)
{
    // The return type is spelled out because the lambda returns both nullptr and a unique_ptr,
    // from which no common type is deduced.
    return Register(m_Models, name, [&]() -> std::unique_ptr<Model> {
        std::unique_ptr<Model> model = GetModelFromFileType(filePath);
        if (!model)
            return nullptr;
        // The built-in models go through the same sequence: create the mesh, fill it from the
        // file, then make the device buffers from it.
        model->CreateMesh();
        if (!model->LoadModel(filePath))
            return nullptr;
        if (!model->CreateBuffers(m_Device))
        {
            std::fprintf(stderr, "Model file \"%s\": the device refused its vertex buffer\n", filePath);
            return nullptr;
        }
        // Only a model that loaded completely brings its textures in.
        RegisterMaterialTextures(*model, filePath);
        return model;
    });
}

// No device is passed here or for animations, so unlike textures and models these do not depend on
// the one CreateResources stores.
ResourceResult ResourceManager::RegisterSkeleton(const char* filePath, const char* name)
{
    // An unreadable file registers nothing, so a later load under the same name still reads it.
    return Register(m_Skeletons, name, [&] {
        auto skeleton = std::make_unique<Skeleton>();
        return skeleton->LoadSkeleton(filePath) ? std::move(skeleton) : nullptr;
    });
}

ResourceResult ResourceManager::RegisterAnimation(const char* filePath, const char* name)
{
    return Register(m_Animations, name, [&] {
        auto clip = std::make_unique<AnimationClip>();
        return clip->LoadBoneAnimation(filePath) ? std::move(clip) : nullptr;
    });
}

// An unknown name is ignored, and null is filtered out because it cannot become a std::string key.
// Pointers and views obtained earlier for the entry become invalid; the same holds for the three
// methods below.
void ResourceManager::UnRegisterTexture(const char* name)
{
    if (name)
        m_Textures.erase(name);
}

void ResourceManager::UnRegisterModel(const char* name)
{
    if (name)
        m_Models.erase(name);
}

void ResourceManager::UnRegisterSkeleton(const char* name)
{
    if (name)
        m_Skeletons.erase(name);
}

void ResourceManager::UnRegisterAnimation(const char* name)
{
    if (name)
        m_Animations.erase(name);
}

// This also drops the five default textures, which live in the same table and come back when
// CreateResources registers them again. The noise texture is kept apart and stays.
void ResourceManager::UnRegisterAllTextures()
{
    m_Textures.clear();
}

// The built-in models have their own array and are not affected.
void ResourceManager::UnRegisterAllModels()
{
    m_Models.clear();
}

void ResourceManager::UnRegisterAllSkeletons()
{
    m_Skeletons.clear();
}

void ResourceManager::UnRegisterAllAnimations()
{
    m_Animations.clear();
}

ResourceResult ResourceManager::ReplaceTexture(const char* name, const char* fromName)
{
    const ResourceResult result = Replace(m_Textures, name, fromName);
    // A texture carries its own name, given at construction, so it has to follow the new key. The
    // other resource kinds are constructed without one. On success the entry exists, so operator[]
    // does not insert an empty one.
    if (result == ResourceOk)
        m_Textures[name]->SetName(name);
    return result;
}

ResourceResult ResourceManager::ReplaceModel(const char* name, const char* fromName)
{
    return Replace(m_Models, name, fromName);
}

ResourceResult ResourceManager::ReplaceSkeleton(const char* name, const char* fromName)
{
    return Replace(m_Skeletons, name, fromName);
}

ResourceResult ResourceManager::ReplaceAnimation(const char* name, const char* fromName)
{
    return Replace(m_Animations, name, fromName);
}

TextureResource* ResourceManager::GetTexture(const char* name)
{
    return Find(m_Textures, name);
}

Model* ResourceManager::GetModel(const char* name)
{
    return Find(m_Models, name);
}

Skeleton* ResourceManager::GetSkeleton(const char* name)
{
    return Find(m_Skeletons, name);
}

AnimationClip* ResourceManager::GetAnimation(const char* name)
{
    return Find(m_Animations, name);
}

// The range check matters because callers cast plain integers to the enum. The slot itself is null
// before CreateResources and after Destroy.
Model* ResourceManager::GetModel(PremadeModelsEnum model)
{
    return model >= 0 && model < PremadeModelCount ? m_PremadeModels[model].get() : nullptr;
}

TextureResource* ResourceManager::GetTexture(PremadeTexturesEnum texture)
{
    return texture >= 0 && texture < PremadeTextureCount ? m_PremadeTextures[texture].get() : nullptr;
}

// For an unregistered name the caller's vector is left untouched.
ResourceResult ResourceManager::GetModelMaterials(const char* name, std::vector<Material3D>& outMaterials)
{
    const Model* model = GetModel(name);
    if (!model)
        return ResourceError;
    model->CopyMaterialData(outMaterials);
    return ResourceOk;
}

// Bones are appended in the skeleton's own order. With 3 records already in the vector, bone 0
// lands at index 3.
ResourceResult ResourceManager::GetSkeletonData(const char* name, std::vector<BoneData>& outBones)
{
    const Skeleton* skeleton = GetSkeleton(name);
    if (!skeleton)
        return ResourceError;
    const Bone* bones = skeleton->GetBoneHierachy();
    for (int i = 0; i < skeleton->GetBoneCount(); ++i)
        outBones.push_back({bones[i].Name, bones[i].Parent});
    return ResourceOk;
}

// An unknown name still gives a view, built on a null pointer; the two view getters below do the
// same.
ModelView ResourceManager::GetModelView(const char* name)
{
    return ModelView(GetModel(name));
}

SkeletonView ResourceManager::GetSkeletonView(const char* name)
{
    return SkeletonView(GetSkeleton(name));
}

AnimationClipView ResourceManager::GetAnimationClipView(const char* name)
{
    return AnimationClipView(GetAnimation(name));
}

// Builds the objects first, then fills them, then uploads them. The default textures are already
// registered when this runs.
void ResourceManager::CreateDefinedResources()
{
    m_PremadeModels[PremadeBillboard] = std::make_unique<BillBoardModel>();
    m_PremadeModels[PremadeBillboardHalf] = std::make_unique<BillBoardModelHalf>();
    m_PremadeModels[PremadeDynamic] = std::make_unique<DynamicModel>();
    m_PremadeModels[PremadeCube] = std::make_unique<Model3D>();
    m_PremadeModels[PremadeSphere] = std::make_unique<Model3D>();
    m_PremadeModels[PremadeCone] = std::make_unique<Model3D>();
    // Dereferences each slot, so a new enumerator below PremadeModelCount also needs a line above
    // that creates its object.
    for (auto& model : m_PremadeModels)
        model->CreateMesh();

    m_PremadeTextures[PremadeNoise] = std::make_unique<TextureResource>();
    // SSAOProcess scales its noise coordinates by a quarter of the screen size, which fits this 4
    // x 4 size only: 1920 pixels give 480 repeats.
    CreateNoiseTexture(*m_PremadeTextures[PremadeNoise], 4, 4);

    for (int i = 0; i < 3; ++i)
    {
        Model& model = *m_PremadeModels[PremadeCube + i];
        // Every light is drawn with the sphere: the renderer cannot run without these.
        if (!model.LoadModel(k_PremadeModelFiles[i]))
            StartUpFailed((std::string("built-in model ") + k_PremadeModelFiles[i] + " cannot be read").c_str());
        RegisterMaterialTextures(model, k_PremadeModelFiles[i]);
    }
    // Comes after the loading loop, so the cube, sphere and cone have their file data when their
    // buffers are made.
    for (auto& model : m_PremadeModels)
        if (!model->CreateBuffers(m_Device))
            StartUpFailed("the device refused a built-in model's buffers");
}

// Resetting leaves null slots, so the enum getters answer null from here on.
void ResourceManager::DestroyDefinedResources()
{
    for (auto& model : m_PremadeModels)
        model.reset();
    for (auto& texture : m_PremadeTextures)
        texture.reset();
}

void ResourceManager::CreateNoiseTexture(TextureResource& texture, unsigned width, unsigned height)
{
    // Unit directions in x and y, kept as signed floats for the SSAO pass.
    std::vector<Vector4> noise(size_t(width) * height);
    for (Vector4& v : noise)
    {
        v.y = ZRV_Math::RandomRange(-1.0f, 1.0f);
        v.x = ZRV_Math::RandomRange(-1.0f, 1.0f);
        v.z = 0.0f;
        v.w = 0.0f;
        // With z and w at zero, the normalised vector is a direction within the xy plane.
        v.Normalize();
    }
    // The pitch assumes that Vector4 is four packed floats, as the format demands: 4 texels * 16
    // bytes = 64 bytes per row.
    if (texture.LoadPixels(m_Device, noise.data(), width, height, DXGI_FORMAT_R32G32B32A32_FLOAT,
                           width * sizeof(Vector4)) != ResourceOk)
        StartUpFailed("the device refused the noise texture");
}
}
