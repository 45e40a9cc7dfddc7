#pragma once

#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One look of a visualizer light: colour, reach and brightness.
struct VisualizerLightState
{
    VisualizerLightState(const ZRV_Math::Vector3& color, float radius, float intensity)
        : Color(color), Radius(radius), Intensity(intensity)
    {
    }
    VisualizerLightState(const VisualizerLightState&) = default;
    VisualizerLightState& operator=(const VisualizerLightState&) = default;

    ZRV_Math::Vector3 Color;
    float Radius;
    float Intensity;
};
}
