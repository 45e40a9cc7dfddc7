/*
 * Keeps one fat box per shape in a dynamic tree and turns box movement into candidate contact
 * pairs. New proxies, and those the caller passes to MarkMoved after MoveProxy returns true, wait
 * in the move buffer until FindNewPairs queries the tree with their fat boxes. The hits are
 * gathered, sorted and handed to the owner once per distinct pair.
 */
#include "phBroadPhase.h"

#include <algorithm>
#include <cstdlib>

#include "phContactManager.h"
#include "phGrowArray.h"
#include "phShape.h"

phBroadPhase::phBroadPhase(phContactManager* inOwner) : owner(inOwner)
{
	pairCapacity = 64;
	pairBuffer = static_cast<phProxyPair*>(std::malloc(sizeof(phProxyPair) * size_t(pairCapacity)));
	moveCapacity = 64;
	moveBuffer = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(moveCapacity)));
}

phBroadPhase::~phBroadPhase()
{
	std::free(pairBuffer);
	std::free(moveBuffer);
}

int32_t phBroadPhase::AddProxy(const phAABB& box, void* shape)
{
	int32_t proxyId = tree.CreateProxy(box, shape);
	MarkMoved(proxyId);
	return proxyId;
}

void phBroadPhase::RemoveProxy(int32_t proxyId)
{
	// The walk goes on after a hit, since MarkMoved may have stored an id twice. FindNewPairs
	// skips -1, so a destroyed proxy's box is not looked up.
	for (int32_t i = 0; i < moveCount; ++i)
		if (moveBuffer[i] == proxyId)
			moveBuffer[i] = -1;
	tree.DestroyProxy(proxyId);
}

bool phBroadPhase::MoveProxy(int32_t proxyId, const phAABB& box, const phVec3& displacement)
{
	return tree.MoveProxy(proxyId, box, displacement);
}

void phBroadPhase::MarkMoved(int32_t proxyId)
{
	if (moveCount == moveCapacity && !phGrowArray(moveBuffer, moveCapacity))
		return;
	moveBuffer[moveCount++] = proxyId;
}

void phBroadPhase::FindNewPairs()
{
	pairCount = 0;
	for (int32_t i = 0; i < moveCount; ++i)
	{
		queryProxyId = moveBuffer[i];
		if (queryProxyId == -1)
			continue;
		tree.Query(
			[this](int32_t proxyId) {
				if (proxyId == queryProxyId)
					return true;
				if (pairCount == pairCapacity && !phGrowArray(pairBuffer, pairCapacity))
					return false;
				// Two moved proxies find each other; with the smaller id first, 3,7 and 7,3 become
				// equal entries, which the sort brings side by side.
				pairBuffer[pairCount].proxyIdA = std::min(proxyId, queryProxyId);
				pairBuffer[pairCount].proxyIdB = std::max(proxyId, queryProxyId);
				++pairCount;
				return true;
			},
			tree.GetFatAABB(queryProxyId));
	}
	moveCount = 0;

	std::sort(pairBuffer, pairBuffer + pairCount, [](const phProxyPair& a, const phProxyPair& b) {
		return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
	});

	int32_t i = 0;
	while (i < pairCount)
	{
		const phProxyPair& pair = pairBuffer[i];
		if (owner)
			owner->AddPair(static_cast<phShape*>(tree.GetUserData(pair.proxyIdA)),
			               static_cast<phShape*>(tree.GetUserData(pair.proxyIdB)));
		++i;
		while (i < pairCount && pairBuffer[i].proxyIdA == pair.proxyIdA && pairBuffer[i].proxyIdB == pair.proxyIdB)
			++i;
	}
}
