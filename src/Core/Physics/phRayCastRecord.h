#pragma once

#include <cstdint>

#include "phRayCastInput.h"

// A ray and, after a hit, where it hit: fractions are distances along the unit direction.
struct phRayCastRecord : phRayCastInput
{
	float fraction = 0.0f;   // out: distance of the hit
	phVec3 normal;           // out: world surface normal at the hit
	int32_t triangle = -1;   // out, meshes: the hit triangle
};
