#pragma once

// One font face at one pixel size, rasterised with FreeType into a single
// coverage atlas on first use of each glyph.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vireo::FontWrapper
{
struct Glyph
{
    uint32_t x = 0, y = 0;          // top-left texel in the atlas
    uint32_t width = 0, height = 0; // texels; 0 for blanks
    int32_t left = 0;               // pen to the bitmap's left edge (px)
    int32_t top = 0;                // baseline up to the bitmap's top row (px)
    float advance = 0;              // pen advance (px)
};

// One glyph placed on screen: pixel rectangle and atlas texels, top-left origin.
struct GlyphQuad
{
    float x0, y0, x1, y1;
    uint32_t texelX, texelY;
};

class GlyphAtlas
{
public:
    // Null with a message when the file cannot be opened as a font.
    static std::unique_ptr<GlyphAtlas> Create(const std::string& fontFile, uint32_t pixelSize, std::string& error);
    ~GlyphAtlas();

    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of a code point, rasterised now if new; null when the atlas
    // is at its largest size and full.
    const Glyph* GetGlyph(char32_t codePoint);

    // Width of a line of text at this size (px).
    float MeasureWidth(std::u32string_view text);

    // Quads of a line whose layout box has its top at y; x is the left edge,
    // or the centre when `centred` is set.
    std::vector<GlyphQuad> Layout(std::u32string_view text, float x, float y, bool centred);

    float Ascender() const { return m_Ascender; }
    float LineHeight() const { return m_LineHeight; }
    uint32_t PixelSize() const { return m_PixelSize; }

    // One byte of coverage per texel, rows from the top.
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
    // Grows every time texels change, so a GPU copy knows when to refresh.
    uint64_t Revision() const { return m_Revision; }

private:
    GlyphAtlas() = default;
    bool Place(uint32_t width, uint32_t height, uint32_t& outX, uint32_t& outY);

    struct FreeTypeState;
    std::unique_ptr<FreeTypeState> m_FreeType;
    std::unordered_map<char32_t, Glyph> m_Glyphs;
    uint32_t m_PixelSize = 0;
    float m_Ascender = 0;
    float m_LineHeight = 0;
    uint32_t m_Width = 256;
    uint32_t m_Height = 256;
    std::vector<uint8_t> m_Pixels;
    uint32_t m_ShelfX = 1, m_ShelfY = 1, m_ShelfHeight = 0;
    uint64_t m_Revision = 0;
};
}
