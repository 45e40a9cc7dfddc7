#pragma once

#include "phAABB.h"
#include "phRayCastRecord.h"

struct phShape;

// Exact ray test of one shape placed by its body; on a hit within maxFraction writes
// fraction, normal (and triangle for meshes) and returns true, otherwise leaves them.
bool phRayCastShape(const phShape* shape, phRayCastRecord& ray);
bool phRayCastSphere(const phShape* shape, phRayCastRecord& ray);
bool phRayCastCapsule(const phShape* shape, phRayCastRecord& ray);
bool phRayCastHull(const phShape* shape, phRayCastRecord& ray);
bool phRayCastMesh(const phShape* shape, phRayCastRecord& ray);

// World box of a shape at its body's current transform.
phAABB phComputeWorldAABB(const phShape* shape);
