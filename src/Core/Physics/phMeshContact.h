#pragma once

#include "phAABB.h"
#include "phCollision.h"

class phBody;
struct phShape;

// A convex shape near a triangle mesh: keeps the nearby triangles and one child contact per triangle.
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
	phCollideRoutine routine = nullptr;
	int* triangles = nullptr;       // tree leaves overlapping box, scene heap
	int triangleCount = 0;
	int triangleCapacity = 0;
	int childCount = 0;
	int children[kMaxChildren];
};
