// Text drawn into generated pictures: Roboto's own metrics (units per em
// 2048, cap height 1456, x-height 1082, ascender 1900, descender 500) give
// the expected ink boxes, independent of the drawing code.

#include "TextDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Vireo::AssetGenerator;

namespace
{
struct Ink
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive
    int partial = 0, full = 0;
    bool Any() const { return right >= 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

uint8_t Alpha(const Image& image, int x, int y) { return image.rgba[(size_t(y) * image.width + size_t(x)) * 4 + 3]; }

// The box of texels whose alpha differs from the background's.
Ink InkOf(const Image& image, uint8_t backgroundAlpha = 0, int x0 = 0, int x1 = -1)
{
    Ink ink;
    if (x1 < 0)
        x1 = int(image.width);
    for (int y = 0; y < int(image.height); ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* t = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            const bool touched = t[3] != backgroundAlpha || (backgroundAlpha == 255 && (t[0] || t[1] || t[2]));
            if (!touched)
                continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            (t[3] == 255 ? ink.full : ink.partial) += 1;
        }
    return ink;
}

constexpr double k_Em = 2048.0;
}

TEST(TextDrawing, CapitalHSitsOnTheBaselineAtTheCapHeight)
{
    struct Case
    {
        uint32_t size;
        int x, y;
    };
    for (const Case c : {Case{100, 10, 0}, Case{48, 40, 30}, Case{24, 5, 7}})
    {
        SCOPED_TRACE(c.size);
        Image image = SolidImage(256, 200, 0x00000000u);
        DrawText(image, "H", c.x, c.y, {c.size, 0xFF0000FFu});
        const Ink ink = InkOf(image);
        ASSERT_TRUE(ink.Any());
        const double ascender = 1900 / k_Em * c.size, cap = 1456 / k_Em * c.size;
        // Hinting may round the ascender and cap height by a pixel each.
        EXPECT_NEAR(ink.Height(), cap, 1.5);
        EXPECT_NEAR(ink.bottom + 1, c.y + ascender, 1.5);
        EXPECT_GE(ink.left, c.x);
        EXPECT_LT(ink.left, c.x + int(c.size) / 5);
    }
}

TEST(TextDrawing, StrokesAreOpaqueInTheColourAndEdgesAreBlended)
{
    Image image = SolidImage(200, 160, 0x00000000u);
    DrawText(image, "O", 20, 10, {120, 0xFF20C0E0u});
    const Ink ink = InkOf(image);
    ASSERT_TRUE(ink.Any());
    EXPECT_GT(ink.full, 200);
    EXPECT_GT(ink.partial, 40); // a round letter has soft edges all round
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] != 0) // straight alpha: every touched texel keeps the colour
        {
            ASSERT_EQ(image.rgba[i + 0], 0xE0);
            ASSERT_EQ(image.rgba[i + 1], 0xC0);
            ASSERT_EQ(image.rgba[i + 2], 0x20);
        }
    // The ring's middle stays clear.
    const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    EXPECT_EQ(Alpha(image, cx, cy), 0);
}

TEST(TextDrawing, BlendsOverAnOpaqueBackgroundAndScalesByTheColoursAlpha)
{
    struct Case
    {
        uint32_t background, colour;
        uint8_t maxAlpha, minAlpha; // over all touched texels
        uint8_t fullRed;            // red of a fully covered texel
    };
    const Case cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 255, 255, 255}, // white on black: opaque throughout, grey at edges
        {0x00000000u, 0x80FFFFFFu, 128, 1, 255},   // half-transparent white on nothing
        {0xFF0000FFu, 0x80FF0000u, 255, 255, 128}, // half blue over red: red halves
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colour);
        Image image = SolidImage(80, 80, c.background);
        DrawText(image, "l", 30, 0, {60, c.colour});
        uint8_t maxA = 0, minA = 255, reds[2] = {255, 0};
        bool grey = false;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
        {
            const uint8_t* t = &image.rgba[i];
            uint32_t value = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
            if (value == c.background)
                continue;
            maxA = std::max(maxA, t[3]), minA = std::min(minA, t[3]);
            reds[0] = std::min(reds[0], t[0]), reds[1] = std::max(reds[1], t[0]);
            grey = grey || (t[0] > 0 && t[0] < 255 && t[0] == t[1]);
        }
        EXPECT_NEAR(maxA, c.maxAlpha, 1);
        EXPECT_GE(minA, c.minAlpha);
        if (c.background == 0xFF0000FFu)
        {
            EXPECT_NEAR(reds[0], c.fullRed, 1);
        }
        if (c.background == 0xFF000000u)
        {
            EXPECT_TRUE(grey);
        }
    }
}

TEST(TextDrawing, CentredLinesAreCentredOnX)
{
    for (const char* text : {"H", "Press Start", "Press Space"})
    {
        SCOPED_TRACE(text);
        Image image = SolidImage(512, 64, 0x00000000u);
        DrawText(image, text, 256, 0, {40, 0xFFFFFFFFu, TextAlign::Centre});
        const Ink ink = InkOf(image);
        ASSERT_TRUE(ink.Any());
        EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, 256.0, 3.0);
    }
}

TEST(TextDrawing, LinesStepByTheFontsLineHeight)
{
    for (const float spacing : {1.0f, 2.0f})
    {
        SCOPED_TRACE(spacing);
        Image image = SolidImage(100, 300, 0x00000000u);
        // Two columns, so each line's ink is found apart.
        DrawTextLines(image, {"H", "   H"}, 4, 3, {50, 0xFFFFFFFFu, TextAlign::Left, spacing});
        const Ink first = InkOf(image, 0, 0, 40), second = InkOf(image, 0, 40, 100);
        ASSERT_TRUE(first.Any() && second.Any());
        const double lineHeight = (1900 + 500) / k_Em * 50;
        // The first line's box starts at y: its capitals one ascender less a cap height below.
        EXPECT_NEAR(first.top, 3 + (1900 - 1456) / k_Em * 50, 1.5);
        EXPECT_NEAR(second.top - first.top, lineHeight * spacing, 1.5);
        EXPECT_EQ(first.Height(), second.Height());
    }
}

TEST(TextDrawing, TextPastTheEdgesIsClippedAndEmptyTextDrawsNothing)
{
    Image image = SolidImage(40, 30, 0x00000000u);
    DrawText(image, "", 5, 5, {20, 0xFFFFFFFFu});
    EXPECT_FALSE(InkOf(image).Any());
    DrawText(image, "WWWWWWWWWW", -30, -25, {60, 0xFFFFFFFFu});
    DrawText(image, "WWWWWWWWWW", 20, 10, {60, 0xFFFFFFFFu});
    EXPECT_TRUE(InkOf(image).Any());
    EXPECT_EQ(image.rgba.size(), 40u * 30u * 4u);
}

TEST(TextDrawing, Utf8LettersAreOneGlyphAndBadBytesAreReplaced)
{
    auto inkWidth = [](const char* text) {
        Image image = SolidImage(200, 80, 0x00000000u);
        DrawText(image, text, 10, 0, {48, 0xFFFFFFFFu});
        return InkOf(image).Width();
    };
    // "é" as two bytes is one letter as wide as "e", not two glyphs.
    EXPECT_NEAR(inkWidth("\xC3\xA9"), inkWidth("e"), 1);
    // A stray byte stands as one replacement glyph between the letters.
    EXPECT_GT(inkWidth("A\xFF" "B"), inkWidth("AB"));
    // A cut-off sequence at the end never reads past the text.
    EXPECT_GE(inkWidth("A\xE2\x82"), inkWidth("A"));
}

TEST(TextDrawing, MeasureMatchesTheDrawnAdvance)
{
    // Roboto's "H" advances 1461 units (its hmtx entry); hinting rounds per glyph.
    EXPECT_NEAR(MeasureText("HHHH", 64), 4 * 1461 / k_Em * 64, 4.0);
    EXPECT_FLOAT_EQ(MeasureText("", 64), 0.0f);
}

TEST(TextDrawing, AnOutOfRangeSizeIsAClearError)
{
    Image image = SolidImage(8, 8, 0);
    EXPECT_THROW(DrawText(image, "H", 0, 0, {0, 0xFFFFFFFFu}), std::runtime_error);
    EXPECT_THROW(DrawText(image, "H", 0, 0, {100000, 0xFFFFFFFFu}), std::runtime_error);
}
