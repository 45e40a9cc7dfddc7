#pragma once

#include "phManifold.h"

struct phShape;
struct phMeshTriangle;

// Fills manifold for a pair (pointCount must be 0 on entry; stays 0 when the shapes do not touch).
using phCollideRoutine = void (*)(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);

void phCollideSpheres(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);
void phCollideSphereCapsule(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);
void phCollideCapsules(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);
void phCollideSphereHull(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);
void phCollideCapsuleHull(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);
void phCollideHulls(phManifold& manifold, const phShape* shapeA, const phShape* shapeB);
// phCollideHulls accepting faces and points up to margin apart (continuous sub-steps).
void phCollideHullsWithin(phManifold& manifold, const phShape* shapeA, const phShape* shapeB, float margin);

// A sphere against one triangle of a mesh shape (shapeB); the same manifold as the sphere-hull
// routine gives for that triangle's two-faced hull.
void phCollideSphereTriangle(phManifold& manifold, const phShape* sphere, const phShape* meshShape,
                             const phMeshTriangle& triangle);
// Closest points of segments p1-q1 (outA) and p2-q2 (outB); a segment shorter than 1e-6 counts as
// its start point.
void phClosestPointsOfSegments(const phVec3& p1, const phVec3& q1, const phVec3& p2, const phVec3& q2, phVec3& outA,
                               phVec3& outB);
// The point of triangle (a, b, c) closest to p.
phVec3 phClosestPointOnTriangle(const phVec3& p, const phVec3& a, const phVec3& b, const phVec3& c);

// True when a pair must be swapped so the shape of lower kind comes first.
bool phShouldSwap(int kindA, int kindB);
// Routine for an ordered pair of kinds, null where none exists (meshes, unordered pairs).
phCollideRoutine phGetCollideRoutine(int kindA, int kindB);
// Routine a mesh contact hands its triangle children for the convex kind.
phCollideRoutine phGetTriangleRoutine(int convexKind);
