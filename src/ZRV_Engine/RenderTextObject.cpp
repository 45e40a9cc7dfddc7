/*
 * Turns UTF-8 text and font names into wide strings as they are set, so the getters return decoded
 * text without further work. The decoder is a small state machine: a lead byte sets how many
 * continuation bytes are needed and which range the next one may have, and each continuation byte
 * adds six bits.
 */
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

// Each maximal ill-formed run becomes one U+FFFD, the byte that breaks a
// sequence is read again, as browsers decode.
std::wstring RenderTextObject::DecodeUtf8(const std::string& text)
{
    constexpr wchar_t k_Replacement = 0xFFFD;
    std::wstring out;
    // Each character written uses up at least one input byte, so this capacity is enough.
    out.reserve(text.size());
    char32_t code = 0;
    int needed = 0;
    int seen = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Between sequences: bytes 80 to C1 and F5 to FF cannot start one, so each gives a single
        // U+FFFD.
        if (needed == 0)
        {
            ++i;
            if (b < 0x80)
                out.push_back(wchar_t(b));
            else if (b >= 0xC2 && b <= 0xDF)
                needed = 1, code = b & 0x1F;
            else if (b >= 0xE0 && b <= 0xEF)
            {
                // No overlong forms (E0) and no surrogates (ED).
                lower = b == 0xE0 ? 0xA0 : 0x80;
                upper = b == 0xED ? 0x9F : 0xBF;
                needed = 2, code = b & 0x0F;
            }
            else if (b >= 0xF0 && b <= 0xF4)
            {
                // No overlong forms (F0) and nothing past U+10FFFF (F4).
                lower = b == 0xF0 ? 0x90 : 0x80;
                upper = b == 0xF4 ? 0x8F : 0xBF;
                needed = 3, code = b & 0x07;
            }
            else
                out.push_back(k_Replacement);
            continue;
        }
        if (b < lower || b > upper)
        {
            out.push_back(k_Replacement);
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            // The index has not moved, so the byte is now tried as a lead: E2 41 gives U+FFFD and
            // then 'A'.
            continue;
        }
        ++i;
        // The narrowed range holds for the second byte only; later ones may be anything from 80 to
        // BF.
        lower = 0x80;
        upper = 0xBF;
        // For E2 82 AC the code goes from 2 to 0x82 and then to 0x20AC, the euro sign.
        code = (code << 6) | (b & 0x3F);
        if (++seen == needed)
        {
            out.push_back(wchar_t(code));
            needed = seen = 0;
        }
    }
    // The text ended inside a sequence.
    if (needed)
        out.push_back(k_Replacement);
    return out;
}
}
