/*
 * Picks and runs the narrow-phase routine for a pair of shapes. A pair is put in ascending kind
 * order, the table gives its routine, and that routine either fills the manifold or returns
 * leaving it untouched. Sphere and capsule pairs reduce to two closest points compared against the
 * summed radii, and the segment and triangle helpers find those points. Manifold points are stored
 * in the frames of their own bodies, not in world space.
 */
#include "phCollision.h"

#include "phBody.h"
#include "phDistance.h"
#include "phMeshData.h"
#include "phShape.h"

namespace
{
// Row is kind A, column is kind B. Entries below the diagonal are null, so a pair such as (2, 0)
// must be swapped to (0, 2) before the lookup.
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
	// Sphere children are evaluated by phCollideSphereTriangle instead, but the entry must stay
	// non-null: the contact manager keeps a manifold for reuse only when a routine is set.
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
	// Exact contact counts as touching: radii 1 and 0.5 with centres 1.5 apart compare 2.25 >
	// 2.25, so a manifold is made.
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
	// A zero-length capsule gives a dot product of 0 and ends here, so the normalize below never
	// gets a zero vector.
	if (phDot(p - a, e) <= 0.0f)
		closest = a;
	else if (phDot(b - p, e) <= 0.0f)
		closest = b;
	else
	{
		phVec3 u = phNormalize(e);
		// q runs from p straight to the axis: a - p without its part along u. With a = (0,0,0), b
		// = (4,0,0), p = (1,2,0), q is (0,-2,0) and the closest point (1,0,0).
		phVec3 q = (a - p) - phDot(a - p, u) * u;
		closest = p + q;
	}
	if (phDistanceSquared(p, closest) > r * r)
		return;
	SetSpheresManifold(manifold, shapeA->transform.position, closest);
}

void phClosestPointsOfSegments(const phVec3& p1, const phVec3& q1, const phVec3& p2, const phVec3& q2, phVec3& outA,
                               phVec3& outB)
{
	// Below this squared length a segment is a point.
	constexpr float kPoint = 1e-12f;
	auto clamp = [](float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
	phVec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
	float a = phDot(d1, d1), e = phDot(d2, d2), f = phDot(d2, r);
	float s = 0.0f, t = 0.0f;
	// Both are points: s and t stay 0, and nothing is divided by a zero length.
	if (a <= kPoint && e <= kPoint)
	{
	}
	else if (a <= kPoint)
	{
		t = clamp(f / e);
	}
	else
	{
		float c = phDot(d1, r);
		if (e <= kPoint)
		{
			s = clamp(-c / a);
		}
		else
		{
			// The lines' closest parameter on the first segment, clamped; then the second's for
			// that point, clamped, and the first's again for the clamped one.
			float b = phDot(d1, d2);
			float denominator = a * e - b * b;
			// Parallel segments have no single closest pair, so s starts at 0 and t is worked out
			// from there.
			s = denominator > 0.0f ? clamp((b * f - c * e) / denominator) : 0.0f;
			t = (b * s + f) / e;
			if (t < 0.0f)
			{
				t = 0.0f;
				s = clamp(-c / a);
			}
			else if (t > 1.0f)
			{
				t = 1.0f;
				// For (0,0,0)-(4,0,0) and (3,3,0)-(3,1,0), t comes out as 6 / 4 = 1.5 and is cut
				// to 1; s is then 12 / 16 = 0.75, giving (3,0,0) and (3,1,0).
				s = clamp((b - c) / a);
			}
		}
	}
	outA = p1 + s * d1;
	outB = p2 + t * d2;
}

void phCollideCapsules(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	const phTransform& xfA = shapeA->body->transform;
	const phTransform& xfB = shapeB->body->transform;
	phVec3 onA, onB;
	phClosestPointsOfSegments(phMul(xfA, shapeA->pointA), phMul(xfA, shapeA->pointB), phMul(xfB, shapeB->pointA),
	                          phMul(xfB, shapeB->pointB), onA, onB);
	float r = shapeA->radius + shapeB->radius;
	// Unlike the sphere routines, capsules exactly r apart do not touch.
	if (!(r * r > phDistanceSquared(onA, onB)))
		return;
	SetSpheresManifold(manifold, phMulT(xfA, onA), phMulT(xfB, onB));
}

phVec3 phClosestPointOnTriangle(const phVec3& p, const phVec3& a, const phVec3& b, const phVec3& c)
{
	// Voronoi regions of the corners, then the edges, else the face.
	phVec3 ab = b - a, ac = c - a, ap = p - a;
	float d1 = phDot(ab, ap), d2 = phDot(ac, ap);
	if (d1 <= 0.0f && d2 <= 0.0f)
		return a;
	phVec3 bp = p - b;
	float d3 = phDot(ab, bp), d4 = phDot(ac, bp);
	if (d3 >= 0.0f && d4 <= d3)
		return b;
	float vc = d1 * d4 - d3 * d2;
	// d1 - d3 equals the squared length of ab, so the quotient is the fraction of the way from a
	// to b.
	if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
		return a + (d1 / (d1 - d3)) * ab;
	phVec3 cp = p - c;
	float d5 = phDot(ab, cp), d6 = phDot(ac, cp);
	if (d6 >= 0.0f && d5 <= d6)
		return c;
	float vb = d5 * d2 - d1 * d6;
	if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
		return a + (d2 / (d2 - d6)) * ac;
	float va = d3 * d6 - d5 * d4;
	if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
		return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
	// Inside the face, va, vb and vc are unnormalized corner weights. For a = (0,0,0), b =
	// (4,0,0), c = (0,4,0), p = (1,1,5) they are 128, 64 and 64, which gives (1,1,0).
	float denom = 1.0f / (va + vb + vc);
	return a + (vb * denom) * ab + (vc * denom) * ac;
}

void phCollideSphereTriangle(phManifold& manifold, const phShape* sphere, const phShape* meshShape,
                             const phMeshTriangle& t)
{
	// Below this distance the centre counts as inside, as in the sphere-hull routine.
	constexpr float kCoreOverlap = 1e-5f;
	phTransform meshXf = phMul(meshShape->body->transform, meshShape->transform);
	phVec3 center = phMulT(meshXf, phMul(sphere->body->transform, sphere->transform.position));
	float r = sphere->radius + meshShape->radius;
	phVec3 closest = phClosestPointOnTriangle(center, t.vertices[0], t.vertices[1], t.vertices[2]);
	float distanceSquared = phDistanceSquared(center, closest);
	if (distanceSquared > r * r)
		return;
	if (distanceSquared > kCoreOverlap * kCoreOverlap)
	{
		// The closest point is in the mesh frame; the shape's transform takes it to the body's
		// frame.
		SetSpheresManifold(manifold, sphere->transform.position, phMul(meshShape->transform, closest));
		return;
	}
	// The centre lies on the triangle: push out through the face it is less deep behind.
	const phHalfSpace& face = t.front.Distance(center) >= t.back.Distance(center) ? t.front : t.back;
	// The two points nearly coincide here, so the line between them gives no dependable normal;
	// the face supplies it.
	manifold.type = e_faceB;
	manifold.localNormal = meshShape->transform.rotation * face.normal;
	manifold.localPoint = phMul(meshShape->transform, t.vertices[0]);
	manifold.points[0].localPoint = sphere->transform.position;
	// Same id as in SetSpheresManifold, so impulses carry over when the manifold type changes.
	manifold.points[0].id = phContactId();
	manifold.pointCount = 1;
}
