#pragma once

// Flat shapes painted straight into a generated picture (texels replaced, no
// blending); texels outside the image are skipped.

#include "DdsWriter.h"

#include <cstdint>

namespace Vireo::AssetGenerator
{
void Put(Image& image, int x, int y, uint32_t rgba /* 0xAABBGGRR */);
// The rectangle [x0, x1) x [y0, y1).
void FillRect(Image& image, int x0, int y0, int x1, int y1, uint32_t rgba);
// Its border, width texels wide, inside the rectangle.
void FrameRect(Image& image, int x0, int y0, int x1, int y1, int width, uint32_t rgba);
void Disc(Image& image, float cx, float cy, float radius, uint32_t rgba);
// A ring between radius - width and radius.
void Ring(Image& image, float cx, float cy, float radius, float width, uint32_t rgba);
}
