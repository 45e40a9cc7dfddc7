/*
 * Turns texture references into names and resource entries and back. Serialize writes the entry of
 * a held texture, Deserialize loads such an entry and yields the resource name, and Find gets the
 * loaded texture by that name.
 */
#include "Core/Sprites/Core_TextureEntry.h"

#include "Core/Resources/Core_Resources.h"

namespace Vireo
{
std::string TextureEntry::GetName(const Handle<Texture>& texture)
{
    if (!texture.IsValid() || texture->IsRuntime())
        return std::string();
    return texture->GetResourceName();
}

Handle<Texture> TextureEntry::Find(const std::string& name)
{
    return Resources::Get<Texture>(name);
}

Object TextureEntry::Serialize(const Handle<Texture>& texture, const std::string& name)
{
    if (name.empty() || !texture.IsValid())
        return Object(ot_Null);
    Object entry;
    texture->SerializeResourceEntry(entry);
    return entry;
}

std::string TextureEntry::Deserialize(const Object& entry)
{
    const Handle<Resource> loaded = Resources::LoadResourceEntry(ResourceType::Texture, entry);
    return loaded.IsValid() ? loaded->GetResourceName() : std::string();
}

const std::string& TextureEntry::GetRendererName(const Handle<Texture>& texture)
{
    // The function returns a reference, so the empty result needs a string that outlives the call.
    static const std::string s_None;
    return texture.IsValid() ? texture->GetTextureFile() : s_None;
}
}
