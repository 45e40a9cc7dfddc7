/*
 * Casts a ray against one shape placed by its body. phRayCastShape picks the test by kind; spheres
 * and capsules are solved in world space, hulls and meshes in their own frame, with the normal
 * turned back afterwards. The formulas take ray.direction as unit length, so a fraction is a
 * distance along the ray. The record is written only once a hit is certain, so a miss leaves it as
 * it was.
 */
#include "phShapeCast.h"

#include <cfloat>
#include <cmath>

#include "phBody.h"
#include "phGrowableStack.h"
#include "phHull.h"
#include "phMeshData.h"
#include "phShape.h"

namespace
{
// Entry of the ray into a sphere whose inside does not hold the origin; a grazing ray hits only
// when grazeHits is set.
bool RayCastSphereAt(const phVec3& center, float radius, phRayCastRecord& ray, bool grazeHits)
{
	phVec3 s = ray.origin - center;
	float b = phDot(s, ray.direction);
	// Solves |s + t * direction| = radius for a unit direction. With the centre 5 ahead and radius
	// 1, b = -5, disc = 25 - 24 = 1 and t = 4. An origin inside the sphere gives a negative t and
	// so a miss.
	float disc = b * b - (phDot(s, s) - radius * radius);
	if (disc < 0.0f || (!grazeHits && disc == 0.0f))
		return false;
	float t = -b - std::sqrt(disc);
	if (t < 0.0f || t > ray.maxFraction)
		return false;
	ray.fraction = t;
	phVec3 n = s + t * ray.direction;
	ray.normal = n.Normalize() > 0.0f ? n : -ray.direction;
	return true;
}

}

bool phRayCastSphere(const phShape* shape, phRayCastRecord& ray)
{
	phVec3 c = phMul(shape->body->transform, shape->transform.position);
	return RayCastSphereAt(c, shape->radius, ray, true);
}

bool phRayCastCapsule(const phShape* shape, phRayCastRecord& ray)
{
	const phTransform& xf = shape->body->transform;
	phVec3 p1 = phMul(xf, shape->pointA), p2 = phMul(xf, shape->pointB);
	float r = shape->radius;

	// An origin inside the capsule is a hit at 0, the normal pointing from the axis to the origin.
	phVec3 segment = p2 - p1;
	float lengthSquared = phDot(segment, segment);
	float along = lengthSquared > 0.0f ? phDot(ray.origin - p1, segment) / lengthSquared : 0.0f;
	along = along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
	phVec3 outward = ray.origin - (p1 + along * segment);
	if (phDot(outward, outward) <= r * r)
	{
		ray.fraction = 0.0f;
		ray.normal = outward.Normalize() > 0.0f ? outward : -ray.direction;
		return true;
	}

	// From here the origin is outside: a hit needs an entry point at a fraction in [0, maxFraction].
	phVec3 axis = segment;
	if (axis.Normalize() == 0.0f)
		return RayCastSphereAt(p1, r, ray, false);
	phVec3 e1, e2;
	phComputeBasis(axis, e1, e2);

	phVec3 offset = ray.origin - p1;
	float dx = phDot(ray.direction, e1), dy = phDot(ray.direction, e2);
	float ox = phDot(offset, e1), oy = phDot(offset, e2);
	float projectedLength = std::sqrt(dx * dx + dy * dy);
	float o1 = phDot(p1, axis), o2 = phDot(p2, axis);
	if (projectedLength > 1e-12f)
	{
		// Across the axis the capsule's side is a circle. k turns a distance in that plane back
		// into one along the ray: at projected length 0.5, 3 becomes 6.
		float k = 1.0f / projectedLength;
		float nx = dx * k, ny = dy * k;
		float f = nx * ox + ny * oy;
		float disc = f * f - (ox * ox + oy * oy - r * r);
		// The infinite cylinder holds the whole capsule, caps included, so a ray that misses it
		// misses everything.
		if (disc <= 0.0f)
			return false;
		float n = (-f - std::sqrt(disc)) * k;
		float o = phDot(ray.origin + n * ray.direction, axis);
		if (o1 < o && o < o2)
		{
			// The cylinder entry lies on the capsule; behind an outside origin the ray left it already.
			if (n < 0.0f || n > ray.maxFraction)
				return false;
			phVec3 q = ray.origin + n * ray.direction - p1;
			phVec3 radial = q - phDot(q, axis) * axis;
			ray.fraction = n;
			ray.normal = radial.Normalize() > 0.0f ? radial : -ray.direction;
			return true;
		}
		// The ray enters the cylinder past one end, so it can reach the capsule first only through
		// that end's cap.
		return RayCastSphereAt(o >= o2 ? p2 : p1, r, ray, false);
	}
	// Parallel to the axis: only the caps can be hit; the nearer cap along the ray comes first.
	float towards = phDot(ray.direction, axis);
	// Copies let both caps be tested against the same limits and keep ray untouched on a miss.
	phRayCastRecord first = ray, second = ray;
	bool hitA = RayCastSphereAt(towards > 0.0f ? p1 : p2, r, first, false);
	bool hitB = RayCastSphereAt(towards > 0.0f ? p2 : p1, r, second, false);
	if (hitA && (!hitB || first.fraction <= second.fraction))
		ray = first;
	else if (hitB)
		ray = second;
	return hitA || hitB;
}

bool phRayCastHull(const phShape* shape, phRayCastRecord& ray)
{
	const phHull* hull = shape->hull;
	phTransform t = phMul(shape->body->transform, shape->transform);
	phVec3 origin = phMulT(t, ray.origin);
	phVec3 direction = phMulT(t.rotation, ray.direction);
	// [lower, upper] is the part of the ray inside the planes seen so far. A negative denominator
	// means the ray enters through the plane, a positive one that it leaves; the last plane
	// entered is the hit face.
	float lower = 0.0f, upper = ray.maxFraction;
	int index = -1;
	for (int i = 0; i < hull->faceCount; ++i)
	{
		const phHalfSpace& plane = hull->planes[i];
		float numerator = plane.distance - phDot(plane.normal, origin);
		float denominator = phDot(plane.normal, direction);
		if (denominator == 0.0f)
		{
			if (numerator < 0.0f)
				return false;
		}
		else if (denominator < 0.0f && numerator / denominator > lower)
		{
			lower = numerator / denominator;
			index = i;
		}
		else if (denominator > 0.0f && numerator / denominator < upper)
		{
			upper = numerator / denominator;
		}
		if (lower > upper)
			return false;
	}
	// No plane raised lower above 0, so the ray does not enter from outside; an origin inside the
	// hull is a miss.
	if (index < 0)
		return false;
	ray.fraction = lower;
	ray.normal = t.rotation * hull->planes[index].normal;
	return true;
}

bool phRayCastMesh(const phShape* shape, phRayCastRecord& ray)
{
	const phMeshData* mesh = shape->mesh;
	if (mesh->tree.nodeCount <= 0)
		return false;
	phTransform t = phMul(shape->body->transform, shape->transform);
	phVec3 origin = phMulT(t, ray.origin);
	phVec3 direction = phMulT(t.rotation, ray.direction);
	phVec3 end = origin + ray.maxFraction * direction;

	float best = FLT_MAX;
	int bestTriangle = -1;
	phGrowableStack<int32_t, 256> stack;
	stack.Push(0);
	while (!stack.IsEmpty())
	{
		const phMeshNode& node = mesh->tree.nodes[stack.Pop()];
		if (!phTestSegmentOverlap(origin, end, node.aabb))
			continue;
		// Inner nodes have two children; a leaf has child1 == -1 and keeps its triangle index in
		// child2.
		if (node.child1 != -1)
		{
			stack.Push(node.child1);
			stack.Push(node.child2);
			continue;
		}
		const phMeshTriangle& tri = mesh->triangles[node.child2];
		const phVec3& n = tri.front.normal;
		float denominator = phDot(n, direction);
		if (denominator == 0.0f)
			continue;
		// The sign of denominator is not tested: a triangle is hit from both sides, and the normal
		// returned is the front one either way.
		float hit = -(phDot(n, origin) - tri.front.distance) / denominator;
		if (hit < 0.0f || hit > ray.maxFraction)
			continue;
		phVec3 q = origin + hit * direction;
		phVec3 e1 = tri.vertices[1] - tri.vertices[0], e2 = tri.vertices[2] - tri.vertices[0], w = q - tri.vertices[0];
		float d11 = phDot(e1, e1), d12 = phDot(e1, e2), d22 = phDot(e2, e2);
		// Barycentric weights of q from the 2x2 system in e1 and e2; q counts when all three
		// weights are positive. With e1 = (1,0,0), e2 = (0,1,0) and w = (0.25,0.5,0), u = 0.25, v
		// = 0.5 and the third is 0.25.
		float inv = 1.0f / (d22 * d11 - d12 * d12);
		float u = (d22 * phDot(e1, w) - d12 * phDot(e2, w)) * inv;
		float v = (d11 * phDot(e2, w) - d12 * phDot(e1, w)) * inv;
		if (u > 0.0f && v > 0.0f && 1.0f - u - v > 0.0f && hit < best)
		{
			best = hit;
			bestTriangle = node.child2;
		}
	}
	if (bestTriangle < 0)
		return false;
	ray.fraction = best;
	ray.triangle = bestTriangle;
	ray.normal = t.rotation * mesh->triangles[bestTriangle].front.normal;
	return true;
}

bool phRayCastShape(const phShape* shape, phRayCastRecord& ray)
{
	switch (shape->kind)
	{
	case 0: return phRayCastSphere(shape, ray);
	case 1: return phRayCastCapsule(shape, ray);
	case 2: return phRayCastHull(shape, ray);
	case 3: return phRayCastMesh(shape, ray);
	default: return false;
	}
}

phAABB phComputeWorldAABB(const phShape* shape) { return shape->ComputeAABB(shape->body->transform); }
