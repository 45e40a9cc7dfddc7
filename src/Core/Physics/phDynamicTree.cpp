/*
 * Keeps boxes in a height-balanced binary tree whose leaves are the proxies and whose inner nodes
 * hold the union of their two children. Nodes live in one growing array and refer to each other by
 * index, with unused ones chained in a free list. Inserting or removing a leaf changes the links
 * near it, then WalkUp climbs to the root, rotating and refreshing heights and boxes. Proxy boxes
 * are enlarged, so small movements leave the tree alone.
 */
#include "phDynamicTree.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "phRender.h"

phDynamicTree::phDynamicTree()
{
	nodeCapacity = 64;
	nodes = static_cast<phTreeNode*>(std::malloc(sizeof(phTreeNode) * size_t(nodeCapacity)));
	for (int32_t i = 0; i < nodeCapacity; ++i)
	{
		nodes[i] = phTreeNode();
		// In an unused node parent is the index of the next free one, and height -1 marks it as
		// unused.
		nodes[i].parent = i + 1 < nodeCapacity ? i + 1 : -1;
		nodes[i].height = -1;
	}
	freeList = 0;
}

phDynamicTree::~phDynamicTree() { std::free(nodes); }

// When the list is empty the array doubles, for example from 64 to 128 nodes with 64 as the next
// free index. realloc may move the array, so pointers and references to nodes taken before this
// call must not be used after it; indices stay valid. The box is left for the caller to set.
int32_t phDynamicTree::AllocateNode()
{
	if (freeList == -1)
	{
		int32_t newCapacity = nodeCapacity * 2;
		phTreeNode* grown = static_cast<phTreeNode*>(std::realloc(nodes, sizeof(phTreeNode) * size_t(newCapacity)));
		if (!grown)
			std::abort();
		nodes = grown;
		for (int32_t i = nodeCapacity; i < newCapacity; ++i)
		{
			nodes[i] = phTreeNode();
			nodes[i].parent = i + 1 < newCapacity ? i + 1 : -1;
			nodes[i].height = -1;
		}
		freeList = nodeCapacity;
		nodeCapacity = newCapacity;
	}
	int32_t index = freeList;
	freeList = nodes[index].parent;
	phTreeNode& node = nodes[index];
	node.parent = -1;
	node.child1 = -1;
	node.child2 = -1;
	node.height = 0;
	node.userData = nullptr;
	++nodeCount;
	return index;
}

void phDynamicTree::FreeNode(int32_t index)
{
	nodes[index].parent = freeList;
	nodes[index].height = -1;
	nodes[index].userData = nullptr;
	freeList = index;
	--nodeCount;
}

// The returned index stays valid until DestroyProxy, since growth, rotation and MoveProxy change
// links but never a leaf's index.
int32_t phDynamicTree::CreateProxy(const phAABB& box, void* userData)
{
	int32_t proxyId = AllocateNode();
	phTreeNode& node = nodes[proxyId];
	node.aabb = box;
	node.aabb.Grow(kMargin);
	node.userData = userData;
	node.height = 0;
	InsertLeaf(proxyId);
	return proxyId;
}

void phDynamicTree::DestroyProxy(int32_t proxyId)
{
	// Unlinked first, because FreeNode overwrites the parent index that RemoveLeaf reads.
	RemoveLeaf(proxyId);
	FreeNode(proxyId);
}

// Returns false, with the tree untouched, while the enlarged box still contains the new one; true
// means the leaf was reinserted.
bool phDynamicTree::MoveProxy(int32_t proxyId, const phAABB& box, const phVec3& displacement)
{
	if (nodes[proxyId].aabb.Contains(box))
		return false;
	RemoveLeaf(proxyId);
	phAABB fat = box;
	fat.Grow(kMargin);
	phVec3 d = kDisplacementMultiplier * displacement;
	for (int k = 0; k < 3; ++k)
	{
		// Stretches just the side the body moves towards: d.x = -0.5 lowers lower.x by 0.5 and
		// leaves upper.x as it is.
		if (d[k] < 0.0f)
			fat.lower[k] += d[k];
		else
			fat.upper[k] += d[k];
	}
	nodes[proxyId].aabb = fat;
	InsertLeaf(proxyId);
	return true;
}

void phDynamicTree::InsertLeaf(int32_t leaf)
{
	if (root == -1)
	{
		root = leaf;
		nodes[root].parent = -1;
		return;
	}

	// A copy, since AllocateNode below may move the nodes.
	phAABB leafBox = nodes[leaf].aabb;
	int32_t index = root;
	while (!nodes[index].IsLeaf())
	{
		int32_t child1 = nodes[index].child1;
		int32_t child2 = nodes[index].child2;
		float area = nodes[index].aabb.GetArea();
		float combinedArea = phCombine(nodes[index].aabb, leafBox).GetArea();
		// cost is the price of pairing the leaf with this node, inheritance the growth passed on
		// by going deeper. With area 10 and combined area 12 they are 24 and 4; a leaf child whose
		// union with the new box has area 8 costs 8 + 4 = 12, so the descent goes on. An inner
		// child is charged for its growth alone, as its area is already in the tree.
		float cost = 2.0f * combinedArea;
		float inheritance = 2.0f * (combinedArea - area);

		float cost1 = phCombine(leafBox, nodes[child1].aabb).GetArea() + inheritance;
		if (!nodes[child1].IsLeaf())
			cost1 -= nodes[child1].aabb.GetArea();
		float cost2 = phCombine(leafBox, nodes[child2].aabb).GetArea() + inheritance;
		if (!nodes[child2].IsLeaf())
			cost2 -= nodes[child2].aabb.GetArea();

		if (cost < cost1 && cost < cost2)
			break;
		index = cost1 < cost2 ? child1 : child2;
	}

	int32_t sibling = index;
	int32_t oldParent = nodes[sibling].parent;
	int32_t newParent = AllocateNode();
	nodes[newParent].parent = oldParent;
	nodes[newParent].userData = nullptr;
	nodes[newParent].aabb = phCombine(leafBox, nodes[sibling].aabb);
	nodes[newParent].height = nodes[sibling].height + 1;
	nodes[newParent].child1 = sibling;
	nodes[newParent].child2 = leaf;
	nodes[sibling].parent = newParent;
	nodes[leaf].parent = newParent;
	if (oldParent != -1)
	{
		if (nodes[oldParent].child1 == sibling)
			nodes[oldParent].child1 = newParent;
		else
			nodes[oldParent].child2 = newParent;
	}
	else
	{
		root = newParent;
	}
	WalkUp(newParent);
}

// The leaf's parent node goes too, and the sibling takes its place. The leaf keeps a stale parent
// index, so the caller must reinsert or free it.
void phDynamicTree::RemoveLeaf(int32_t leaf)
{
	if (leaf == root)
	{
		root = -1;
		return;
	}
	int32_t parent = nodes[leaf].parent;
	int32_t grandParent = nodes[parent].parent;
	int32_t sibling = nodes[parent].child1 == leaf ? nodes[parent].child2 : nodes[parent].child1;
	if (grandParent != -1)
	{
		if (nodes[grandParent].child1 == parent)
			nodes[grandParent].child1 = sibling;
		else
			nodes[grandParent].child2 = sibling;
		nodes[sibling].parent = grandParent;
		FreeNode(parent);
		WalkUp(grandParent);
	}
	else
	{
		// The sibling's subtree is unchanged and nothing lies above it, so no walk is needed.
		root = sibling;
		nodes[sibling].parent = -1;
		FreeNode(parent);
	}
}

// Works from the bottom up because Balance and the new height depend on children that are already
// up to date. Balance may put another node on top, so the climb continues from the index it
// returns.
void phDynamicTree::WalkUp(int32_t index)
{
	while (index != -1)
	{
		index = Balance(index);
		int32_t child1 = nodes[index].child1;
		int32_t child2 = nodes[index].child2;
		int32_t h1 = nodes[child1].height, h2 = nodes[child2].height;
		nodes[index].height = 1 + (h1 > h2 ? h1 : h2);
		nodes[index].aabb = phCombine(nodes[child1].aabb, nodes[child2].aabb);
		index = nodes[index].parent;
	}
}

// Rotates the taller child above iA when the heights differ by more than 1, and returns the index
// now on top. With B of height 0 and C of height 2 whose children F and G have heights 1 and 0, C
// keeps F and A takes G: A gets height 1 and C height 2, where A would have had 3.
int32_t phDynamicTree::Balance(int32_t iA)
{
	phTreeNode* A = nodes + iA;
	if (A->IsLeaf() || A->height == 1)
		return iA;

	int32_t iB = A->child1;
	int32_t iC = A->child2;
	phTreeNode* B = nodes + iB;
	phTreeNode* C = nodes + iC;
	int32_t balance = C->height - B->height;

	auto replaceInParent = [this](int32_t oldChild, int32_t newChild, int32_t parent) {
		if (parent != -1)
		{
			if (nodes[parent].child1 == oldChild)
				nodes[parent].child1 = newChild;
			else
				nodes[parent].child2 = newChild;
		}
		else
		{
			root = newChild;
		}
	};
	auto maxHeight = [](int32_t a, int32_t b) { return a > b ? a : b; };

	if (balance > 1)
	{
		int32_t iF = C->child1;
		int32_t iG = C->child2;
		phTreeNode* F = nodes + iF;
		phTreeNode* G = nodes + iG;
		C->child1 = iA;
		// C takes over A's parent before that link is overwritten on the next line.
		C->parent = A->parent;
		A->parent = iC;
		replaceInParent(iA, iC, C->parent);
		if (G->height < F->height)
		{
			C->child2 = iF;
			A->child2 = iG;
			G->parent = iA;
		}
		else
		{
			C->child2 = iG;
			A->child2 = iF;
			F->parent = iA;
		}
		// A is now below C, so its box and height must be refreshed first.
		A->aabb = phCombine(nodes[A->child1].aabb, nodes[A->child2].aabb);
		C->aabb = phCombine(A->aabb, nodes[C->child2].aabb);
		A->height = 1 + maxHeight(nodes[A->child1].height, nodes[A->child2].height);
		C->height = 1 + maxHeight(A->height, nodes[C->child2].height);
		return iC;
	}
	// The mirror image: B rises, keeps its taller child, and passes the other to A in the slot B
	// has left.
	if (balance < -1)
	{
		int32_t iD = B->child1;
		int32_t iE = B->child2;
		phTreeNode* D = nodes + iD;
		phTreeNode* E = nodes + iE;
		B->child2 = iA;
		B->parent = A->parent;
		A->parent = iB;
		replaceInParent(iA, iB, B->parent);
		if (E->height < D->height)
		{
			B->child1 = iD;
			A->child1 = iE;
			E->parent = iA;
		}
		else
		{
			B->child1 = iE;
			A->child1 = iD;
			D->parent = iA;
		}
		A->aabb = phCombine(nodes[A->child1].aabb, nodes[A->child2].aabb);
		B->aabb = phCombine(A->aabb, nodes[B->child1].aabb);
		A->height = 1 + maxHeight(nodes[A->child1].height, nodes[A->child2].height);
		B->height = 1 + maxHeight(A->height, nodes[B->child1].height);
		return iB;
	}
	return iA;
}

// Draws the subtree under start, which may be any node in use.
void phDynamicTree::DrawTree(phRender& renderer, int32_t start) const
{
	if (start == -1)
		return;
	phGrowableStack<int32_t, 256> stack;
	stack.Push(start);
	while (!stack.IsEmpty())
	{
		int32_t index = stack.Pop();
		const phTreeNode& node = nodes[index];
		const phVec3& l = node.aabb.lower;
		const phVec3& u = node.aabb.upper;
		// Bottom and top faces as closed strips, then the four joining edges.
		for (float y : {l.y, u.y})
		{
			renderer.SetPenPosition(l.x, y, l.z);
			renderer.LineTo(u.x, y, l.z);
			renderer.LineTo(u.x, y, u.z);
			renderer.LineTo(l.x, y, u.z);
			renderer.LineTo(l.x, y, l.z);
		}
		renderer.SetPenPosition(l.x, l.y, l.z);
		renderer.LineTo(l.x, u.y, l.z);
		renderer.SetPenPosition(u.x, l.y, l.z);
		renderer.LineTo(u.x, u.y, l.z);
		renderer.SetPenPosition(u.x, l.y, u.z);
		renderer.LineTo(u.x, u.y, u.z);
		renderer.SetPenPosition(l.x, l.y, u.z);
		renderer.LineTo(l.x, u.y, u.z);
		if (!node.IsLeaf())
		{
			// Second child pushed first so the first child's subtree is drawn first.
			stack.Push(node.child2);
			stack.Push(node.child1);
		}
	}
}

bool phDynamicTree::ValidateNode(int32_t index, int32_t parent, int& leafCount) const
{
	const phTreeNode& node = nodes[index];
	if (node.parent != parent)
		return false;
	if (node.IsLeaf())
	{
		++leafCount;
		return node.height == 0 && node.child1 == -1;
	}
	int32_t c1 = node.child1, c2 = node.child2;
	// Checked before the children are read, so a broken link fails the test instead of reading
	// outside the array.
	if (c1 < 0 || c1 >= nodeCapacity || c2 < 0 || c2 >= nodeCapacity)
		return false;
	int32_t h1 = nodes[c1].height, h2 = nodes[c2].height;
	if (node.height != 1 + (h1 > h2 ? h1 : h2))
		return false;
	phAABB box = phCombine(nodes[c1].aabb, nodes[c2].aabb);
	// Exact equality holds because WalkUp stores the same union of the same two boxes.
	if (!(box.lower == node.aabb.lower) || !(box.upper == node.aabb.upper))
		return false;
	return ValidateNode(c1, index, leafCount) && ValidateNode(c2, index, leafCount);
}

bool phDynamicTree::Validate() const
{
	int freeCount = 0;
	for (int32_t i = freeList; i != -1; i = nodes[i].parent)
	{
		// The count also stops the walk if the free list runs in a circle.
		if (nodes[i].height != -1 || ++freeCount > nodeCapacity)
			return false;
	}
	if (freeCount + nodeCount != nodeCapacity)
		return false;
	if (root == -1)
		return nodeCount == 0;
	int leafCount = 0;
	if (!ValidateNode(root, -1, leafCount))
		return false;
	// A binary tree with n leaves has 2n - 1 nodes, 5 for 3 leaves, so a node in use but not
	// reachable from the root shows up here.
	return 2 * leafCount - 1 == nodeCount;
}
