#pragma once

#include "phAABB.h"
#include "phCollision.h"

#include <cstdint>

class phBody;
struct phShape;

// A convex shape near a triangle mesh: keeps the nearby triangles, and a child contact for each of
// them that comes within reach of the shape itself.
struct phMeshContact
{
	static constexpr int kMaxChildren = 64;

	phMeshContact* next = nullptr;
	phMeshContact* prev = nullptr;
	phShape* shapeA = nullptr;
	phBody* bodyA = nullptr;
	phShape* meshShape = nullptr;
	phBody* bodyB = nullptr;
	phAABB box;                     // convex shape's box in the mesh frame, grown
	phAABB near;                    // the shape's own box over the step, mesh frame, plus both radii
	phVec3 nearMid;                 // midpoint of a sphere centre's path over the step, mesh frame
	float nearReach = 0.0f;         // a triangle within this of the path's midpoint may touch the sphere
	// The refresh's findings on a worker: candidates among the first 64 of triangles that are
	// near and have no child in children; requery when box must be queried again (or past 64).
	uint64_t newNear = 0;
	bool requery = false;
	int denseIndex = -1;            // place in the manager's array of mesh contacts
	uint64_t serial = 0;            // creation order: the list runs from the highest down
	phCollideRoutine routine = nullptr;
	int* triangles = nullptr;       // tree leaves overlapping box, scene heap
	int triangleCount = 0;
	int triangleCapacity = 0;
	int childCount = 0;
	int children[kMaxChildren];
};
