#pragma once

#include <cstdint>

#include "phAABB.h"
#include "phHalfSpace.h"

class phHeap;
class phStackAllocator;

// One triangle of a mesh; the planes follow the vertices so a triangle hull can point into them.
struct phMeshTriangle
{
	phVec3 vertices[3];
	phHalfSpace front;
	phHalfSpace back;

	// Collinear corners: the planes have a zero normal and the triangle takes part in nothing.
	bool IsDegenerate() const { return front.normal.LengthSquared() == 0.0f; }
};

// Node of the static triangle tree: child1 -1 marks a leaf whose child2 is its triangle index.
struct phMeshNode
{
	phAABB aabb;
	int32_t child1 = -1;
	int32_t child2 = -1;
};

struct phMeshTree
{
	phMeshNode* nodes = nullptr;
	int32_t nodeCount = 0;
};

// Triangle soup with two-sided planes and a bounding tree, built once in the scene heap.
struct phMeshData
{
	phMeshTriangle* triangles = nullptr;
	int32_t triangleCount = 0;
	phMeshTree tree;

	// Appends to outLeaves the index of every leaf whose box overlaps box (mesh frame); touching counts.
	// outLeaves must have room for tree.nodeCount entries.
	void Query(const phAABB& box, int32_t* outLeaves, int32_t& inOutCount) const;
	// The same walk into a buffer of capacity entries; false, with the buffer full, when more
	// leaves overlap than it holds.
	bool Query(const phAABB& box, int32_t* outLeaves, int32_t capacity, int32_t& inOutCount) const;

	// Builds mesh data from indexed vertices; refuses (null) fewer than 3 indices, indices outside
	// [0, vertexCount) and a full heap. Free it with phFreeMeshData.
	static phMeshData* Create(phHeap& heap, phStackAllocator& stack, const phVec3* vertices, int vertexCount,
	                          const int32_t* indices, int indexCount);
};

// Returns both blocks of a mesh to the heap; null is ignored.
void phFreeMeshData(phHeap& heap, phMeshData* mesh);
