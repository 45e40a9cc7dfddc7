/*
 * Draws UTF-8 text into an RGBA image by copying glyph coverage from a font atlas. Each public
 * call opens its own atlas at the wanted pixel size, decodes the text to code points and lets the
 * atlas place them; the drawing calls then blend the glyphs texel by texel. Nothing is kept
 * between calls, so many lines of one size are cheaper through DrawTextLines, which opens the font
 * once.
 */
#include "TextDrawing.h"

#include "FontWrapper/FontResolver.h"
#include "FontWrapper/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
std::unique_ptr<FontWrapper::GlyphAtlas> OpenFont(uint32_t pixelSize)
{
    const std::string file = FontWrapper::ResolveFontFile(L"Roboto");
    if (file.empty())
        throw std::runtime_error("text drawing: no Roboto font installed (package fonts-roboto)");
    std::string error;
    auto atlas = FontWrapper::GlyphAtlas::Create(file, pixelSize, error);
    if (!atlas)
        throw std::runtime_error("text drawing: " + error);
    return atlas;
}

// Decodes UTF-8; a malformed byte becomes U+FFFD so a typo never drops text.
std::u32string Decode(std::string_view utf8)
{
    std::u32string text;
    for (size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the length; a stray continuation byte gives 0 and counts
        // as malformed. For C3 A9, length is 2 and the code is (3 << 6) | 0x29 = 0xE9.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length != 0 && i + length <= utf8.size();
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        text.push_back(valid ? code : U'\uFFFD');
        // Skipping just one byte after an error lets decoding pick up again at the next good
        // character.
        i += valid ? length : 1;
    }
    return text;
}

// Source-over with straight alpha: the glyph's coverage scales the colour's alpha.
void Blend(uint8_t* texel, uint32_t rgba, uint8_t coverage)
{
    const float a = float(rgba >> 24) / 255.0f * float(coverage) / 255.0f;
    // Leaving here also keeps out above zero for the division below.
    if (a <= 0.0f)
        return;
    const float below = float(texel[3]) / 255.0f * (1.0f - a);
    const float out = a + below;
    for (int c = 0; c < 3; ++c)
    {
        const float source = float((rgba >> (8 * c)) & 0xFF);
        // Dividing by the combined alpha keeps colours straight: white at coverage 128 over a
        // clear texel stays 255 with alpha 128, and over opaque black gives 128 with alpha 255.
        texel[c] = uint8_t(std::lround((source * a + float(texel[c]) * below) / out));
    }
    texel[3] = uint8_t(std::lround(out * 255.0f));
}

void DrawLine(Image& image, FontWrapper::GlyphAtlas& atlas, std::string_view utf8, int x, int y, const TextStyle& style)
{
    const std::u32string text = Decode(utf8);
    const auto quads = atlas.Layout(text, float(x), float(y), style.align == TextAlign::Centre);
    const std::vector<uint8_t>& coverage = atlas.Pixels();
    for (const FontWrapper::GlyphQuad& quad : quads)
    {
        const int left = int(quad.x0), top = int(quad.y0);
        const int width = int(quad.x1 - quad.x0), height = int(quad.y1 - quad.y0);
        for (int row = 0; row < height; ++row)
        {
            const int py = top + row;
            if (py < 0 || py >= int(image.height))
                continue;
            for (int column = 0; column < width; ++column)
            {
                const int px = left + column;
                if (px < 0 || px >= int(image.width))
                    continue;
                // Glyphs are copied one to one, without scaling; the atlas holds one coverage byte
                // for each texel, row after row.
                const uint8_t c = coverage[size_t(quad.texelY + uint32_t(row)) * atlas.Width() + quad.texelX + uint32_t(column)];
                Blend(&image.rgba[(size_t(py) * image.width + size_t(px)) * 4], style.rgba, c);
            }
        }
    }
}
}

void DrawText(Image& image, std::string_view utf8, int x, int y, const TextStyle& style)
{
    auto atlas = OpenFont(style.pixelSize);
    DrawLine(image, *atlas, utf8, x, y, style);
}

void DrawTextLines(Image& image, const std::vector<std::string>& lines, int x, int y, const TextStyle& style)
{
    auto atlas = OpenFont(style.pixelSize);
    const float step = atlas->LineHeight() * style.lineSpacing;
    // Each offset is rounded from the exact product, so errors don't add up: a step of 37.5 gives
    // 0, 38, 75, 113.
    for (size_t i = 0; i < lines.size(); ++i)
        DrawLine(image, *atlas, lines[i], x, y + int(std::lround(step * float(i))), style);
}

float MeasureText(std::string_view utf8, uint32_t pixelSize)
{
    return OpenFont(pixelSize)->MeasureWidth(Decode(utf8));
}
}
