#pragma once

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"

#include <cstdint>

namespace Vireo
{
// One framing of the camera: how far from its focus it stands, how high and
// from which horizontal direction, and how long a tween to it takes. Held by
// the game camera, its nodes and the visualizer's shots.
struct CGameCameraData final
{
    virtual Handle<Class> GetType() const { return KindOf<CGameCameraData>(); }

    // From the focus to the camera along the offset direction (world units).
    float DistFromFocus = 10000.0f;
    // A node's radius; the focus must lie strictly inside.
    float AreaofInfluence = 20.0f;
    // Added to the vertical of the reversed view direction before normalising.
    float AngleWithGround = 0.6f;
    // Seconds of a tween to this framing when it comes from a node.
    float TweenTime = 0.5f;
    // Raises both the camera and the point it looks at.
    float HeightOffset = 0.0f;
    // Horizontal look direction; y is ignored, any length.
    ZRV_Math::Vector3 ViewDirection{-1.0f, 0.0f, -1.0f};
    // Moves an aimed camera along its own right (x) and up (y); never stored in files.
    ZRV_Math::Vector2 ScreenOffset{0.0f, 0.0f};
    // Carried along for the shake's owners; the camera does not read them.
    float shakeSpeed = 0.0f;
    float shakeStr = 0.0f;
    float shakeLength = 0.0f;
    // The camera's effect index, written into each frame's settings.
    std::int32_t currentShader = 0;
    float padding1 = 1.0f;
};
}
