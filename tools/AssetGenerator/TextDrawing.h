#pragma once

// Words on generated pictures: lines of text in the installed Roboto,
// rasterised with FreeType and blended anti-aliased over an Image.

#include "DdsWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vireo::AssetGenerator
{
enum class TextAlign
{
    Left,   // x is the left edge of each line
    Centre, // x is the middle of each line
};

struct TextStyle
{
    uint32_t pixelSize = 32;    // FreeType pixel size (1..512)
    uint32_t rgba = 0xFFFFFFFFu; // 0xAABBGGRR, as SolidImage
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1.0f;   // multiple of the font's line height
};

// Draws one line (UTF-8) whose layout box has its top at y: the baseline
// sits one ascender below. Texels outside the image are skipped. Throws
// std::runtime_error when no Roboto (or fallback sans) font is installed.
void DrawText(Image& image, std::string_view utf8, int x, int y, const TextStyle& style);

// Draws lines one line height (times lineSpacing) apart, the first with its
// top at y.
void DrawTextLines(Image& image, const std::vector<std::string>& lines, int x, int y, const TextStyle& style);

// Width in pixels of a line at a pixel size (for placing text by hand).
float MeasureText(std::string_view utf8, uint32_t pixelSize);
}
