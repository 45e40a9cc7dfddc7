#include "Core/Resources/Core_Texture.h"

#include "Core/Core_Registration.h"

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
    return false;
}

bool Texture::Save(const char*) const
{
    return false;
}

Handle<Class> Texture::GetType() const
{
    return GetStaticType<Texture>();
}
}
