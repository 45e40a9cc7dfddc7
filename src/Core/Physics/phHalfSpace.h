#pragma once

#include "phVec3.h"

// Plane: a point p lies on it when normal·p = distance; normal·p - distance is the signed distance.
struct phHalfSpace
{
	phVec3 normal;
	float distance = 0.0f;

	float Distance(const phVec3& p) const { return phDot(normal, p) - distance; }
};
