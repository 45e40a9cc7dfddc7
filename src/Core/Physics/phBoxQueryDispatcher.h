#pragma once

#include "phDynamicTree.h"
#include "phQueryCallback.h"
#include "phShapeCast.h"

// Between the tree's box walk and a query callback: passes on shapes whose exact world box overlaps.
struct phBoxQueryDispatcher
{
	phQueryCallback* callback = nullptr;
	const phDynamicTree* tree = nullptr;
	phAABB box;

	bool ReportProxy(int proxyId)
	{
		phShape* shape = static_cast<phShape*>(tree->GetUserData(proxyId));
		if (!phTestOverlap(phComputeWorldAABB(shape), box))
			return true;
		return callback->Report(shape);
	}
	bool operator()(int proxyId) { return ReportProxy(proxyId); }
};
