#pragma once

#include "phManifold.h"

struct phShape;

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

// True when a pair must be swapped so the shape of lower kind comes first.
bool phShouldSwap(int kindA, int kindB);
// Routine for an ordered pair of kinds, null where none exists (meshes, unordered pairs).
phCollideRoutine phGetCollideRoutine(int kindA, int kindB);
// Routine a mesh contact hands its triangle children for the convex kind.
phCollideRoutine phGetTriangleRoutine(int convexKind);
