/*
 * Builds a triangle mesh with a box tree over it, and finds the leaves that overlap a box.
 * Creation checks the indices, takes two heap blocks and a scratch array, copies the corners into
 * triangles, then splits them top down into the tree. The header and triangles share one block and
 * the nodes fill the other, so freeing a mesh returns two blocks. Queries start at node 0, the
 * root.
 */
#include "phMeshData.h"

#include <new>

#include "phGrowableStack.h"
#include "phHeap.h"
#include "phHull.h"
#include "phStackAllocator.h"

namespace
{
struct BuildTask
{
	int32_t first;
	int32_t count;
	int32_t node;
};

// The front normal follows the corner order by the right-hand rule: (0,0,0), (1,0,0), (0,1,0) give
// (0,0,1). The back plane is the same plane facing the other way.
void SetPlanes(phMeshTriangle& t)
{
	// Collinear corners keep a zero normal; contacts and casts skip such triangles.
	phVec3 n = phCross(t.vertices[1] - t.vertices[0], t.vertices[2] - t.vertices[0]);
	n.Normalize();
	t.front.normal = n;
	t.front.distance = phDot(n, t.vertices[0]);
	t.back.normal = -n;
	t.back.distance = -t.front.distance;
}

phVec3 Centroid(const phMeshTriangle& t) { return 0.33333334f * (t.vertices[0] + t.vertices[1] + t.vertices[2]); }

// Each task owns a run of indices, which is reordered in place, and the node that bounds it.
// Children are taken in pairs, so n triangles fill exactly 2n - 1 nodes: three triangles use node
// 0, then 1 and 2, then 3 and 4. At least one triangle is needed.
void BuildTree(phMeshData& mesh, int32_t* indices)
{
	for (int32_t i = 0; i < mesh.triangleCount; ++i)
		indices[i] = i;
	phGrowableStack<BuildTask, 256> tasks;
	tasks.Push({0, mesh.triangleCount, 0});
	int32_t nextNode = 1;
	while (!tasks.IsEmpty())
	{
		BuildTask task = tasks.Pop();
		phMeshNode& node = mesh.tree.nodes[task.node];
		// Starts inside out, so the first corner sets both bounds.
		node.aabb.lower.Set(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
		node.aabb.upper.Set(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
		for (int32_t i = 0; i < task.count; ++i)
		{
			const phMeshTriangle& t = mesh.triangles[indices[task.first + i]];
			for (const phVec3& v : t.vertices)
			{
				node.aabb.lower = phMin(node.aabb.lower, v);
				node.aabb.upper = phMax(node.aabb.upper, v);
			}
		}
		if (task.count == 1)
		{
			node.child1 = -1;
			node.child2 = indices[task.first];
			continue;
		}

		phVec3 h = 0.5f * (node.aabb.upper - node.aabb.lower);
		int axis = h.x > h.y ? (h.x > h.z ? 0 : 2) : (h.y > h.z ? 1 : 2);
		float split = (node.aabb.lower[axis] + node.aabb.upper[axis]) * 0.5f;

		int32_t front = task.first, back = task.first + task.count;
		// Indices before front have centroids at or below the split, those from back on lie above
		// it. After a swap front stays put, because the index just brought in is still untested.
		while (front < back)
		{
			if (Centroid(mesh.triangles[indices[front]])[axis] > split)
			{
				--back;
				int32_t swap = indices[front];
				indices[front] = indices[back];
				indices[back] = swap;
			}
			else
			{
				++front;
			}
		}
		int32_t firstCount = front - task.first;
		// When the centroids all fall on one side, the run is halved by count instead, or a child
		// would be empty and the splitting might never end. Five triangles with one shared
		// centroid become 2 and 3.
		if (firstCount == 0 || firstCount == task.count)
			firstCount = task.count / 2;

		node.child1 = nextNode;
		node.child2 = nextNode + 1;
		nextNode += 2;
		tasks.Push({task.first, firstCount, node.child1});
		tasks.Push({task.first + firstCount, task.count - firstCount, node.child2});
	}
}
}

phMeshData* phMeshData::Create(phHeap& heap, phStackAllocator& stack, const phVec3* vertices, int vertexCount,
                               const int32_t* indices, int indexCount)
{
	LoadTriangleHull();
	if (!vertices || !indices || indexCount < 3)
		return nullptr;
	// Leftover indices are ignored: 7 indices make 2 triangles.
	int32_t triangleCount = indexCount / 3;
	for (int32_t i = 0; i < triangleCount * 3; ++i)
		if (indices[i] < 0 || indices[i] >= vertexCount)
			return nullptr;
	// Sizes are computed in 64 bits and checked, since they are passed to the heap as int.
	int64_t bytes = int64_t(sizeof(phMeshData)) + int64_t(sizeof(phMeshTriangle)) * triangleCount;
	int64_t nodeBytes = int64_t(sizeof(phMeshNode)) * (2 * int64_t(triangleCount) - 1);
	if (bytes > 0x7fffffff || nodeBytes > 0x7fffffff)
		return nullptr;

	void* block = heap.Allocate(int(bytes));
	if (!block)
		return nullptr;
	void* nodeBlock = heap.Allocate(int(nodeBytes));
	if (!nodeBlock)
	{
		heap.Free(block);
		return nullptr;
	}
	int32_t* scratch = static_cast<int32_t*>(stack.Allocate(int(sizeof(int32_t)) * triangleCount));
	if (!scratch)
	{
		heap.Free(nodeBlock);
		heap.Free(block);
		return nullptr;
	}

	phMeshData* mesh = new (block) phMeshData();
	// The triangles begin directly behind the header, in the space added to its block above.
	mesh->triangles = reinterpret_cast<phMeshTriangle*>(mesh + 1);
	mesh->triangleCount = triangleCount;
	for (int32_t i = 0; i < triangleCount; ++i)
	{
		phMeshTriangle& t = mesh->triangles[i];
		for (int k = 0; k < 3; ++k)
			t.vertices[k] = vertices[indices[3 * i + k]];
		SetPlanes(t);
	}
	mesh->tree.nodeCount = 2 * triangleCount - 1;
	mesh->tree.nodes = new (nodeBlock) phMeshNode[size_t(mesh->tree.nodeCount)];
	BuildTree(*mesh, scratch);
	stack.Free();
	return mesh;
}

bool phMeshData::Query(const phAABB& box, int32_t* outLeaves, int32_t capacity, int32_t& inOutCount) const
{
	if (tree.nodeCount <= 0)
		return true;
	phGrowableStack<int32_t, 256> stack;
	stack.Push(0);
	while (!stack.IsEmpty())
	{
		int32_t index = stack.Pop();
		const phMeshNode& node = tree.nodes[index];
		if (!phTestOverlap(node.aabb, box))
			continue;
		if (node.child1 == -1)
		{
			// Tested only when another leaf is found, so exactly capacity overlaps still return
			// true.
			if (inOutCount >= capacity)
				return false;
			// This is a node index; the triangle index is that node's child2.
			outLeaves[inOutCount++] = index;
		}
		else
		{
			stack.Push(node.child1);
			stack.Push(node.child2);
		}
	}
	return true;
}

void phMeshData::Query(const phAABB& box, int32_t* outLeaves, int32_t& inOutCount) const
{
	// The caller's buffer has room for every node, so the walk never stops early.
	Query(box, outLeaves, INT32_MAX, inOutCount);
}

void phFreeMeshData(phHeap& heap, phMeshData* mesh)
{
	if (!mesh)
		return;
	// The node pointer lives in the mesh block, so the nodes go first.
	heap.Free(mesh->tree.nodes);
	heap.Free(mesh);
}
