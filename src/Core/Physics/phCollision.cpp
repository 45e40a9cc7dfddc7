#include "phCollision.h"

#include "phBody.h"
#include "phDistance.h"
#include "phShape.h"

namespace
{
const phCollideRoutine kRoutines[4][4] = {
	{phCollideSpheres, phCollideSphereCapsule, phCollideSphereHull, nullptr},
	{nullptr, phCollideCapsules, phCollideCapsuleHull, nullptr},
	{nullptr, nullptr, phCollideHulls, nullptr},
	{nullptr, nullptr, nullptr, nullptr},
};

void SetSpheresManifold(phManifold& manifold, const phVec3& localPointA, const phVec3& localPointB)
{
	manifold.type = e_spheres;
	manifold.localPoint = localPointA;
	manifold.points[0].localPoint = localPointB;
	manifold.points[0].id = phContactId();
	manifold.pointCount = 1;
}
}

bool phShouldSwap(int kindA, int kindB) { return kindA > kindB; }

phCollideRoutine phGetCollideRoutine(int kindA, int kindB)
{
	if (kindA < 0 || kindA > 3 || kindB < 0 || kindB > 3)
		return nullptr;
	return kRoutines[kindA][kindB];
}

phCollideRoutine phGetTriangleRoutine(int convexKind)
{
	switch (convexKind)
	{
	case 0: return phCollideSphereHull;
	case 1: return phCollideCapsuleHull;
	case 2: return phCollideHulls;
	default: return nullptr;
	}
}

void phCollideSpheres(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	phVec3 pA = phMul(shapeA->body->transform, shapeA->transform.position);
	phVec3 pB = phMul(shapeB->body->transform, shapeB->transform.position);
	float r = shapeA->radius + shapeB->radius;
	if (phDistanceSquared(pA, pB) > r * r)
		return;
	SetSpheresManifold(manifold, shapeA->transform.position, shapeB->transform.position);
}

void phCollideSphereCapsule(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	// Sphere centre in the capsule body's frame, where the end points live.
	phVec3 world = phMul(shapeA->body->transform, shapeA->transform.position);
	phVec3 p = phMulT(shapeB->body->transform, world);
	const phVec3& a = shapeB->pointA;
	const phVec3& b = shapeB->pointB;
	phVec3 e = b - a;
	float r = shapeA->radius + shapeB->radius;

	phVec3 closest;
	if (phDot(p - a, e) <= 0.0f)
		closest = a;
	else if (phDot(b - p, e) <= 0.0f)
		closest = b;
	else
	{
		phVec3 u = phNormalize(e);
		phVec3 q = (a - p) - phDot(a - p, u) * u;
		closest = p + q;
	}
	if (phDistanceSquared(p, closest) > r * r)
		return;
	SetSpheresManifold(manifold, shapeA->transform.position, closest);
}

void phCollideCapsules(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	phDistanceInput input;
	input.proxyA.Set(shapeA, 0);
	input.proxyB.Set(shapeB, 0);
	input.transformA = shapeA->body->transform;
	input.transformB = shapeB->body->transform;
	input.useRadii = false;
	phDistanceOutput output;
	phDistance(input, output);
	if (!(shapeA->radius + shapeB->radius > output.distance))
		return;
	SetSpheresManifold(manifold, phMulT(input.transformA, output.pointA), phMulT(input.transformB, output.pointB));
}
