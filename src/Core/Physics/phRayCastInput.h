#pragma once

#include "phVec3.h"

// A ray: origin, unit direction and the largest distance along it.
struct phRayCastInput
{
	phVec3 origin;
	phVec3 direction;
	float maxFraction = 0.0f;
};
