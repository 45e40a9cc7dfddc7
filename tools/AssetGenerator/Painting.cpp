/*
 * Paints filled and outlined shapes texel by texel. Every shape ends in Put, which drops
 * coordinates outside the image, so the other functions can take shapes that overlap its edges
 * without clipping them.
 */
#include "Painting.h"

#include <cmath>

namespace Vireo::AssetGenerator
{
void Put(Image& image, int x, int y, uint32_t rgba)
{
    if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height))
        return;
    uint8_t* texel = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
    // The lowest byte goes first: 0xFF30A0F0 is stored as F0 A0 30 FF, red to alpha.
    for (int c = 0; c < 4; ++c)
        texel[c] = uint8_t(rgba >> (8 * c));
}

void FillRect(Image& image, int x0, int y0, int x1, int y1, uint32_t rgba)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Put(image, x, y, rgba);
}

void FrameRect(Image& image, int x0, int y0, int x1, int y1, int width, uint32_t rgba)
{
    FillRect(image, x0, y0, x1, y0 + width, rgba);
    FillRect(image, x0, y1 - width, x1, y1, rgba);
    FillRect(image, x0, y0, x0 + width, y1, rgba);
    FillRect(image, x1 - width, y0, x1, y1, rgba);
}

void Disc(Image& image, float cx, float cy, float radius, uint32_t rgba)
{
    // A ring as wide as its radius has no hole.
    Ring(image, cx, cy, radius, radius, rgba);
}

void Ring(Image& image, float cx, float cy, float radius, float width, uint32_t rgba)
{
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
        {
            // Measured from the texel's centre, hence the half.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d <= radius && d >= radius - width)
                Put(image, x, y, rgba);
        }
}
}
