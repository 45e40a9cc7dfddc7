#pragma once

#include <cstdint>

#include "phHalfSpace.h"
#include "phVec3.h"

class phHeap;

// Half-edge of a hull: counter-clockwise around its face seen from outside; twins sit at 2k and 2k + 1.
struct phHalfEdge
{
	uint8_t next;  // following half-edge around the same face
	uint8_t twin;  // opposite half-edge
	uint8_t vert;  // vertex this half-edge points to
	uint8_t face;  // face on its left
};

struct phFace
{
	uint8_t edge;         // one half-edge of the face
	uint8_t vertexCount;  // number of its vertices
};

// Convex polyhedron stored as one block: this record, then vertices, half-edges, faces and planes.
struct phHull
{
	static constexpr int kMaxFeatures = 255;

	phVec3 centroid;
	int32_t vertexCount = 0;
	phVec3* vertices = nullptr;
	int32_t edgeCount = 0;
	phHalfEdge* edges = nullptr;
	int32_t faceCount = 0;
	phFace* faces = nullptr;
	phHalfSpace* planes = nullptr;

	const phVec3& GetVertex(int i) const { return vertices[i]; }
	const phHalfEdge* GetEdge(int i) const { return edges + i; }
	const phFace* GetFace(int i) const { return faces + i; }
	const phHalfSpace& GetPlane(int i) const { return planes[i]; }

	// Multiplies every vertex by scale per axis, rebuilds the face planes and the centroid.
	void Scale(const phVec3& scale);
	// Recomputes every face plane from its first three vertices and the centroid as the vertex mean.
	void ComputePlanesAndCentroid();

	// Bytes of one hull block with the given counts; every array starts 16-byte aligned.
	static int GetBlockSize(int vertexCount, int edgeCount, int faceCount);
	// Lays a hull record and its arrays out in block; counts set, contents left undefined.
	static phHull* Layout(void* block, int vertexCount, int edgeCount, int faceCount);
};

// Reads the built-in unit box (vertices at ±1) into a block of phHull::GetBlockSize(8, 24, 6) bytes.
phHull* phReadBoxHull(void* block);
// Loads the process-wide two-sided triangle hull once; later calls return at once.
void LoadTriangleHull();
// The read-only triangle hull: 3 vertices, 6 half-edges, 2 faces; vertices and planes are placeholders.
const phHull* GetTriangleHull();
