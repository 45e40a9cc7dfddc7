#pragma once

#include "phDynamicTree.h"
#include "phQueryCallback.h"
#include "phRayCastRecord.h"
#include "phShapeCast.h"

// Between the tree's ray walk and a query callback: runs the exact test of each offered shape.
struct phRayCastDispatcher
{
	phQueryCallback* callback = nullptr;
	const phDynamicTree* tree = nullptr;
	phRayCastRecord* ray = nullptr;

	// True to go on; a hit shape is passed to the callback with the record holding its hit.
	bool ReportProxy(int proxyId)
	{
		phShape* shape = static_cast<phShape*>(tree->GetUserData(proxyId));
		if (!phRayCastShape(shape, *ray))
			return true;
		return callback->Report(shape);
	}
	bool operator()(int proxyId) { return ReportProxy(proxyId); }
};
