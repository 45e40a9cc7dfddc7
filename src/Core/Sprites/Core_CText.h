#pragma once

#include <string>

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
enum TextRenderingType : int
{
    trt_World = 0,
};

// One line of screen text. Plain data: the text rendering system copies it
// into the renderer every frame, so writes to the fields need no notice.
class CText : public Component
{
public:
    explicit CText(const std::string& text = std::string(), const std::string& font = "Arial", float size = 12.0f,
                   const ZRV_Math::Vector3& color = ZRV_Math::Vector3(1.0f, 1.0f, 1.0f),
                   TextRenderingType renderingType = trt_World);
    CText(const CText& other) = default;
    ~CText() override = default;

    TextRenderingType GetRenderingType() const { return i_RenderingType; }
    void SetRenderingType(TextRenderingType type) { i_RenderingType = type; }

    Handle<Class> GetType() const override;

    std::string Text;
    std::string Font;
    float Size;
    ZRV_Math::Vector3 Color;

private:
    TextRenderingType i_RenderingType;
};
}
