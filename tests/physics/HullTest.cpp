#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "PhysicsTestScenes.h"

using namespace PhysicsTest;

namespace
{
void ExpectClosedHalfEdgeStructure(const phHull* hull)
{
	for (int i = 0; i < hull->edgeCount; ++i)
	{
		const phHalfEdge& e = hull->edges[i];
		EXPECT_EQ(e.twin, i ^ 1) << i;
		EXPECT_EQ(hull->edges[e.twin].twin, i) << i;
		EXPECT_EQ(hull->edges[e.next].face, e.face) << i;
	}
	for (int f = 0; f < hull->faceCount; ++f)
	{
		int first = hull->faces[f].edge, edge = first, count = 0;
		do
		{
			edge = hull->edges[edge].next;
			++count;
		} while (edge != first && count <= hull->edgeCount);
		EXPECT_EQ(count, hull->faces[f].vertexCount) << f;
		// Counter-clockwise seen from outside: every vertex lies on or behind every face.
		for (int v = 0; v < hull->vertexCount; ++v)
			EXPECT_LE(hull->planes[f].Distance(hull->vertices[v]), 1e-5f);
	}
}

TEST(HullTest, UnitBoxIsTheCubeOfSideOne)
{
	phScene scene(kTimeStep, phVec3(), 0);
	phHull* hull = scene.CreateBoxHull();
	ASSERT_NE(hull, nullptr);
	EXPECT_EQ(hull->vertexCount, 8);
	EXPECT_EQ(hull->edgeCount, 24);
	EXPECT_EQ(hull->faceCount, 6);
	for (int i = 0; i < 8; ++i)
		for (int k = 0; k < 3; ++k)
			EXPECT_EQ(std::fabs(hull->vertices[i][k]), 0.5f);
	EXPECT_EQ(hull->centroid.LengthSquared(), 0.0f);
	const phVec3 normals[6] = {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}};
	for (int f = 0; f < 6; ++f)
	{
		EXPECT_EQ(hull->faces[f].vertexCount, 4);
		EXPECT_NEAR(phDot(hull->planes[f].normal, normals[f]), 1.0f, 1e-6f) << f;
		EXPECT_NEAR(hull->planes[f].distance, 0.5f, 1e-6f) << f;
	}
	ExpectClosedHalfEdgeStructure(hull);
}

TEST(HullTest, ScaleMovesVerticesAndPlanes)
{
	phScene scene(kTimeStep, phVec3(), 0);
	phHull* hull = MakeBoxHull(scene, phVec3(2, 4, 6));
	const float distances[6] = {2, 1, 1, 3, 3, 2};
	for (int f = 0; f < 6; ++f)
		EXPECT_NEAR(hull->planes[f].distance, distances[f], 1e-5f) << f;
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_EQ(std::fabs(hull->vertices[i].x), 1.0f);
		EXPECT_EQ(std::fabs(hull->vertices[i].y), 2.0f);
		EXPECT_EQ(std::fabs(hull->vertices[i].z), 3.0f);
	}
	ExpectClosedHalfEdgeStructure(hull);
}

TEST(HullTest, ArraysOfEveryLayoutAreAligned)
{
	alignas(16) static char block[4096];
	for (int faces = 1; faces < 8; ++faces)
	{
		phHull* hull = phHull::Layout(block, 5, 10, faces);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(hull->vertices) % 16, 0u);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(hull->edges) % 16, 0u);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(hull->planes) % 16, 0u) << faces;
		EXPECT_LE(reinterpret_cast<char*>(hull->planes + faces) - block, phHull::GetBlockSize(5, 10, faces));
	}
}

TEST(HullTest, TriangleHullHasTwoFacesOverThreeVertices)
{
	const phHull* hull = GetTriangleHull();
	EXPECT_EQ(hull->vertexCount, 3);
	EXPECT_EQ(hull->edgeCount, 6);
	EXPECT_EQ(hull->faceCount, 2);
	// Face 0 runs through vertices 0, 1, 2.
	int e = hull->faces[0].edge;
	std::vector<int> order;
	for (int i = 0; i < 3; ++i)
	{
		order.push_back(hull->edges[e].vert);
		e = hull->edges[e].next;
	}
	EXPECT_EQ(e, hull->faces[0].edge);
	std::set<int> unique(order.begin(), order.end());
	EXPECT_EQ(unique.size(), 3u);
	EXPECT_EQ(hull->faces[1].vertexCount, 3);
}

// Leaf node and triangle of a mesh tree node, for checking the build's layout by hand.
void ExpectLeaf(const phMeshData* mesh, int node, int triangle)
{
	ASSERT_LT(node, mesh->tree.nodeCount);
	EXPECT_EQ(mesh->tree.nodes[node].child1, -1) << node;
	EXPECT_EQ(mesh->tree.nodes[node].child2, triangle) << node;
}

void ExpectInner(const phMeshData* mesh, int node, int child1, int child2)
{
	ASSERT_LT(node, mesh->tree.nodeCount);
	EXPECT_EQ(mesh->tree.nodes[node].child1, child1) << node;
	EXPECT_EQ(mesh->tree.nodes[node].child2, child2) << node;
}

TEST(MeshDataTest, TreeSplitsAtTheLongestAxisCentreAndBuildsTheSecondPartFirst)
{
	// Centroids at x = 1/3, 31/3 and 4/3: the root box spans x 0..11 (split 5.5), so triangles 0
	// and 2 go first (node 1) and triangle 1 second (node 2); node 2 is built first and takes no
	// children, so node 1's children are 3 and 4, split at x = 1 into triangle 0 and triangle 2.
	phScene scene(kTimeStep, phVec3(), 0);
	const phVec3 vertices[9] = {{0, 0, 0},  {1, 0, 0},  {0, 0, 1},  {10, 0, 0}, {11, 0, 0},
	                            {10, 0, 1}, {1, 0, 0},  {2, 0, 0},  {1, 0, 1}};
	const int indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
	phMeshData* mesh = scene.AllocateMeshData(vertices, 9, indices, 9);
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->tree.nodeCount, 5);
	ExpectInner(mesh, 0, 1, 2);
	ExpectLeaf(mesh, 2, 1);
	ExpectInner(mesh, 1, 3, 4);
	ExpectLeaf(mesh, 3, 0);
	ExpectLeaf(mesh, 4, 2);
	// Exact unions, no margin.
	const phAABB& root = mesh->tree.nodes[0].aabb;
	EXPECT_EQ(root.lower, phVec3(0, 0, 0));
	EXPECT_EQ(root.upper, phVec3(11, 0, 1));
	EXPECT_EQ(mesh->tree.nodes[1].aabb.upper, phVec3(2, 0, 1));

	// The query reports leaf node indices, child2 before child1; touching boxes overlap.
	struct Case
	{
		phAABB box;
		std::vector<int32_t> leaves;
	};
	const Case cases[] = {
		{{phVec3(11, -1, -1), phVec3(12, 1, 1)}, {2}},       // touches triangle 1's box at x = 11
		{{phVec3(-1, -1, -1), phVec3(20, 1, 2)}, {2, 4, 3}}, // everything
		{{phVec3(1, 0, 0), phVec3(1, 0, 0)}, {4, 3}},        // the corner shared by triangles 0 and 2
		{{phVec3(5, -1, -1), phVec3(6, 1, 2)}, {}},          // in the gap
		{{phVec3(0, 0.5f, 0), phVec3(11, 1, 1)}, {}},        // above the plane of every triangle
	};
	for (const Case& c : cases)
	{
		std::vector<int32_t> out(size_t(mesh->tree.nodeCount), -7);
		int32_t count = 0;
		mesh->Query(c.box, out.data(), count);
		out.resize(size_t(count));
		EXPECT_EQ(out, c.leaves) << c.box.lower.x << " " << c.box.upper.x;
	}
	scene.FreeMeshData(mesh);
}

TEST(MeshDataTest, TheSecondPartIsBuiltFirstAndTakesTheNextNodes)
{
	// Two pairs of triangles (centroids x = 1/3, 4/3 and 31/3, 34/3): the root splits at x = 6
	// into triangles {0, 1} (node 1) and {3, 2} (node 2, the scan swapped them). Node 2 is built
	// first, so its children are nodes 3 and 4 (triangles 2 and 3 after its split at x = 11) and
	// node 1's are 5 and 6.
	phScene scene(kTimeStep, phVec3(), 0);
	phVec3 vertices[12];
	const float left[4] = {0, 1, 10, 11};
	for (int i = 0; i < 4; ++i)
	{
		vertices[3 * i + 0] = phVec3(left[i], 0, 0);
		vertices[3 * i + 1] = phVec3(left[i] + 1, 0, 0);
		vertices[3 * i + 2] = phVec3(left[i], 0, 1);
	}
	int indices[12];
	for (int i = 0; i < 12; ++i)
		indices[i] = i;
	phMeshData* mesh = scene.AllocateMeshData(vertices, 12, indices, 12);
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->tree.nodeCount, 7);
	ExpectInner(mesh, 0, 1, 2);
	ExpectInner(mesh, 2, 3, 4);
	ExpectLeaf(mesh, 3, 2);
	ExpectLeaf(mesh, 4, 3);
	ExpectInner(mesh, 1, 5, 6);
	ExpectLeaf(mesh, 5, 0);
	ExpectLeaf(mesh, 6, 1);
	scene.FreeMeshData(mesh);
}

TEST(MeshDataTest, CoincidentCentroidsOnTheLongestAxisSplitInTheMiddle)
{
	// Every centroid has z = 0, the centre of the longest (z) extent, so each range is halved in
	// its current order: triangle 0 alone (node 1) and triangles 1, 2 (node 2, then nodes 3 and 4).
	phScene scene(kTimeStep, phVec3(), 0);
	phVec3 vertices[9];
	for (int i = 0; i < 3; ++i)
	{
		float y = float(i);
		vertices[3 * i + 0] = phVec3(0, y, -5);
		vertices[3 * i + 1] = phVec3(0, y, 5);
		vertices[3 * i + 2] = phVec3(1, y, 0);
	}
	const int indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
	phMeshData* mesh = scene.AllocateMeshData(vertices, 9, indices, 9);
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->tree.nodeCount, 5);
	ExpectInner(mesh, 0, 1, 2);
	ExpectLeaf(mesh, 1, 0);
	ExpectInner(mesh, 2, 3, 4);
	ExpectLeaf(mesh, 3, 1);
	ExpectLeaf(mesh, 4, 2);
	scene.FreeMeshData(mesh);
}

TEST(MeshDataTest, BuildsPlanesAndTree)
{
	phScene scene(kTimeStep, phVec3(), 0);
	const phVec3 vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
	const int indices[7] = {0, 1, 2, 1, 3, 2, 0};
	phMeshData* one = scene.AllocateMeshData(vertices, 4, indices, 3);
	ASSERT_NE(one, nullptr);
	EXPECT_EQ(one->tree.nodeCount, 1);
	EXPECT_EQ(one->tree.nodes[0].child1, -1);
	EXPECT_NEAR(one->triangles[0].front.normal.z, 1.0f, 1e-6f);
	EXPECT_NEAR(one->triangles[0].back.normal.z, -1.0f, 1e-6f);

	phMeshData* two = scene.AllocateMeshData(vertices, 4, indices, 7);
	ASSERT_NE(two, nullptr);
	EXPECT_EQ(two->triangleCount, 2);
	EXPECT_EQ(two->tree.nodeCount, 3);
	EXPECT_EQ(two->tree.nodes[0].child1, 1);
	EXPECT_EQ(two->tree.nodes[0].child2, 2);

	const int bad[3] = {0, 1, 9};
	EXPECT_EQ(scene.AllocateMeshData(vertices, 4, bad, 3), nullptr);
	EXPECT_EQ(scene.AllocateMeshData(vertices, 4, indices, 2), nullptr);
	scene.FreeMeshData(one);
	scene.FreeMeshData(two);
}
}
