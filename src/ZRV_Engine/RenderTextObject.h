/*
 * Holds what is needed to draw one piece of text: position, colour, size, and the text and font
 * name as wide strings. Both strings go through DecodeUtf8 when set.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/Renderable.h"

#include <string>

namespace ZRV_Engine
{
class RenderTextObject : public Renderable
{
public:
    // Normalised device coordinates, -1 to 1.
    void SetPosition(const Vector2& position) { m_Position = position; }
    const Vector2& GetPosition() const { return m_Position; }
    void SetColor(const Vector3& color) { m_Color = color; }
    const Vector3& GetColor() const { return m_Color; }
    // UTF-8 text; a malformed byte becomes U+FFFD.
    void SetText(const std::string& text);
    // Takes UTF-8 and decodes it under the same rules as the text.
    void SetFont(const std::string& font);
    const std::wstring& GetText() const { return m_Text; }
    const std::wstring& GetFont() const { return m_Font; }
    void SetTextSize(const float& size) { m_TextSize = size; }
    // The reference is writable, so a caller can change the size without SetTextSize.
    float& GetTextSize() { return m_TextSize; }

    static std::wstring DecodeUtf8(const std::string& text);

private:
    Vector2 m_Position;
    Vector3 m_Color;
    std::wstring m_Text;
    std::wstring m_Font;
    float m_TextSize = 0.0f;
};
}
