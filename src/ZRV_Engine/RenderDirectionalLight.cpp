/*
 * Gives the god-ray position its out-of-line reader and writer, both working on one static.
 */
#include "ZRV_Engine/RenderDirectionalLight.h"

namespace ZRV_Engine
{
const Vector3& RenderDirectionalLight::GetGodRayPosition()
{
    return s_GodRayPosition;
}

void RenderDirectionalLight::SetGodRayPosition(const Vector3& value)
{
    s_GodRayPosition = value;
}
}
