#pragma once

#include "phManifold.h"
#include "phTransform.h"

// World-space normal (from A to B), points and separations of a manifold.
struct phWorldManifold
{
	phVec3 normal;
	phVec3 points[phManifold::kMaxPoints];
	float separations[phManifold::kMaxPoints] = {0, 0, 0, 0};

	void Initialize(const phManifold& manifold, const phTransform& xfA, float radiusA, const phTransform& xfB,
	                float radiusB);
};
