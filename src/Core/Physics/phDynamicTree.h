#pragma once

#include <cstdint>

#include "phAABB.h"
#include "phGrowableStack.h"
#include "phRayCastInput.h"

class phRender;

// Node of the broad-phase tree; a proxy id is the index of its leaf.
struct phTreeNode
{
	phAABB aabb;            // leaf: fat box of the shape; inner node: union of its children
	int32_t parent = -1;    // parent index, -1 at the root; next free node while free
	int32_t child1 = -1;    // first child
	int32_t child2 = -1;    // second child; -1 marks a leaf
	int32_t height = -1;    // 0 leaf, -1 free
	void* userData = nullptr; // the owning shape of a leaf

	bool IsLeaf() const { return child2 == -1; }
};

// Dynamic bounding-volume tree of fattened boxes, balanced by rotations.
class phDynamicTree
{
public:
	static constexpr float kMargin = 0.5f;
	static constexpr float kDisplacementMultiplier = 2.0f;

	phDynamicTree();
	~phDynamicTree();
	phDynamicTree(const phDynamicTree&) = delete;
	phDynamicTree& operator=(const phDynamicTree&) = delete;

	// Inserts a leaf with the box grown by the margin; returns its proxy id.
	int32_t CreateProxy(const phAABB& box, void* userData);
	void DestroyProxy(int32_t proxyId);
	// False when the fat box still contains box; otherwise refits with the displacement and returns true.
	bool MoveProxy(int32_t proxyId, const phAABB& box, const phVec3& displacement);

	const phAABB& GetFatAABB(int32_t proxyId) const { return nodes[proxyId].aabb; }
	void* GetUserData(int32_t proxyId) const { return nodes[proxyId].userData; }

	// Calls callback(proxyId) -> bool for every leaf whose fat box overlaps box; false stops the walk.
	template <typename F>
	void Query(F&& callback, const phAABB& box) const;
	// Calls callback(proxyId) -> bool for every leaf whose fat box the segment touches; false stops.
	template <typename F>
	void RayCast(F&& callback, const phRayCastInput& input) const;

	void DrawTree(phRender& renderer, int32_t start) const;

	// Checks structure, boxes and heights; for tests.
	bool Validate() const;
	int GetHeight() const { return root == -1 ? 0 : nodes[root].height; }

	int32_t root = -1;
	phTreeNode* nodes = nullptr;
	int32_t nodeCount = 0;
	int32_t nodeCapacity = 0;
	int32_t freeList = -1;

private:
	int32_t AllocateNode();
	void FreeNode(int32_t node);
	void InsertLeaf(int32_t leaf);
	void RemoveLeaf(int32_t leaf);
	void WalkUp(int32_t index);
	int32_t Balance(int32_t a);
	bool ValidateNode(int32_t index, int32_t parent, int& leafCount) const;
};

template <typename F>
void phDynamicTree::Query(F&& callback, const phAABB& box) const
{
	if (root == -1)
		return;
	phGrowableStack<int32_t, 256> stack;
	stack.Push(root);
	while (!stack.IsEmpty())
	{
		int32_t index = stack.Pop();
		const phTreeNode& node = nodes[index];
		if (!phTestOverlap(node.aabb, box))
			continue;
		if (node.IsLeaf())
		{
			if (!callback(index))
				return;
		}
		else
		{
			stack.Push(node.child1);
			stack.Push(node.child2);
		}
	}
}

template <typename F>
void phDynamicTree::RayCast(F&& callback, const phRayCastInput& input) const
{
	if (root == -1)
		return;
	phVec3 p1 = input.origin;
	phVec3 p2 = input.origin + input.maxFraction * input.direction;
	phGrowableStack<int32_t, 256> stack;
	stack.Push(root);
	while (!stack.IsEmpty())
	{
		int32_t index = stack.Pop();
		if (index == -1)
			continue;
		const phTreeNode& node = nodes[index];
		if (!phTestSegmentOverlap(p1, p2, node.aabb))
			continue;
		if (node.IsLeaf())
		{
			if (!callback(index))
				return;
		}
		else
		{
			stack.Push(node.child1);
			stack.Push(node.child2);
		}
	}
}
