/*
 * Connects the resource registry to the renderer's resource API and to the JSON readers for
 * materials and particle emitters. Renderer kinds are registered with the renderer under their
 * file path, and that path is the key by which unloading and reloading find them again, so it must
 * not change while the resource lives. Materials and emitters go through their own readers, ahead
 * of the renderer check. Reloading works on the existing object, so handles to it stay valid.
 * Initialize has to run first, as it stores the renderer and enters the provider in the registry.
 */
#include "Core/Resources/Core_GraphicsResourceProvider.h"

#include <cstdio>

#include "Core/Core_Core.h"
#include "Core/Particles/Core_ParticleEmitter.h"
#include "Core/Resources/Core_Animation.h"
#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Skeleton.h"
#include "Core/Resources/Core_Texture.h"
#include "ZRV_Engine/RenderAPI.h"

namespace Vireo
{
namespace
{
using ZRV_Engine::ResourceAPI;
using ZRV_Engine::ResourceError;
using ZRV_Engine::ResourceOk;
using ZRV_Engine::ResourceResult;

void DestroyResource(Resource* resource)
{
    New::Destroy(resource);
}

template <class T, class... Args>
Handle<Resource> Make(Args&&... args)
{
    return Handle<Resource>(New::Construct<T>(Core::GetAllocator(), std::forward<Args>(args)...), &DestroyResource);
}

bool IsRendererKind(ResourceType type)
{
    return type == ResourceType::Animation || type == ResourceType::Texture || type == ResourceType::Model ||
           type == ResourceType::Skeleton;
}

// Kinds the renderer does not hold come back as ResourceError, which callers treat like a failed
// load.
ResourceResult Register(ResourceAPI& api, ResourceType type, const std::string& path, const std::string& name)
{
    switch (type)
    {
    case ResourceType::Animation: return api.RegisterAnimation(path.c_str(), name.c_str());
    case ResourceType::Texture: return api.RegisterTexture(path.c_str(), name.c_str());
    case ResourceType::Model: return api.RegisterModel(path.c_str(), name.c_str());
    case ResourceType::Skeleton: return api.RegisterSkeleton(path.c_str(), name.c_str());
    default: return ResourceError;
    }
}

void UnRegister(ResourceAPI& api, ResourceType type, const std::string& name)
{
    switch (type)
    {
    case ResourceType::Animation: api.UnRegisterAnimation(name.c_str()); break;
    case ResourceType::Texture: api.UnRegisterTexture(name.c_str()); break;
    case ResourceType::Model: api.UnRegisterModel(name.c_str()); break;
    case ResourceType::Skeleton: api.UnRegisterSkeleton(name.c_str()); break;
    default: break;
    }
}

ResourceResult Replace(ResourceAPI& api, ResourceType type, const std::string& name, const std::string& fromName)
{
    switch (type)
    {
    case ResourceType::Animation: return api.ReplaceAnimation(name.c_str(), fromName.c_str());
    case ResourceType::Texture: return api.ReplaceTexture(name.c_str(), fromName.c_str());
    case ResourceType::Model: return api.ReplaceModel(name.c_str(), fromName.c_str());
    case ResourceType::Skeleton: return api.ReplaceSkeleton(name.c_str(), fromName.c_str());
    default: return ResourceError;
    }
}

// Reads the file under a scratch name and moves it over the file's entry only
// once it loaded, so a file that no longer loads leaves the old data in use.
bool RegisterAgain(ResourceAPI& api, ResourceType type, const std::string& file)
{
    // For a file "textures\a.png" the scratch name is that path followed by the character 0x1f and
    // "reload", which keeps it apart from the entry in use.
    const std::string scratch = file + "\x1f" "reload";
    // Clears whatever an earlier attempt left under the scratch name, since only ResourceOk counts
    // as a fresh load below.
    UnRegister(api, type, scratch);
    if (Register(api, type, file, scratch) != ResourceOk)
        return false;
    return Replace(api, type, file, scratch) != ResourceError;
}

}

void GraphicsResourceProvider::Initialize(ZRV_Engine::RenderAPI* renderer)
{
    // Kept as a plain pointer that this class never frees, so the renderer has to outlive its use
    // here.
    i_Renderer = renderer;
    // Texture names inside model files are held to the rule of every other path.
    ZRV_Engine::ResourceAPI::SetTexturePathRule(
        [](const std::string& path) { return Resources::IsPathAllowed(path, true); });
    struct Kind
    {
        ResourceType type;
        const char* folder;
    };
    static const Kind k_Kinds[] = {
        {ResourceType::Animation, "animations\\"}, {ResourceType::Texture, "textures\\"},
        {ResourceType::Material, "materials\\"},   {ResourceType::Model, "models\\"},
        {ResourceType::ParticleEmitter, "emitters\\"}, {ResourceType::Skeleton, "skeletons\\"},
    };
    for (const Kind& kind : k_Kinds)
    {
        Resources::SetProvider(kind.type, this);
        Resources::SetDirectory(kind.type, kind.folder);
    }
}

Handle<Resource> GraphicsResourceProvider::LoadResource(ResourceType type, const std::string& path)
{
    if (type == ResourceType::Material)
    {
        Material* material = LoadMaterialFile(path.c_str(), nullptr);
        if (material == nullptr)
            return Handle<Resource>();
        return Handle<Material>(material, &_internal::_handle_material_deleter);
    }
    if (type == ResourceType::ParticleEmitter)
    {
        // Reads into a local emitter first and copies it to the heap only on success, so a bad
        // file leaves nothing to free.
        ParticleEmitter scratch;
        if (!ReadParticleEmitterFile(scratch, path, false))
            return Handle<Resource>();
        return Make<ParticleEmitter>(scratch);
    }
    if (!IsRendererKind(type))
        return Handle<Resource>();
    if (i_Renderer == nullptr)
    {
        std::printf("Cannot load %s '%s': the graphics provider has no renderer.\n", GetResourceTypeName(type),
                    path.c_str());
        return Handle<Resource>();
    }
    ResourceAPI& api = i_Renderer->ResourceAPI;
    // The path serves as both file and entry name, which is why UnloadResource can unregister by
    // the resource's file.
    const ResourceResult result = Register(api, type, path, path);
    if (result == ResourceError)
        return Handle<Resource>();
    switch (type)
    {
    case ResourceType::Animation: return Make<Animation>(path);
    case ResourceType::Texture: return Make<Texture>(path);
    case ResourceType::Skeleton: return Make<Skeleton>(path);
    default: break;
    }
    // Only models get this far. A model is built from a view, so a registered entry without a
    // usable view still counts as a failed load.
    const ZRV_Engine::ModelView view = api.GetModelView(path.c_str());
    if (view.GetResourceError() == ResourceError)
    {
        // Removes the entry only when Register reported ResourceOk; after any other result short
        // of an error the entry is left as it was.
        if (result == ResourceOk)
            api.UnRegisterModel(path.c_str());
        return Handle<Resource>();
    }
    return Make<Model>(view);
}

bool GraphicsResourceProvider::UnloadResource(const Handle<Resource>& resource)
{
    if (!resource.IsValid())
        return false;
    const ResourceType type = resource->GetResourceType();
    // Serves the kinds numbered 0 up to Skeleton, so Skeleton has to stay the highest of the six.
    if (static_cast<int>(type) > static_cast<int>(ResourceType::Skeleton) || static_cast<int>(type) < 0)
        return false;
    // Comes before the destruction, because the file name used as the key belongs to the resource.
    // Without a renderer the resource is still destroyed.
    if (IsRendererKind(type) && i_Renderer != nullptr)
        UnRegister(i_Renderer->ResourceAPI, type, resource->GetResourceFile());
    Handle<Resource> held = resource;
    held.i_Destroy();
    return true;
}

bool GraphicsResourceProvider::ReloadResource(const Handle<Resource>& resource)
{
    if (!resource.IsValid())
        return false;
    const ResourceType type = resource->GetResourceType();
    const std::string& file = resource->GetResourceFile();
    if (type == ResourceType::Material)
    {
        auto* material = dynamic_cast<Material*>(resource.Get());
        return material != nullptr && LoadMaterialFile(file.c_str(), material) != nullptr;
    }
    if (type == ResourceType::ParticleEmitter)
    {
        auto* emitter = dynamic_cast<ParticleEmitter*>(resource.Get());
        if (emitter != nullptr && ReadParticleEmitterFile(*emitter, file, true))
            return true;
        std::printf("Reloading ParticleEmitter '%s' failed; it keeps its settings.\n", file.c_str());
        return false;
    }
    if (!IsRendererKind(type) || i_Renderer == nullptr)
        return false;
    ResourceAPI& api = i_Renderer->ResourceAPI;
    // Cast before anything is registered, so a resource of the wrong class fails with the
    // renderer's data untouched.
    auto* model = type == ResourceType::Model ? dynamic_cast<Model*>(resource.Get()) : nullptr;
    if (type == ResourceType::Model && model == nullptr)
        return false;
    if (!RegisterAgain(api, type, file))
        return false;
    if (model != nullptr)
    {
        // Taken anew after the replacement, and then the material keys and bounds cached in the
        // model are rebuilt from it. The other kinds were made from the path alone, so nothing in
        // them is updated here.
        model->View = api.GetModelView(file.c_str());
        model->i_RefreshFromView();
    }
    return true;
}
}
