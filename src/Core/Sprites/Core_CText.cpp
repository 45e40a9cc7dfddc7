/*
 * Registers the text component and its one-value enum with the type system and defines the
 * constructor and type lookup. The four public fields are registered directly; the private
 * rendering type goes through its accessors.
 */
#include "Core/Sprites/Core_CText.h"

#include "Core/Core_Registration.h"

using Vireo::CText;

VIREO_REGISTER_TYPE(Vireo::TextRenderingType, "TextRenderingType")
{
    AddValueLifetime();
    SetIntegralType<int>();
    AddEnumConstant("trt_World", Vireo::trt_World);
}

VIREO_REGISTER_TYPE(Vireo::CText, "CText")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CText.cpp", true);
    AddProperty("Text", &CText::Text);
    AddProperty("Font", &CText::Font);
    AddProperty("Size", &CText::Size);
    AddProperty("Color", &CText::Color);
    AddProperty("TextRenderingType", &CText::GetRenderingType, &CText::SetRenderingType);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CText, "Handle<CText>")

namespace Vireo
{
// With every parameter defaulted in the declaration, this is also the default constructor: empty
// text, Arial, size 12, white, trt_World.
CText::CText(const std::string& text, const std::string& font, float size, const ZRV_Math::Vector3& color,
             TextRenderingType renderingType)
    : Text(text), Font(font), Size(size), Color(color), i_RenderingType(renderingType)
{
}

Handle<Class> CText::GetType() const
{
    return GetStaticType<CText>();
}
}
