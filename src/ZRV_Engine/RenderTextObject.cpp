#include "ZRV_Engine/RenderTextObject.h"

namespace ZRV_Engine
{
void RenderTextObject::SetText(const std::string& text)
{
    m_Text = DecodeUtf8(text);
}

void RenderTextObject::SetFont(const std::string& font)
{
    m_Font = DecodeUtf8(font);
}

std::wstring RenderTextObject::DecodeUtf8(const std::string& text)
{
    constexpr wchar_t k_Replacement = 0xFFFD;
    std::wstring out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            out.push_back(wchar_t(c));
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2, code = c & 0x1F, minimum = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, code = c & 0x0F, minimum = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, code = c & 0x07, minimum = 0x10000;
        if (length == 0)
        {
            out.push_back(k_Replacement);
            ++i;
            continue;
        }
        int taken = 1;
        while (taken < length && i + taken < n && (s[i + taken] & 0xC0) == 0x80)
        {
            code = (code << 6) | (s[i + taken] & 0x3F);
            ++taken;
        }
        // A cut-short sequence, an overlong form, a surrogate or a value past
        // U+10FFFF is one replacement; the bytes after it are read afresh.
        if (taken < length || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            out.push_back(k_Replacement);
            i += taken < length ? taken : length;
            continue;
        }
        out.push_back(wchar_t(code));
        i += length;
    }
    return out;
}
}
