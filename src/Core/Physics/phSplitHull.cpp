/*
 * Cuts a convex hull by a plane into two closed half-edge hulls. phSplitHull sorts the vertices
 * into front, back and on-plane, walks the faces to collect each half's polygons in a Side, closes
 * both with the cut section as a cap face, and BuildHull turns each Side into a phHull on the
 * heap. Points are matched by exact equality, so both faces of a cut edge must produce identical
 * coordinates. Temporary arrays come from the stack allocator and go back through Scratch, the
 * inner one in BuildHull before the outer.
 */
#include "phSplitHull.h"

#include <algorithm>
#include <cmath>

#include "phHeap.h"
#include "phHull.h"
#include "phStackAllocator.h"

namespace
{
// One side's polygons: vertex positions, and per face a run of vertex indices.
struct Side
{
	phVec3* positions;
	int positionCount;
	int* indices;
	int indexCount;
	int* faceStart;
	int* faceSize;
	int faceCount;

	int AddPosition(const phVec3& p)
	{
		for (int i = 0; i < positionCount; ++i)
			if (positions[i] == p)
				return i;
		positions[positionCount] = p;
		return positionCount++;
	}

	// Opens a face in the slot at faceCount without counting it; EndFace counts it, or drops it
	// and leaves the slot for the next.
	void BeginFace()
	{
		faceStart[faceCount] = indexCount;
		faceSize[faceCount] = 0;
	}

	void AddCorner(const phVec3& p)
	{
		int index = AddPosition(p);
		int start = faceStart[faceCount];
		// Repeated corners (a vertex on the plane emitted twice) collapse.
		if (faceSize[faceCount] > 0 && indices[indexCount - 1] == index)
			return;
		if (faceSize[faceCount] > 0 && indices[start] == index)
			return;
		indices[indexCount++] = index;
		++faceSize[faceCount];
	}

	// A run of fewer than three corners, such as a face touching this side only along an edge, is
	// dropped by rewinding its indices.
	void EndFace()
	{
		if (faceSize[faceCount] >= 3)
			++faceCount;
		else
			indexCount = faceStart[faceCount];
	}
};

// Holds the stack blocks it took and frees them on every return path. Only successful takes are
// counted, since each Free pops one block.
struct Scratch
{
	phStackAllocator* stack;
	int count = 0;

	template <typename T>
	T* Take(int n)
	{
		void* p = stack->Allocate(int(sizeof(T)) * (n > 0 ? n : 1));
		if (p)
			++count;
		return static_cast<T*>(p);
	}

	~Scratch()
	{
		while (count-- > 0)
			stack->Free();
	}
};

// Half-edge hull from a side's polygons in the heap; null when it is not closed or too large.
phHull* BuildHull(const Side& side, phHeap& heap, phStackAllocator& stack)
{
	// Each corner of a face starts one half-edge, so there are as many half-edges as indices. The
	// hull stores its links as uint8_t, hence the limits below.
	int edgeCount = side.indexCount;
	if (side.positionCount >= 256 || edgeCount >= 256 || side.faceCount >= 256 || side.faceCount < 4)
		return nullptr;

	Scratch scratch{&stack};
	int* from = scratch.Take<int>(edgeCount);
	int* to = scratch.Take<int>(edgeCount);
	int* faceOf = scratch.Take<int>(edgeCount);
	int* nextOf = scratch.Take<int>(edgeCount);
	int* number = scratch.Take<int>(edgeCount);
	if (!from || !to || !faceOf || !nextOf || !number)
		return nullptr;

	for (int f = 0; f < side.faceCount; ++f)
	{
		int start = side.faceStart[f], size = side.faceSize[f];
		for (int k = 0; k < size; ++k)
		{
			int e = start + k;
			from[e] = side.indices[e];
			to[e] = side.indices[start + (k + 1) % size];
			faceOf[e] = f;
			nextOf[e] = start + (k + 1) % size;
			number[e] = -1;
		}
	}

	// Twins take the numbers 2k and 2k + 1.
	int assigned = 0;
	for (int e = 0; e < edgeCount; ++e)
	{
		if (number[e] >= 0)
			continue;
		int twin = -1;
		for (int t = 0; t < edgeCount; ++t)
			if (from[t] == to[e] && to[t] == from[e])
			{
				twin = t;
				break;
			}
		// An edge with no opposite, or whose opposite is already taken, means the surface is not
		// closed.
		if (twin < 0 || number[twin] >= 0)
			return nullptr;
		number[e] = assigned++;
		number[twin] = assigned++;
	}

	void* block = heap.Allocate(phHull::GetBlockSize(side.positionCount, edgeCount, side.faceCount));
	if (!block)
		return nullptr;
	phHull* hull = phHull::Layout(block, side.positionCount, edgeCount, side.faceCount);
	for (int i = 0; i < side.positionCount; ++i)
		hull->vertices[i] = side.positions[i];
	for (int e = 0; e < edgeCount; ++e)
	{
		phHalfEdge& h = hull->edges[number[e]];
		h.next = uint8_t(number[nextOf[e]]);
		// The two numbers of a pair differ in the lowest bit: 6 ^ 1 = 7 and 7 ^ 1 = 6.
		h.twin = uint8_t(number[e] ^ 1);
		// vert is the corner the half-edge ends at; phSplitHull finds the start through the twin.
		h.vert = uint8_t(to[e]);
		h.face = uint8_t(faceOf[e]);
	}
	for (int f = 0; f < side.faceCount; ++f)
	{
		hull->faces[f].edge = uint8_t(number[side.faceStart[f]]);
		hull->faces[f].vertexCount = uint8_t(side.faceSize[f]);
	}
	hull->ComputePlanesAndCentroid();
	return hull;
}
}

void phSplitHull(const phSplitHullInput& input, phSplitHullOutput& output)
{
	output = phSplitHullOutput();
	const phHull* hull = input.hull;
	if (!hull || !input.heap || !input.stack || hull->vertexCount == 0)
		return;
	const phHalfSpace& plane = input.plane;

	// Tolerance from the hull's extent, as wide as the rounding of a plane distance.
	float m[3] = {0, 0, 0};
	for (int i = 0; i < hull->vertexCount; ++i)
		for (int k = 0; k < 3; ++k)
			m[k] = std::max(m[k], std::fabs(hull->vertices[i][k]));
	float l = std::max(m[0], std::max(m[1], m[2]));
	float s = std::min(m[0] + m[1] + m[2], 1.7320508f * l);
	// l is the largest coordinate and s bounds the distance of a vertex from the origin. For
	// corners at +-1, l = 1, s = 1.732 and tol is about 3e-6.
	float tol = (3.0f * 1.01f * s + l) * 1.1920929e-7f * 4.0f;

	Scratch scratch{input.stack};
	int v = hull->vertexCount, e = hull->edgeCount, f = hull->faceCount;
	float* distance = scratch.Take<float>(v);
	int* sideOf = scratch.Take<int>(v);
	// Room for the worst case: on each side a convex face keeps its corners plus at most two
	// crossings, and the cap adds the on-plane vertices and one point per cut edge. A cube (v 8, e
	// 24, f 6) gets 40 positions, 76 indices and 8 faces.
	int maxPositions = v + e + 8, maxIndices = 2 * e + 2 * f + v + 8, maxFaces = f + 2;
	Side sides[2];
	for (Side& side : sides)
	{
		side.positions = scratch.Take<phVec3>(maxPositions);
		side.indices = scratch.Take<int>(maxIndices);
		side.faceStart = scratch.Take<int>(maxFaces);
		side.faceSize = scratch.Take<int>(maxFaces);
		side.positionCount = side.indexCount = side.faceCount = 0;
	}
	phVec3* cap = scratch.Take<phVec3>(maxPositions);
	float* angle = scratch.Take<float>(maxPositions);
	int* order = scratch.Take<int>(maxPositions);
	if (!distance || !sideOf || !cap || !angle || !order || !sides[0].positions || !sides[0].indices ||
	    !sides[0].faceStart || !sides[0].faceSize || !sides[1].positions || !sides[1].indices ||
	    !sides[1].faceStart || !sides[1].faceSize)
		return;

	bool anyFront = false, anyBack = false;
	for (int i = 0; i < v; ++i)
	{
		distance[i] = plane.Distance(hull->vertices[i]);
		// Vertices within tol count as on the plane and go to both halves, so no sliver is cut
		// beside them.
		sideOf[i] = distance[i] > tol ? 1 : (distance[i] < -tol ? -1 : 0);
		anyFront |= sideOf[i] > 0;
		anyBack |= sideOf[i] < 0;
	}
	if (!anyFront || !anyBack)
		return;

	int capCount = 0;
	auto addCap = [&](const phVec3& p) {
		for (int i = 0; i < capCount; ++i)
			if (cap[i] == p)
				return;
		cap[capCount++] = p;
	};
	// Crossing points computed from the lower vertex index, so both faces of an edge agree exactly.
	auto crossing = [&](int a, int b) {
		if (a > b)
			std::swap(a, b);
		const phVec3& pa = hull->vertices[a];
		const phVec3& pb = hull->vertices[b];
		// The ends lie on opposite sides, so the divisor is not zero and t falls between 0 and 1:
		// distances 1 and -3 give 0.25.
		float t = distance[a] / (distance[a] - distance[b]);
		return pa + t * (pb - pa);
	};

	for (int face = 0; face < f; ++face)
	{
		int first = hull->faces[face].edge;
		bool allOn = true;
		int edge = first;
		do
		{
			allOn &= sideOf[hull->edges[edge].vert] == 0;
			edge = hull->edges[edge].next;
		} while (edge != first);
		if (allOn)
			return; // the face lies in the plane

		sides[0].BeginFace();
		sides[1].BeginFace();
		// Walk the corners: the previous corner is where the current half-edge starts.
		int previous = hull->edges[hull->edges[first].twin].vert;
		edge = first;
		do
		{
			int current = hull->edges[edge].vert;
			int sp = sideOf[previous], sc = sideOf[current];
			// The crossing goes in before the current corner to keep the winding. A square with A,
			// B in front and C, D behind becomes two quads sharing the points on BC and DA.
			if (sp * sc < 0)
			{
				phVec3 x = crossing(previous, current);
				sides[0].AddCorner(x);
				sides[1].AddCorner(x);
				addCap(x);
			}
			if (sc >= 0)
				sides[0].AddCorner(hull->vertices[current]);
			if (sc <= 0)
				sides[1].AddCorner(hull->vertices[current]);
			if (sc == 0)
				addCap(hull->vertices[current]);
			previous = current;
			edge = hull->edges[edge].next;
		} while (edge != first);
		sides[0].EndFace();
		sides[1].EndFace();
	}
	if (capCount < 3)
		return;

	// The cap: the section's points in angular order about the plane normal.
	phVec3 center;
	for (int i = 0; i < capCount; ++i)
		center += cap[i];
	center = (1.0f / float(capCount)) * center;
	phVec3 t1, t2;
	phComputeBasis(plane.normal, t1, t2);
	for (int i = 0; i < capCount; ++i)
	{
		angle[i] = std::atan2(phDot(cap[i] - center, t2), phDot(cap[i] - center, t1));
		order[i] = i;
	}
	std::sort(order, order + capCount, [&](int a, int b) { return angle[a] < angle[b]; });
	// Seen from outside the front piece the cap faces against the normal, so it runs clockwise.
	sides[0].BeginFace();
	for (int i = capCount - 1; i >= 0; --i)
		sides[0].AddCorner(cap[order[i]]);
	sides[0].EndFace();
	// The back piece takes the opposite order, so in each piece the cap's half-edges run against
	// those of the cut faces and find their twins.
	sides[1].BeginFace();
	for (int i = 0; i < capCount; ++i)
		sides[1].AddCorner(cap[order[i]]);
	sides[1].EndFace();

	phHull* pieces[2] = {BuildHull(sides[0], *input.heap, *input.stack), BuildHull(sides[1], *input.heap, *input.stack)};
	if (!pieces[0] || !pieces[1])
	{
		input.heap->Free(pieces[0]);
		input.heap->Free(pieces[1]);
		return;
	}
	bool firstIsFront = plane.Distance(pieces[0]->centroid) > 0.0f;
	output.front = firstIsFront ? pieces[0] : pieces[1];
	output.back = firstIsFront ? pieces[1] : pieces[0];
	output.ok = true;
}
