#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/MathTypes.h"

#include <vector>

namespace ZRV_CORE
{
// Screen rectangles that hold every pixel a spot light can reach: the
// part of its cone, up to the range, that lies in the camera's view and, when
// given, inside the boxes that hold every drawn surface. CPU only.
class SpotLightRect
{
public:
    struct Cone
    {
        Vector3 Position;
        // Any length but 0.
        Vector3 Axis;
        // Cosine of half the outer angle; the light reaches only where the angle's cosine exceeds it.
        float CosHalfOuter = 1.0f;
        // World units; the light reaches only closer than this.
        float Range = 0.0f;
    };

    // At most this many rectangles come out of Compute.
    static constexpr size_t k_MaxRects = 6;

    // Fills outRects (pixels; right and bottom exclusive; no two overlap; none
    // when no pixel is reached) from the camera's view-projection and the
    // target's size. `surfaces`: boxes holding every surface a pixel can show,
    // or null when that is not known. Returns false, leaving outRects
    // untouched, when the cone cannot be bounded (no axis, no finite positive
    // range, bad numbers).
    static bool Compute(const Cone& cone, const Matrix4& viewProjection, float width, float height,
                        const std::vector<AABB>* surfaces, std::vector<D3D11_RECT>& outRects);
};
}
