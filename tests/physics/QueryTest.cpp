/*
 * Tests ray casts and box queries on spheres, capsules, hulls and meshes. Most cases call
 * phRayCastShape on a single shape; the others go through the scene or a mesh's own tree, which
 * must find the right candidates first. A ray record is both input and output: a hit writes its
 * fraction and normal into it, and for a mesh the triangle as well. Where no single closed-form
 * answer will do, random cases from a fixed seed are compared with a slab test or with a search
 * through every triangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phShapeCast.h"

using namespace PhysicsTest;

namespace
{
phRayCastRecord Ray(const phVec3& origin, const phVec3& direction, float maxFraction)
{
	phRayCastRecord ray;
	ray.origin = origin;
	// Unit length turns fraction and maxFraction into distances: from z = -5 to a unit sphere at
	// the origin the fraction is 4.
	ray.direction = phNormalize(direction);
	ray.maxFraction = maxFraction;
	return ray;
}

struct Collect : phQueryCallback
{
	std::vector<phShape*> shapes;
	bool Report(phShape* shape) override
	{
		shapes.push_back(shape);
		// Returning true lets the query go on after a hit, which the tests that count shapes
		// depend on.
		return true;
	}
};

class QueryTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};
};

TEST_F(QueryTest, SphereRay)
{
	phShape* sphere = AddSphere(AddBody(scene, e_staticBody, phVec3()), 1.0f);
	phRayCastRecord ray = Ray(phVec3(0, 0, -5), phVec3(0, 0, 1), 10.0f);
	ASSERT_TRUE(phRayCastShape(sphere, ray));
	EXPECT_NEAR(ray.fraction, 4.0f, 1e-5f);
	EXPECT_NEAR(ray.normal.z, -1.0f, 1e-5f);
	// The record is used again with its origin and direction intact; the surface at 4 is now out
	// of reach.
	ray.maxFraction = 3.0f;
	EXPECT_FALSE(phRayCastShape(sphere, ray));
}

TEST_F(QueryTest, CapsuleRayHitsCylinderOrCap)
{
	phShape* capsule = AddCapsule(AddBody(scene, e_staticBody, phVec3()), 0.5f, phVec3(-1, 0, 0), phVec3(1, 0, 0));
	phRayCastRecord side = Ray(phVec3(0, 5, 0), phVec3(0, -1, 0), 10.0f);
	ASSERT_TRUE(phRayCastShape(capsule, side));
	EXPECT_NEAR(side.fraction, 4.5f, 1e-5f);
	EXPECT_NEAR(side.normal.y, 1.0f, 1e-5f);

	// x = -1.25 lies 0.25 past the end of the segment, so the ray meets the cap at height
	// sqrt(0.5^2 - 0.25^2) = 0.433. The normal is (-0.25, 0.433) / 0.5.
	phRayCastRecord cap = Ray(phVec3(-1.25f, 5, 0), phVec3(0, -1, 0), 10.0f);
	ASSERT_TRUE(phRayCastShape(capsule, cap));
	EXPECT_NEAR(cap.fraction, 5.0f - std::sqrt(0.1875f), 1e-5f);
	EXPECT_NEAR(cap.normal.x, -0.5f, 1e-5f);
	EXPECT_NEAR(cap.normal.y, 0.8660254f, 1e-5f);

	// Beyond the ray's length is no hit; along the axis the near cap is hit.
	phRayCastRecord tooShort = Ray(phVec3(0, 5, 0), phVec3(0, -1, 0), 4.0f);
	EXPECT_FALSE(phRayCastShape(capsule, tooShort));
	// A ray parallel to the axis never crosses the cylinder's side, so the hit must come from the
	// cap, whose tip is at x = 1.5.
	phRayCastRecord axial = Ray(phVec3(5, 0, 0), phVec3(-1, 0, 0), 10.0f);
	ASSERT_TRUE(phRayCastShape(capsule, axial));
	EXPECT_NEAR(axial.fraction, 3.5f, 1e-5f);
	EXPECT_NEAR(axial.normal.x, 1.0f, 1e-5f);
}

// A hit needs the origin inside the capsule or an entry ahead of it; a capsule behind the
// origin is no hit, whichever part of it the ray's line crosses.
TEST_F(QueryTest, CapsuleRayNeedsTheOriginInsideOrAnEntryAhead)
{
	phShape* capsule = AddCapsule(AddBody(scene, e_staticBody, phVec3()), 0.5f, phVec3(-1, 0, 0), phVec3(1, 0, 0));
	struct Case
	{
		const char* name;
		phVec3 origin, direction;
		bool hit;
		float fraction;
		phVec3 normal;
	};
	// An origin inside the capsule is a hit at fraction 0, with the normal pointing from the
	// nearest point of the segment to the origin. For (1.3, 0, 0.1) that point is (1, 0, 0), and
	// (0.3, 0, 0.1) normalized gives (0.9487, 0, 0.3162).
	const Case cases[] = {
		{"cylinder behind", phVec3(0, 5, 0), phVec3(0, 1, 0), false, 0, phVec3()},
		{"cap behind, along the axis", phVec3(5, 0, 0), phVec3(1, 0, 0), false, 0, phVec3()},
		{"cap behind, slanted", phVec3(3, 0.5f, 0), phVec3(1, 0.2f, 0), false, 0, phVec3()},
		{"inside the cylinder part", phVec3(0.5f, 0.2f, 0), phVec3(0, 1, 0), true, 0, phVec3(0, 1, 0)},
		{"inside a cap", phVec3(1.3f, 0, 0.1f), phVec3(0, 0, 1), true, 0, phVec3(0.9486833f, 0, 0.3162278f)},
		{"past one end, along the axis towards it", phVec3(-3, 0, 0), phVec3(1, 0, 0), true, 1.5f, phVec3(-1, 0, 0)},
	};
	for (const Case& c : cases)
	{
		phRayCastRecord ray = Ray(c.origin, c.direction, 10.0f);
		ASSERT_EQ(phRayCastShape(capsule, ray), c.hit) << c.name;
		if (!c.hit)
			continue;
		EXPECT_NEAR(ray.fraction, c.fraction, 1e-5f) << c.name;
		EXPECT_NEAR(ray.normal.x, c.normal.x, 1e-5f) << c.name;
		EXPECT_NEAR(ray.normal.y, c.normal.y, 1e-5f) << c.name;
		EXPECT_NEAR(ray.normal.z, c.normal.z, 1e-5f) << c.name;
	}
}

TEST_F(QueryTest, ClosestRayHitSkipsACapsuleBehindTheOrigin)
{
	// The line of the ray crosses this capsule between z = -0.85 and -0.05, behind the origin,
	// and its box holds the origin, so the tree offers it.
	AddCapsule(AddBody(scene, e_staticBody, phVec3(0, 0.3f, -0.45f)), 0.5f, phVec3(-1, 0, 0), phVec3(1, 0, 0));
	phShape* ahead = AddSphere(AddBody(scene, e_staticBody, phVec3(0, 0, 5)), 1.0f);
	phRayCastRecord ray = Ray(phVec3(), phVec3(0, 0, 1), 20.0f);
	// If an entry at -0.85 counted, it would beat the sphere's 4 in a search for the smallest
	// fraction.
	EXPECT_EQ(scene.RayCastClosest(ray), ahead);
	EXPECT_NEAR(ray.fraction, 4.0f, 1e-5f);
}

TEST_F(QueryTest, HullRaysMatchTheSlabTest)
{
	phBody* body = AddBody(scene, e_staticBody, phVec3(1, 2, 3));
	phShape* box = AddBox(body, MakeBoxHull(scene, phVec3(2, 4, 6)));
	std::mt19937 random(3);
	std::uniform_real_distribution<float> c(-8.0f, 8.0f);
	int hits = 0;
	for (int i = 0; i < 500; ++i)
	{
		phRayCastRecord ray = Ray(phVec3(1, 2, 3) + phVec3(c(random), c(random), c(random)),
		                          phVec3(c(random), c(random), c(random)), 30.0f);
		// Expected entry by slabs of [0,2] x [0,4] x [0,6].
		float t0 = 0.0f, t1 = ray.maxFraction;
		// The interval t0 to t1 starts as the whole ray and each axis narrows it. A box behind the
		// origin gives a negative t1, below t0, and so a miss.
		bool inside = true, miss = false;
		for (int k = 0; k < 3; ++k)
		{
			float lo = 0.0f, hi = 2.0f * float(k + 1);
			float o = ray.origin[k], d = ray.direction[k];
			if (o < lo || o > hi)
				inside = false;
			// A ray parallel to a slab cannot be divided by its direction; it misses unless its
			// origin lies between the two planes.
			if (d == 0.0f)
			{
				miss |= o < lo || o > hi;
				continue;
			}
			float a = (lo - o) / d, b = (hi - o) / d;
			// A negative direction meets the high plane first.
			if (a > b)
				std::swap(a, b);
			// The ray is in the box once it has entered the last slab and until it leaves the
			// first. From (-2, 2, 3) along x the x slab gives 2 to 4, so the entry is at 2.
			t0 = std::max(t0, a);
			t1 = std::min(t1, b);
		}
		// Unlike a capsule, a hull reports no hit for a ray that starts inside it.
		bool expectHit = !miss && !inside && t0 <= t1;
		bool hit = phRayCastShape(box, ray);
		ASSERT_EQ(hit, expectHit) << i;
		if (hit)
		{
			++hits;
			EXPECT_NEAR(ray.fraction, t0, 1e-3f) << i;
			EXPECT_NEAR(ray.normal.Length(), 1.0f, 1e-5f);
		}
	}
	// Guards against a run in which nearly all rays miss and the fraction is hardly compared.
	EXPECT_GT(hits, 20);
	phRayCastRecord fromInside = Ray(phVec3(2, 4, 5), phVec3(1, 0, 0), 10.0f);
	EXPECT_FALSE(phRayCastShape(box, fromInside));
}

TEST_F(QueryTest, MeshRayTakesTheNearestTriangleWithItsFrontNormal)
{
	// Both triangles run counter-clockwise seen from +z, so their front normals point to +z, at z
	// = 0 and z = 2.
	const phVec3 v[6] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {-1, -1, 2}, {1, -1, 2}, {0, 1, 2}};
	const int indices[6] = {0, 1, 2, 3, 4, 5};
	phMeshData* mesh = scene.AllocateMeshData(v, 6, indices, 6);
	phShapeDef def;
	def.SetMesh(Identity(), mesh);
	phShape* shape = AddBody(scene, e_staticBody, phVec3())->AddShape(def);

	phRayCastRecord fromBack = Ray(phVec3(0, 0, -5), phVec3(0, 0, 1), 20.0f);
	ASSERT_TRUE(phRayCastShape(shape, fromBack));
	EXPECT_NEAR(fromBack.fraction, 5.0f, 1e-5f);
	EXPECT_EQ(fromBack.triangle, 0);
	// The ray hits the back, yet the normal stays the front one and points along the ray; it is
	// not flipped towards the origin.
	EXPECT_NEAR(fromBack.normal.z, 1.0f, 1e-5f);

	phRayCastRecord fromFront = Ray(phVec3(0, 0, 5), phVec3(0, 0, -1), 20.0f);
	ASSERT_TRUE(phRayCastShape(shape, fromFront));
	EXPECT_EQ(fromFront.triangle, 1);
	EXPECT_NEAR(fromFront.fraction, 3.0f, 1e-5f);

	phRayCastRecord tooShort = Ray(phVec3(0, 0, 5), phVec3(0, 0, -1), 2.0f);
	EXPECT_FALSE(phRayCastShape(shape, tooShort));
}

TEST_F(QueryTest, MeshSoupAgainstBruteForce)
{
	std::mt19937 random(17);
	std::uniform_real_distribution<float> c(-10.0f, 10.0f), small(-1.0f, 1.0f);
	std::vector<phVec3> vertices;
	std::vector<int> indices;
	for (int i = 0; i < 1000; ++i)
	{
		phVec3 center(c(random), c(random), c(random));
		for (int k = 0; k < 3; ++k)
		{
			indices.push_back(int(vertices.size()));
			vertices.push_back(center + phVec3(small(random), small(random), small(random)));
		}
	}
	phMeshData* mesh = scene.AllocateMeshData(vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
	// The mesh is dereferenced below, so a failed allocation has to end the test here.
	ASSERT_NE(mesh, nullptr);
	phShapeDef def;
	def.SetMesh(Identity(), mesh);
	phShape* shape = AddBody(scene, e_staticBody, phVec3())->AddShape(def);

	// Box queries: the tree's leaves against every triangle's box.
	std::vector<int32_t> leaves(size_t(mesh->tree.nodeCount));
	for (int q = 0; q < 100; ++q)
	{
		phAABB box;
		box.lower.Set(c(random), c(random), c(random));
		box.upper = box.lower + phVec3(3, 3, 3);
		int32_t count = 0;
		// This overload takes no capacity, so the buffer must have room for every leaf; one slot
		// per tree node is enough.
		mesh->Query(box, leaves.data(), count);
		std::vector<int> found, expected;
		// The query returns node indices, not triangles; a leaf keeps its triangle's index in
		// child2.
		for (int i = 0; i < count; ++i)
			found.push_back(mesh->tree.nodes[leaves[i]].child2);
		for (int t = 0; t < mesh->triangleCount; ++t)
		{
			phAABB tb{mesh->triangles[t].vertices[0], mesh->triangles[t].vertices[0]};
			for (const phVec3& p : mesh->triangles[t].vertices)
				tb = phCombine(tb, phAABB{p, p});
			if (phTestOverlap(tb, box))
				expected.push_back(t);
		}
		// Leaves come in the order of the tree walk, triangles in ascending order. Only the copy
		// is sorted, because the walk order in leaves is compared again below.
		std::sort(found.begin(), found.end());
		EXPECT_EQ(found, expected) << q;

		// Into a bounded buffer: the same walk while it fits, refused once one more leaf overlaps.
		int32_t need = count;
		for (int32_t capacity : {need, need + 1, need - 1, 0})
		{
			// When nothing overlaps, need - 1 is -1, which is no buffer size.
			if (capacity < 0)
				continue;
			// The extra slot holds -7, which is no node index, so a write past the capacity shows.
			std::vector<int32_t> bounded(size_t(capacity) + 1, -7);
			int32_t got = 0;
			bool fits = mesh->Query(box, bounded.data(), capacity, got);
			EXPECT_EQ(fits, capacity >= need) << q << " capacity " << capacity;
			// A refused query has filled the buffer up to its capacity. The count must be right
			// before the next check uses it as a length.
			ASSERT_EQ(got, fits ? need : capacity) << q << " capacity " << capacity;
			// Even a refused query leaves the first part of the full walk, in the same order.
			EXPECT_TRUE(std::equal(bounded.begin(), bounded.begin() + got, leaves.begin())) << q;
			EXPECT_EQ(bounded[size_t(capacity)], -7) << "wrote past the buffer, capacity " << capacity;
		}
	}

	// Rays: nearest triangle by testing every one.
	for (int q = 0; q < 100; ++q)
	{
		// Vertices lie no lower than z = -11, so rays from z = -15 start outside the mesh and head
		// into it.
		phRayCastRecord ray = Ray(phVec3(c(random), c(random), -15.0f), phVec3(small(random), small(random), 1.0f), 40.0f);
		float best = FLT_MAX;
		for (int t = 0; t < mesh->triangleCount; ++t)
		{
			const phMeshTriangle& tri = mesh->triangles[t];
			float denominator = phDot(tri.front.normal, ray.direction);
			if (denominator == 0.0f)
				continue;
			// Points on the plane satisfy dot(normal, p) = distance; putting origin + hit x
			// direction in for p and solving gives hit.
			float hit = (tri.front.distance - phDot(tri.front.normal, ray.origin)) / denominator;
			if (hit < 0.0f || hit > ray.maxFraction)
				continue;
			phVec3 p = ray.origin + hit * ray.direction;
			// Inside when p lies on the inner side of all three edges.
			bool inside = true;
			for (int k = 0; k < 3; ++k)
			{
				phVec3 a = tri.vertices[k], b = tri.vertices[(k + 1) % 3];
				// The edges run counter-clockwise about the front normal, so the cross product
				// points along it for a point on the inner side. A point exactly on an edge counts
				// as outside.
				inside &= phDot(phCross(b - a, p - a), tri.front.normal) > 0.0f;
			}
			if (inside)
				best = std::min(best, hit);
		}
		bool hit = phRayCastShape(shape, ray);
		EXPECT_EQ(hit, best < FLT_MAX) << q;
		if (hit)
		{
			EXPECT_NEAR(ray.fraction, best, 1e-3f) << q;
		}
	}
}

TEST_F(QueryTest, SceneQueriesFindShapesThroughTheTree)
{
	phShape* near = AddSphere(AddBody(scene, e_staticBody, phVec3(0, 0, 5)), 1.0f);
	phShape* far = AddSphere(AddBody(scene, e_staticBody, phVec3(0, 0, 10)), 1.0f);
	AddSphere(AddBody(scene, e_staticBody, phVec3(5, 0, 5)), 1.0f); // off the ray
	phRayCastRecord ray = Ray(phVec3(), phVec3(0, 0, 1), 20.0f);
	Collect all;
	scene.RayCast(&all, ray);
	EXPECT_EQ(all.shapes.size(), 2u);
	// RayCastClosest writes the hit into the record it is given, so it gets a copy.
	phRayCastRecord closest = ray;
	EXPECT_EQ(scene.RayCastClosest(closest), near);
	EXPECT_NEAR(closest.fraction, 4.0f, 1e-5f);
	(void)far;

	// A query box touching a shape's exact box reports it.
	Collect touching;
	// The far sphere spans z = 9 to 11 and the query box starts at exactly 11: sharing a face
	// counts as overlap.
	scene.QueryAABB(&touching, phAABB{phVec3(-1, -1, 11), phVec3(1, 1, 12)});
	EXPECT_EQ(touching.shapes, std::vector<phShape*>{far});
	Collect none;
	// A gap of 0.01 must be enough to leave the shape out, so its exact box decides and not an
	// enlarged one in the tree.
	scene.QueryAABB(&none, phAABB{phVec3(-1, -1, 11.01f), phVec3(1, 1, 12)});
	EXPECT_TRUE(none.shapes.empty());
}
}
