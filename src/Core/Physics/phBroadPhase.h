#pragma once

#include <cstdint>

#include "phDynamicTree.h"

class phContactManager;

struct phProxyPair
{
	int32_t proxyIdA; // the smaller id
	int32_t proxyIdB;
};

// Fattened boxes of all shapes and the pairs that begin to overlap.
class phBroadPhase
{
public:
	explicit phBroadPhase(phContactManager* owner);
	~phBroadPhase();
	phBroadPhase(const phBroadPhase&) = delete;
	phBroadPhase& operator=(const phBroadPhase&) = delete;

	// Inserts a proxy for a shape and marks it moved.
	int32_t AddProxy(const phAABB& box, void* shape);
	void RemoveProxy(int32_t proxyId);
	// True when the proxy left its fat box; the caller then marks it moved.
	bool MoveProxy(int32_t proxyId, const phAABB& box, const phVec3& displacement);
	void MarkMoved(int32_t proxyId);
	// Reports each distinct overlapping pair of a moved proxy to the owner's AddPair.
	void FindNewPairs();

	bool TestOverlap(int32_t proxyIdA, int32_t proxyIdB) const
	{
		return phTestOverlap(tree.GetFatAABB(proxyIdA), tree.GetFatAABB(proxyIdB));
	}

	phContactManager* owner = nullptr;
	phProxyPair* pairBuffer = nullptr;
	int32_t pairCount = 0;
	int32_t pairCapacity = 0;
	int32_t* moveBuffer = nullptr;
	int32_t moveCount = 0;
	int32_t moveCapacity = 0;
	phDynamicTree tree;
	int32_t queryProxyId = -1;
};
