/*
 * Rasterises glyphs on first request, packs their coverage into one growing bitmap and turns text
 * into screen quads. Create opens the face and sizes the atlas; from then on GetGlyph answers from
 * the map, or renders through FreeType, asks Place for a spot and copies the texels in.
 * MeasureWidth and Layout both go through GetGlyph, so even measuring text can grow the atlas and
 * raise the revision.
 */
#include "FontWrapper/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace Vireo::FontWrapper
{
namespace
{
constexpr uint32_t k_MaxAtlasSize = 2048;
constexpr uint32_t k_Padding = 1;
constexpr uint32_t k_MaxPixelSize = 512;
}

struct GlyphAtlas::FreeTypeState
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face belongs to the library, so it must go first. Either may still be null when Create
    // gives up halfway.
    ~FreeTypeState()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

std::unique_ptr<GlyphAtlas> GlyphAtlas::Create(const std::string& fontFile, uint32_t pixelSize, std::string& error)
{
    if (pixelSize == 0 || pixelSize > k_MaxPixelSize)
    {
        error = "font size " + std::to_string(pixelSize) + " px is out of range";
        return nullptr;
    }
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->m_FreeType = std::make_unique<FreeTypeState>();
    FreeTypeState& ft = *atlas->m_FreeType;
    if (FT_Init_FreeType(&ft.library) != 0)
    {
        error = "FreeType cannot start";
        return nullptr;
    }
    if (FT_New_Face(ft.library, fontFile.c_str(), 0, &ft.face) != 0)
    {
        error = "cannot open font " + fontFile;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, pixelSize) != 0)
    {
        error = "font " + fontFile + " has no size " + std::to_string(pixelSize);
        return nullptr;
    }
    atlas->m_PixelSize = pixelSize;
    // Wide enough for the widest glyphs of this size.
    while (atlas->m_Width < k_MaxAtlasSize && atlas->m_Width < pixelSize * 2)
        atlas->m_Width *= 2;
    // FreeType gives these metrics in 64ths of a pixel: 1216 becomes 19 px.
    atlas->m_Ascender = static_cast<float>(ft.face->size->metrics.ascender) / 64.0f;
    atlas->m_LineHeight = static_cast<float>(ft.face->size->metrics.height) / 64.0f;
    atlas->m_Pixels.assign(size_t(atlas->m_Width) * atlas->m_Height, 0);
    return atlas;
}

GlyphAtlas::~GlyphAtlas() = default;

// Fills shelves from left to right. With width 256 and glyphs 20 wide, x runs 1, 22, 43 up to 232;
// the next would need 253 + 20 + 1 = 274, so it opens a new shelf. If the tallest glyph on the
// shelf at y 1 was 24, that shelf starts at 26.
bool GlyphAtlas::Place(uint32_t width, uint32_t height, uint32_t& outX, uint32_t& outY)
{
    if (width + 2 * k_Padding > m_Width)
        return false;
    if (m_ShelfX + width + k_Padding > m_Width)
    {
        m_ShelfY += m_ShelfHeight + k_Padding;
        m_ShelfX = k_Padding;
        m_ShelfHeight = 0;
    }
    while (m_ShelfY + height + k_Padding > m_Height)
    {
        // Taller, never wider: rows already placed keep their texels.
        if (m_Height >= k_MaxAtlasSize)
            return false;
        m_Height *= 2;
        m_Pixels.resize(size_t(m_Width) * m_Height, 0);
    }
    outX = m_ShelfX;
    outY = m_ShelfY;
    m_ShelfX += width + k_Padding;
    m_ShelfHeight = std::max(m_ShelfHeight, height);
    return true;
}

const Glyph* GlyphAtlas::GetGlyph(char32_t codePoint)
{
    auto known = m_Glyphs.find(codePoint);
    if (known != m_Glyphs.end())
        return &known->second;
    FT_Face face = m_FreeType->face;
    // The bitmap lives in the face's single glyph slot, which the next load overwrites, so it has
    // to be copied out before another glyph is loaded.
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0)
        return nullptr;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Glyph glyph;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    // Blanks such as the space take no atlas room, but are still stored for their advance.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
    {
        if (!Place(bitmap.width, bitmap.rows, glyph.x, glyph.y))
            return nullptr;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        for (uint32_t row = 0; row < bitmap.rows; ++row)
        {
            // Rows step by pitch, not width, as they may be padded; the signed cast keeps a
            // negative pitch working.
            const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            std::copy(source, source + bitmap.width, m_Pixels.begin() + (size_t(glyph.y + row) * m_Width + glyph.x));
        }
        ++m_Revision;
    }
    // Map elements stay put when the map rehashes, so pointers handed out earlier remain valid.
    return &m_Glyphs.emplace(codePoint, glyph).first->second;
}

float GlyphAtlas::MeasureWidth(std::u32string_view text)
{
    float width = 0;
    for (char32_t c : text)
        if (const Glyph* glyph = GetGlyph(c))
            width += glyph->advance;
    return width;
}

std::vector<GlyphQuad> GlyphAtlas::Layout(std::u32string_view text, float x, float y, bool centred)
{
    std::vector<GlyphQuad> quads;
    float pen = centred ? x - MeasureWidth(text) * 0.5f : x;
    // Whole pixels keep glyph texels one to one with screen pixels.
    pen = std::round(pen);
    const float baseline = std::round(y + m_Ascender);
    for (char32_t c : text)
    {
        const Glyph* glyph = GetGlyph(c);
        if (!glyph)
            continue;
        if (glyph->width > 0)
        {
            // The pen keeps its fraction and only the quad is rounded, so errors don't add up:
            // from pen 10 with advances of 7.5, glyph origins fall at 10, 18 and 25.
            float left = std::round(pen) + glyph->left, top = baseline - glyph->top;
            quads.push_back({left, top, left + glyph->width, top + glyph->height, glyph->x, glyph->y});
        }
        pen += glyph->advance;
    }
    return quads;
}
}
