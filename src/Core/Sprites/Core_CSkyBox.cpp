/*
 * Registers the sky box component with the type system and connects its texture handle to the
 * name-based "Texture" property. Reading, writing, saving and loading that property go through
 * TextureEntry, so the component keeps only the handle and no string of its own.
 */
#include "Core/Sprites/Core_CSkyBox.h"

#include "Core/Core_Registration.h"
#include "Core/Sprites/Core_TextureEntry.h"

using Vireo::CSkyBox;

VIREO_REGISTER_TYPE(Vireo::CSkyBox, "CSkyBox")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CSkyBox.cpp", true);
    AddProperty("Visible", &CSkyBox::Visible);
    AddProperty("Alpha", &CSkyBox::Alpha);
    AddProperty("Texture", &CSkyBox::i_GetTextureName, &CSkyBox::i_SetTextureName);
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<CSkyBox, std::string, &CSkyBox::i_SerializeTexture,
                                                          &CSkyBox::i_DeserializeTexture>>("Texture");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CSkyBox, "Handle<CSkyBox>")

namespace Vireo
{
CSkyBox::CSkyBox(const Handle<Texture>& texture) : i_Texture(texture) {}

Handle<Class> CSkyBox::GetType() const
{
    return GetStaticType<CSkyBox>();
}

std::string CSkyBox::i_GetTextureName() const
{
    return TextureEntry::GetName(i_Texture);
}

void CSkyBox::i_SetTextureName(const std::string& name)
{
    i_Texture = TextureEntry::Find(name);
}

Object CSkyBox::i_SerializeTexture(const std::string& name) const
{
    return TextureEntry::Serialize(i_Texture, name);
}

// Returns only a string and leaves i_Texture as it is; the handle changes when that name is passed
// to i_SetTextureName.
std::string CSkyBox::i_DeserializeTexture(const Object& entry) const
{
    return TextureEntry::Deserialize(entry);
}
}
