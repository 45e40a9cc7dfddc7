#pragma once

#include "phAABB.h"
#include "phCollision.h"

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
	phVec3 nearStart, nearEnd;      // a sphere's centre at the step's start and end, mesh frame
	float nearReach = 0.0f;         // a triangle within this of either centre may touch the sphere
	phCollideRoutine routine = nullptr;
	int* triangles = nullptr;       // tree leaves overlapping box, scene heap
	int triangleCount = 0;
	int triangleCapacity = 0;
	int childCount = 0;
	int children[kMaxChildren];
};
