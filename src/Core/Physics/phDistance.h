#pragma once

#include <cstdint>

#include "phTransform.h"

struct phShape;

// Support shape for distance queries: a point, a segment, a hull's vertices or one triangle.
struct phDistanceProxy
{
	phVec3 buffer[3];
	const phVec3* vertices = nullptr;
	int32_t count = 0;
	float radius = 0.0f;

	// From a shape; triangle selects the mesh triangle. Vertices stay in the shape's stored frame
	// (body frame for spheres and capsules, shape frame for hulls and meshes).
	void Set(const phShape* shape, int triangle);
	// From explicit points (at most 3 are copied; more are referenced).
	void Set(const phVec3* points, int pointCount, float inRadius);

	int GetSupport(const phVec3& direction) const;
};

struct phDistanceInput
{
	phDistanceProxy proxyA;
	phDistanceProxy proxyB;
	phTransform transformA;
	phTransform transformB;
	bool useRadii = false;
};

struct phSimplexVertex
{
	phVec3 wA;          // support point of A, world
	phVec3 wB;          // support point of B, world
	phVec3 w;           // wB - wA
	float a = 0.0f;     // unnormalised weight
	int32_t indexA = 0;
	int32_t indexB = 0;
};

struct phSimplex
{
	phSimplexVertex vertices[4];
	float divisor = 1.0f;
	int32_t count = 0;
};

struct phDistanceOutput
{
	static constexpr int kMaxIterations = 20;

	phVec3 pointA;
	phVec3 pointB;
	float distance = 0.0f;
	int32_t iterations = 0;
	phSimplex history[kMaxIterations];
	int32_t historyCount = 0;
};

// Closest points between two convex proxies placed by their transforms.
void phDistance(const phDistanceInput& input, phDistanceOutput& output);

// Transform that places a shape's proxy vertices in the world for a body transform.
phTransform phGetProxyTransform(const phShape* shape, const phTransform& bodyTransform);
