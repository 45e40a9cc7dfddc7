#pragma once

#include "phHalfSpace.h"

class phHeap;
class phStackAllocator;
struct phHull;

struct phSplitHullInput
{
	const phHull* hull = nullptr;
	phHalfSpace plane;              // in the hull's frame
	phHeap* heap = nullptr;         // receives the pieces
	phStackAllocator* stack = nullptr; // scratch memory, given back before returning
};

struct phSplitHullOutput
{
	phHull* front = nullptr; // the piece whose centroid lies on the plane's positive side
	phHull* back = nullptr;
	bool ok = false;
};

// Cuts a hull into two closed hulls. Fails (ok false, nothing kept in the heap) when a face lies in
// the plane, the plane misses the hull, a piece would need 256 or more features, or memory runs out.
void phSplitHull(const phSplitHullInput& input, phSplitHullOutput& output);
