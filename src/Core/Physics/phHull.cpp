/*
 * Builds convex hulls from two half-edge tables embedded as text and derives their planes and
 * centroid. For the box, Layout carves the caller's block into arrays, ReadHullText fills them,
 * and ComputePlanesAndCentroid runs last because it follows the finished edge loops. The triangle
 * skips Layout: it lives in static arrays, filled once on first demand and shared by all callers.
 */
#include "phHull.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
// Adding 15 and clearing the low four bits rounds up to a multiple of 16: 17 becomes 32, while 16
// stays 16.
int Align16(int bytes) { return (bytes + 15) & ~15; }

// Row i describes half-edge i. Row 0 reads next 6, twin 1, face 0, vertex 3; following next gives
// the loop 0, 6, 4, 2 around face 0.
const char* const kBoxText =
	"// Vertex Format: x, y, z\r\n"
	"Vertex Count = 8\r\n"
	"-1.0, 1.0, -1.0\r\n"
	"1.0, 1.0, -1.0\r\n"
	"1.0, 1.0, 1.0\r\n"
	"-1.0, 1.0, 1.0\r\n"
	"-1.0, -1.0, -1.0\r\n"
	"1.0, -1.0, -1.0\r\n"
	"1.0, -1.0, 1.0\r\n"
	"-1.0, -1.0, 1.0\r\n"
	"\r\n"
	"// Edge Format: next, twin, face, vert\r\n"
	"Edge Count = 24\r\n"
	"6, 1, 0, 3\r\n"
	"10, 0, 1, 0\r\n"
	"0, 3, 0, 0\r\n"
	"15, 2, 4, 1\r\n"
	"2, 5, 0, 1\r\n"
	"12, 4, 2, 2\r\n"
	"4, 7, 0, 2\r\n"
	"9, 6, 3, 3\r\n"
	"1, 9, 1, 3\r\n"
	"20, 8, 3, 7\r\n"
	"16, 11, 1, 4\r\n"
	"3, 10, 4, 0\r\n"
	"18, 13, 2, 6\r\n"
	"7, 12, 3, 2\r\n"
	"5, 15, 2, 1\r\n"
	"22, 14, 4, 5\r\n"
	"8, 17, 1, 7\r\n"
	"23, 16, 5, 4\r\n"
	"14, 19, 2, 5\r\n"
	"21, 18, 5, 6\r\n"
	"13, 21, 3, 6\r\n"
	"17, 20, 5, 7\r\n"
	"11, 23, 4, 4\r\n"
	"19, 22, 5, 5\r\n"
	"\r\n"
	"// Edge Format: edge, vertexCount\r\n"
	"Face Count = 6\r\n"
	"0, 4\r\n"
	"1, 4\r\n"
	"5, 4\r\n"
	"7, 4\r\n"
	"3, 4\r\n"
	"23, 4\r\n";

// Face 0 visits vertices 0, 1, 2 and face 1 visits 2, 1, 0, so the two faces look opposite ways.
const char* const kTriangleText =
	"// Vertex Format: x, y, z\r\n"
	"Vertex Count = 3\r\n"
	"1.0, 0.0, 1.0\r\n"
	"-1.0, 0.0, 1.0\r\n"
	"0.0, 0.0, -1.0\r\n"
	"\r\n"
	"// Edge Format: next, twin, face, vert\r\n"
	"Edge Count = 6\r\n"
	"2, 1, 0, 0\r\n"
	"5, 0, 1, 2\r\n"
	"4, 3, 0, 1\r\n"
	"1, 2, 1, 0\r\n"
	"0, 5, 0, 2\r\n"
	"3, 4, 1, 1\r\n"
	"\r\n"
	"// Edge Format: edge, vertexCount\r\n"
	"Face Count = 2\r\n"
	"0, 3\r\n"
	"1, 3\r\n";

// Reads the built-in hull texts: each read consumes what its format matched.
class HullTextReader
{
public:
	explicit HullTextReader(const char* inText) : text(inText) {}

	int ReadCount()
	{
		// The scan skips everything up to the next '=', comment lines included, so a comment in
		// the text must not contain that sign. If nothing matches, used stays 0 and the position
		// does not move.
		int value = 0, used = 0;
		std::sscanf(text + position, "%*[^=]=%d%n", &value, &used);
		position += used;
		return value;
	}

	void ReadVertex(phVec3& out)
	{
		// %f skips leading white space, which consumes the line break left by the previous read.
		int used = 0;
		std::sscanf(text + position, "%f, %f, %f%n", &out.x, &out.y, &out.z, &used);
		position += used;
	}

	void ReadInts4(int& a, int& b, int& c, int& d)
	{
		int used = 0;
		std::sscanf(text + position, "%d, %d, %d, %d%n", &a, &b, &c, &d, &used);
		position += used;
	}

	void ReadInts2(int& a, int& b)
	{
		int used = 0;
		std::sscanf(text + position, "%d, %d%n", &a, &b, &used);
		position += used;
	}

private:
	const char* text;
	int position = 0;
};

// Fills counts, vertices, half-edges and faces of a laid-out hull from a text.
void ReadHullText(const char* text, phHull& hull, phVec3* vertices, phHalfEdge* edges, phFace* faces)
{
	HullTextReader reader(text);
	hull.vertexCount = reader.ReadCount();
	for (int i = 0; i < hull.vertexCount; ++i)
		reader.ReadVertex(vertices[i]);
	hull.edgeCount = reader.ReadCount();
	for (int i = 0; i < hull.edgeCount; ++i)
	{
		int next, twin, face, vert;
		reader.ReadInts4(next, twin, face, vert);
		// The text lists face before vert but phHalfEdge stores vert before face, hence the
		// swapped order.
		edges[i] = {uint8_t(next), uint8_t(twin), uint8_t(vert), uint8_t(face)};
	}
	hull.faceCount = reader.ReadCount();
	for (int i = 0; i < hull.faceCount; ++i)
	{
		int edge, count;
		reader.ReadInts2(edge, count);
		faces[i] = {uint8_t(edge), uint8_t(count)};
	}
}

phHull gTriangleHull;
// These sizes must match the counts in kTriangleText, since ReadHullText writes as many entries as
// the text announces.
phVec3 gTriangleVertices[3];
phHalfEdge gTriangleEdges[6];
phFace gTriangleFaces[2];
std::once_flag gTriangleOnce;
}

// Must add up the same parts as Layout. For the box the arrays take 96 + 96 + 16 + 96 = 304 bytes
// after the record.
int phHull::GetBlockSize(int vertexCount, int edgeCount, int faceCount)
{
	return Align16(int(sizeof(phHull))) + Align16(12 * vertexCount) + Align16(4 * edgeCount) + Align16(2 * faceCount) +
	       16 * faceCount;
}

// Offsets are multiples of 16, so the arrays are 16-byte aligned only if block is too.
phHull* phHull::Layout(void* block, int vertexCount, int edgeCount, int faceCount)
{
	char* base = static_cast<char*>(block);
	phHull* hull = new (block) phHull();
	int offset = Align16(int(sizeof(phHull)));
	hull->vertices = reinterpret_cast<phVec3*>(base + offset);
	offset += Align16(12 * vertexCount);
	hull->edges = reinterpret_cast<phHalfEdge*>(base + offset);
	offset += Align16(4 * edgeCount);
	// Faces are 2 bytes each: the planes after them start on their own 16-byte boundary.
	hull->faces = reinterpret_cast<phFace*>(base + offset);
	offset += Align16(2 * faceCount);
	hull->planes = reinterpret_cast<phHalfSpace*>(base + offset);
	hull->vertexCount = vertexCount;
	hull->edgeCount = edgeCount;
	hull->faceCount = faceCount;
	return hull;
}

void phHull::ComputePlanesAndCentroid()
{
	for (int i = 0; i < faceCount; ++i)
	{
		// Each half-edge names the vertex it points to, so three in a row give consecutive
		// corners. Box face 0 yields (-1,1,1), (1,1,1), (1,1,-1), hence normal (0,1,0) and
		// distance 1.
		const phHalfEdge* e0 = edges + faces[i].edge;
		const phHalfEdge* e1 = edges + e0->next;
		const phHalfEdge* e2 = edges + e1->next;
		phVec3 a = vertices[e0->vert], b = vertices[e1->vert], c = vertices[e2->vert];
		phVec3 n = phNormalize(phCross(b - a, c - a));
		planes[i].normal = n;
		planes[i].distance = phDot(n, a);
	}
	phVec3 sum;
	for (int i = 0; i < vertexCount; ++i)
		sum += vertices[i];
	centroid = vertexCount > 0 ? (1.0f / float(vertexCount)) * sum : phVec3();
}

void phHull::Scale(const phVec3& scale)
{
	for (int i = 0; i < vertexCount; ++i)
		vertices[i].Set(vertices[i].x * scale.x, vertices[i].y * scale.y, vertices[i].z * scale.z);
	ComputePlanesAndCentroid();
}

phHull* phReadBoxHull(void* block)
{
	// The counts must equal those in kBoxText, which size the reads.
	phHull* hull = phHull::Layout(block, 8, 24, 6);
	ReadHullText(kBoxText, *hull, hull->vertices, hull->edges, hull->faces);
	hull->ComputePlanesAndCentroid();
	return hull;
}

void LoadTriangleHull()
{
	// Concurrent first callers wait here until the hull is complete. Its planes stay null, so
	// GetPlane must not be used on it.
	std::call_once(gTriangleOnce, [] {
		gTriangleHull.vertices = gTriangleVertices;
		gTriangleHull.edges = gTriangleEdges;
		gTriangleHull.faces = gTriangleFaces;
		gTriangleHull.planes = nullptr;
		ReadHullText(kTriangleText, gTriangleHull, gTriangleVertices, gTriangleEdges, gTriangleFaces);
	});
}

const phHull* GetTriangleHull()
{
	LoadTriangleHull();
	return &gTriangleHull;
}
