#pragma once

#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// RGB of hue h in degrees, saturation s and value v in 0..1. Hues are not
// wrapped: sector 5 (magenta to red) takes every hue at or above 300 and
// every negative one.
ZRV_Math::Vector3 HSVToRGB(float h, float s, float v);
}
