/*
 * Registers the texture resource with reflection and reports whether the renderer currently holds
 * an image under the stored name, without loading anything itself.
 */
#include "Core/Resources/Core_Texture.h"

#include "Core/Core_Registration.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"

VIREO_REGISTER_TYPE(Vireo::Texture, "Texture")
{
    SetSize();
    AddBase<Vireo::Resource>();
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Texture, "Handle<Texture>")

namespace Vireo
{
Texture::Texture(const std::string& file) : Resource(ResourceType::Texture), i_TextureFile(file) {}

bool Texture::IsLoaded() const
{
    // A lookup: asking by registration would enter the name when it is missing.
    ZRV_CORE::ResourceManager* renderer = ZRV_CORE::RenderSystem::GetResourceManager();
    // The null test has to come first: without a resource manager the answer is false and no
    // lookup is made.
    return renderer != nullptr && renderer->GetTexture(i_TextureFile.c_str()) != nullptr;
}

bool Texture::Save(const char*) const
{
    // Nothing is written and the path is ignored, so callers get false for every texture.
    return false;
}

Handle<Class> Texture::GetType() const
{
    return KindOf<Texture>();
}
}
