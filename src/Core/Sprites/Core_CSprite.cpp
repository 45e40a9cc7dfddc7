/*
 * Registers the sprite component with its two enums and implements its copying, its setters and
 * its texture name conversion. The rendering type, blend type and texture are private, and their
 * setters raise a dirty bit that the sprite rendering system reads and then clears. Copying takes
 * over the values but not the bits: the target is marked as wholly changed.
 */
#include "Core/Sprites/Core_CSprite.h"

#include "Core/Core_Registration.h"
#include "Core/Sprites/Core_TextureEntry.h"

using Vireo::CSprite;

VIREO_REGISTER_TYPE(Vireo::SpriteRenderingType, "SpriteRenderingType")
{
    using namespace Vireo;
    AddValueLifetime();
    SetIntegralType<int>();
    AddEnumConstant("srt_World", srt_World);
    AddEnumConstant("srt_Billboard", srt_Billboard);
    AddEnumConstant("srt_GUI", srt_GUI);
    AddEnumConstant("srt_World_Chromatic_Abberation", srt_World_Chromatic_Abberation);
    AddEnumConstant("srt_World_Displacement", srt_World_Displacement);
}

VIREO_REGISTER_TYPE(Vireo::SpriteBlendType, "SpriteBlendType")
{
    using namespace Vireo;
    AddValueLifetime();
    SetIntegralType<int>();
    AddEnumConstant("sbt_Alpha", sbt_Alpha);
    AddEnumConstant("sbt_Additive", sbt_Additive);
    AddEnumConstant("sbt_NoAlpha", sbt_NoAlpha);
}

VIREO_REGISTER_TYPE(Vireo::CSprite, "CSprite")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CSprite.cpp", true);
    // The members registered directly need no setter, because the rendering system reads the ones
    // it uses on each fill, whatever the dirty flags say.
    AddProperty("Opacity", &CSprite::Opacity);
    AddProperty("Visible", &CSprite::Visible);
    AddProperty("OnTop", &CSprite::OnTop);
    AddProperty("Layer", &CSprite::Layer);
    AddProperty("LayerOrder", &CSprite::LayerOrder);
    AddProperty("Color", &CSprite::Color);
    AddProperty("SpriteRenderingType", &CSprite::GetRenderingType, &CSprite::SetRenderingType);
    AddProperty("SpriteBlendType", &CSprite::GetBlendType, &CSprite::SetBlendType);
    AddProperty("Texture", &CSprite::i_GetTextureName, &CSprite::i_SetTextureName);
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<CSprite, std::string, &CSprite::i_SerializeTexture,
                                                          &CSprite::i_DeserializeTexture>>("Texture");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CSprite, "Handle<CSprite>")

namespace Vireo
{
CSprite::CSprite(SpriteRenderingType renderingType, SpriteBlendType blendType, const Handle<Texture>& texture)
    : i_RenderingType(renderingType), i_BlendType(blendType), i_Texture(texture)
{
}

CSprite::CSprite(const CSprite& other) : Component(other), i_Texture(other.i_Texture)
{
    // The initializer list leaves the rendering and blend type unset, so this call must come
    // before anything reads them.
    i_CopyFields(other);
}

CSprite::CSprite(CSprite&& other) : Component(std::move(other)), i_Texture(std::move(other.i_Texture))
{
    i_CopyFields(other);
    other.i_Texture = Handle<Texture>();
}

CSprite& CSprite::operator=(const CSprite& other)
{
    // Self-assignment copies nothing but still raises all dirty bits, as any other assignment
    // does.
    if (this == &other)
    {
        i_DirtyFlags = k_AllDirty;
        return *this;
    }
    Component::operator=(other);
    i_CopyFields(other);
    i_Texture = other.i_Texture;
    return *this;
}

CSprite& CSprite::operator=(CSprite&& other)
{
    return *this = static_cast<const CSprite&>(other);
}

void CSprite::i_CopyFields(const CSprite& other)
{
    Opacity = other.Opacity;
    Visible = other.Visible;
    OnTop = other.OnTop;
    Layer = other.Layer;
    LayerOrder = other.LayerOrder;
    Color = other.Color;
    i_RenderingType = other.i_RenderingType;
    i_BlendType = other.i_BlendType;
    // k_AllDirty includes k_RenderingTypeDirty, so the next update replaces the renderable of the
    // assigned sprite even if both sprites have the same type.
    i_DirtyFlags = k_AllDirty;
}

void CSprite::SetRenderingType(SpriteRenderingType type)
{
    i_RenderingType = type;
    i_DirtyFlags |= k_RenderingTypeDirty;
}

void CSprite::SetBlendType(SpriteBlendType type)
{
    i_BlendType = type;
    i_DirtyFlags |= k_BlendTypeDirty;
}

void CSprite::SetTexture(const Handle<Texture>& texture)
{
    i_Texture = texture;
    // The texture name is sent to the renderer only while some dirty bit is set; without this line
    // the old texture would stay in use.
    i_DirtyFlags |= k_TextureDirty;
}

Handle<Class> CSprite::GetType() const
{
    return GetStaticType<CSprite>();
}

std::string CSprite::i_GetTextureName() const
{
    return TextureEntry::GetName(i_Texture);
}

void CSprite::i_SetTextureName(const std::string& name)
{
    // Goes through SetTexture so that a change by name raises the dirty bit too.
    SetTexture(TextureEntry::Find(name));
}

Object CSprite::i_SerializeTexture(const std::string& name) const
{
    return TextureEntry::Serialize(i_Texture, name);
}

std::string CSprite::i_DeserializeTexture(const Object& entry) const
{
    return TextureEntry::Deserialize(entry);
}
}
