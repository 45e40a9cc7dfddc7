/*
 * Places the corners of a square from its centre, half side and two directions, and draws its
 * outline.
 */
#include "Game/VisualizerSquare.h"

#include "Rendering/Rendering.h"
#include "ZRV_Math/Vector4.h"

namespace Vireo
{
using ZRV_Math::Vector3;

void LaySquare(const Vector3& centre, float halfSize, const Vector3& forward, const Vector3& right,
               Vector3& outCorner0, Vector3& outCorner1, Vector3& outCorner2, Vector3& outCorner3)
{
    // Both directions are used at the length given. Around the origin with h = 50, forward (0, 0,
    // 1) and right (1, 0, 0), corner 0 becomes (-50, 0, 50).
    const float h = halfSize;
    outCorner0 = centre + forward * h + right * -h;
    outCorner1 = centre + forward * h + right * h;
    outCorner2 = centre + forward * -h + right * -h;
    outCorner3 = centre + forward * -h + right * h;
}

void DrawSquare(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2, const Vector3& corner3)
{
    const ZRV_Math::Vector4 white = ZRV_Math::Vector4::one;
    // Corner 3 follows corner 1, since a line from 1 to 2 would be a diagonal.
    Rendering::DrawLine(corner0, corner1, white, 0);
    Rendering::DrawLine(corner1, corner3, white, 0);
    Rendering::DrawLine(corner3, corner2, white, 0);
    Rendering::DrawLine(corner2, corner0, white, 0);
}
}
