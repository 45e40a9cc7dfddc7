#pragma once

#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The square both visualizer grids lie on: corner 0 ahead and to the left of
// the centre, corner 1 ahead right, corner 2 behind left, corner 3 behind right.
void LaySquare(const ZRV_Math::Vector3& centre, float halfSize, const ZRV_Math::Vector3& forward,
               const ZRV_Math::Vector3& right, ZRV_Math::Vector3& outCorner0, ZRV_Math::Vector3& outCorner1,
               ZRV_Math::Vector3& outCorner2, ZRV_Math::Vector3& outCorner3);
// The square's four edges as white debug lines: 0-1, 1-3, 3-2, 2-0.
void DrawSquare(const ZRV_Math::Vector3& corner0, const ZRV_Math::Vector3& corner1, const ZRV_Math::Vector3& corner2,
                const ZRV_Math::Vector3& corner3);
}
