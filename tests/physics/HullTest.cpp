#include <gtest/gtest.h>

#include <cstdint>
#include <set>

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
