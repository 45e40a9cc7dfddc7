/*
 * Runs the narrow-phase collide routines directly on shapes placed by hand and compares the
 * manifolds with values worked out from the geometry. The fixture's helpers put each shape on a
 * body of its own, Collide fills a manifold in local coordinates, and World turns it into a
 * normal, points and separations. The scene is never stepped, so a body stays where it was placed
 * until SetTransform moves it. Throughout, the normal points from shape A to shape B and a
 * negative separation means overlap. Closest points on a triangle, world manifolds and the routine
 * table are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PhysicsTestScenes.h"
#include "phCollision.h"
#include "phMeshData.h"
#include "phWorldManifold.h"

using namespace PhysicsTest;

namespace
{
constexpr float kPi = 3.14159265f;

class CollisionTest : public ::testing::Test
{
protected:
	// Owns the bodies and shapes the helpers create; each test gets a fresh fixture and so an
	// empty scene.
	phScene scene{kTimeStep, phVec3(), 0};

	phManifold Collide(phCollideRoutine routine, const phShape* a, const phShape* b)
	{
		phManifold m;
		// Cleared before the call so that a routine returning early on a miss reads as zero
		// points.
		m.pointCount = 0;
		routine(m, a, b);
		return m;
	}

	// Pass the shapes in the same order as to Collide: the manifold's type and normal refer to A
	// and B, and swapping them would pair it with the wrong transforms and radii.
	phWorldManifold World(const phManifold& m, const phShape* a, const phShape* b)
	{
		phWorldManifold w;
		w.Initialize(m, a->body->transform, a->radius, b->body->transform, b->radius);
		return w;
	}

	// The size is given in full edge lengths: height 1 at y = -0.5 puts the top face at y = 0,
	// which several tests rely on.
	phShape* Box(const phVec3& position, const phVec3& size, const phVec3& axis = phVec3(0, 1, 0), float angle = 0)
	{
		phBody* body = AddBody(scene, e_dynamicBody, position, axis, angle);
		return AddBox(body, MakeBoxHull(scene, size));
	}

	phShape* Sphere(const phVec3& position, float radius)
	{
		return AddSphere(AddBody(scene, e_dynamicBody, position), radius);
	}

	// The points a and b are the ends of the core segment in the body's frame; the surface lies
	// one radius outside it.
	phShape* Capsule(const phVec3& position, float radius, const phVec3& a, const phVec3& b)
	{
		return AddCapsule(AddBody(scene, e_dynamicBody, position), radius, a, b);
	}
};

TEST_F(CollisionTest, SpheresTouchingExactlyMakeOnePoint)
{
	// The centres are exactly the radius sum, 2, apart. That still counts as touching, with
	// separation 0 and the point halfway at x = 1; 0.001 more and there is no contact.
	phShape* a = Sphere(phVec3(0, 0, 0), 1.0f);
	phShape* b = Sphere(phVec3(2, 0, 0), 1.0f);
	phManifold m = Collide(phCollideSpheres, a, b);
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, e_spheres);
	phWorldManifold w = World(m, a, b);
	EXPECT_NEAR(w.separations[0], 0.0f, 1e-6f);
	EXPECT_NEAR(w.normal.x, 1.0f, 1e-6f);
	EXPECT_NEAR(w.points[0].x, 1.0f, 1e-6f);
	b->body->SetTransform(phVec3(2.001f, 0, 0), phVec3(0, 1, 0), 0);
	EXPECT_EQ(Collide(phCollideSpheres, a, b).pointCount, 0);
}

TEST_F(CollisionTest, CoincidentSpheresFallBackToUpNormal)
{
	// Equal centres give no direction to normalize, so the routine must supply one, here +y. The
	// separation is the centre distance 0 less the radii 1 and 0.5.
	phShape* a = Sphere(phVec3(1, 1, 1), 1.0f);
	phShape* b = Sphere(phVec3(1, 1, 1), 0.5f);
	phManifold m = Collide(phCollideSpheres, a, b);
	ASSERT_EQ(m.pointCount, 1);
	phWorldManifold w = World(m, a, b);
	EXPECT_EQ(w.normal.y, 1.0f);
	EXPECT_NEAR(w.separations[0], -1.5f, 1e-6f);
}

// A manifold without points still yields the world normal of its kind; the face kinds leave the
// points as they were, the one-point kinds always write point 0.
TEST(WorldManifoldTest, ManifoldWithoutPointsStillGivesTheNormal)
{
	// Body A turned a quarter about z (its +y goes to -x), body B a quarter about x (+y goes to +z).
	phTransform xfA(phVec3(1, 2, 3), phMat3());
	xfA.rotation.Set(phVec3(0, 0, 1), 1.5707964f);
	phTransform xfB(phVec3(-1, 0, 0), phMat3());
	xfB.rotation.Set(phVec3(1, 0, 0), 1.5707964f);
	struct Case
	{
		phManifoldType type;
		phVec3 normal;
		bool writesPoint;
	};
	// Each kind turns the local normal +y by the rotation of the body it is named after. Only
	// e_faceB flips the result: B's face normal points out of B, while the world normal has to run
	// from A to B, so +z becomes -z. The edge kinds are not flipped, which is why e_edgeB gives
	// +z.
	const Case cases[] = {
		{e_faceA, phVec3(-1, 0, 0), false},
		{e_faceB, phVec3(0, 0, -1), false},
		{e_edgeA, phVec3(-1, 0, 0), true},
		{e_edgeB, phVec3(0, 0, 1), true},
	};
	for (const Case& c : cases)
	{
		phManifold m;
		m.type = c.type;
		m.pointCount = 0;
		m.localNormal.Set(0, 1, 0);
		phWorldManifold w;
		// A marker value: if point 0 still equals it after Initialize, nothing was written there.
		const phVec3 untouched(7, 7, 7);
		w.points[0] = untouched;
		w.Initialize(m, xfA, 0.25f, xfB, 0.5f);
		EXPECT_NEAR(w.normal.x, c.normal.x, 1e-6f) << "kind " << c.type;
		EXPECT_NEAR(w.normal.y, c.normal.y, 1e-6f) << "kind " << c.type;
		EXPECT_NEAR(w.normal.z, c.normal.z, 1e-6f) << "kind " << c.type;
		EXPECT_EQ(w.points[0] == untouched, !c.writesPoint) << "kind " << c.type;
	}
}

TEST_F(CollisionTest, SphereAgainstCapsuleUsesTheNearestFeature)
{
	phShape* capsule = Capsule(phVec3(), 0.5f, phVec3(0, 0, 0), phVec3(0, 2, 0));
	struct Case
	{
		const char* name;
		phVec3 center;
		phVec3 closest;
	};
	// Each centre is 1 from its closest core point, within the radius sum 0.6 + 0.5. The second
	// case projects exactly onto end A, where the end and the middle regions meet.
	const Case cases[] = {
		{"beyond A", phVec3(0, -1.0f, 0), phVec3(0, 0, 0)},
		{"at the projection boundary", phVec3(1.0f, 0, 0), phVec3(0, 0, 0)},
		{"beyond B", phVec3(0, 3.0f, 0), phVec3(0, 2, 0)},
		{"beside the middle", phVec3(1.0f, 1.0f, 0), phVec3(0, 1, 0)},
	};
	for (const Case& c : cases)
	{
		phShape* sphere = Sphere(c.center, 0.6f);
		phManifold m = Collide(phCollideSphereCapsule, sphere, capsule);
		ASSERT_EQ(m.pointCount, 1) << c.name;
		// The point is stored in the capsule's frame; the capsule stands unturned at the origin,
		// so it can be compared with world coordinates.
		EXPECT_NEAR(phLength(m.points[0].localPoint - c.closest), 0.0f, 1e-5f) << c.name;
	}
	// The core is 2 away and the radii add up to only 1.
	phShape* far = Sphere(phVec3(2, 1, 0), 0.5f);
	EXPECT_EQ(Collide(phCollideSphereCapsule, far, capsule).pointCount, 0);
}

TEST_F(CollisionTest, CapsulesExactlyTheRadiusSumApartDoNotTouch)
{
	// The cores cross at right angles, 1.0 apart, which equals the radius sum. Unlike two spheres,
	// capsules at exactly this distance make no point; at 0.9 the separation is -0.1.
	phShape* a = Capsule(phVec3(), 0.5f, phVec3(-1, 0, 0), phVec3(1, 0, 0));
	phShape* b = Capsule(phVec3(0, 1.0f, 0), 0.5f, phVec3(0, 0, -1), phVec3(0, 0, 1));
	EXPECT_EQ(Collide(phCollideCapsules, a, b).pointCount, 0);
	b->body->SetTransform(phVec3(0, 0.9f, 0), phVec3(0, 1, 0), 0);
	phManifold m = Collide(phCollideCapsules, a, b);
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_NEAR(World(m, a, b).separations[0], -0.1f, 1e-5f);
}

TEST_F(CollisionTest, BoxRestingOnBoxGivesFourStablePoints)
{
	phShape* ground = Box(phVec3(0, -0.5f, 0), phVec3(10, 1, 10));
	// The bottom face is at 0.49 - 0.5 = -0.01, so it sinks 0.01 into the ground's top at y = 0.
	// The expected type e_faceB means the ground supplies the reference face.
	phShape* box = Box(phVec3(0.3f, 0.49f, -0.2f), phVec3(1, 1, 1));
	phManifold first = Collide(phCollideHulls, box, ground);
	ASSERT_EQ(first.pointCount, 4);
	EXPECT_EQ(first.type, e_faceB);
	phWorldManifold w = World(first, box, ground);
	EXPECT_NEAR(w.normal.y, -1.0f, 1e-5f); // from the box (A) to the ground (B)
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(w.separations[i], -0.01f, 1e-4f);

	// A slightly moved box keeps the same feature ids.
	box->body->SetTransform(phVec3(0.31f, 0.492f, -0.21f), phVec3(0, 1, 0), 0.01f);
	phManifold second = Collide(phCollideHulls, box, ground);
	ASSERT_EQ(second.pointCount, 4);
	// Sets, because the order of the points may differ between the two calls. The size check
	// matters too: without it, repeated ids could pass as a match.
	std::set<uint32_t> a, b;
	for (int i = 0; i < 4; ++i)
	{
		a.insert(first.points[i].id.Key());
		b.insert(second.points[i].id.Key());
	}
	EXPECT_EQ(a.size(), 4u);
	EXPECT_EQ(a, b);
}

TEST_F(CollisionTest, TurnedBoxOnBoxReducesToFourPoints)
{
	// An octagon of overlap: the clip gives eight points.
	phShape* lower = Box(phVec3(0, -0.5f, 0), phVec3(1, 1, 1));
	phShape* upper = Box(phVec3(0, 0.49f, 0), phVec3(1, 1, 1), phVec3(0, 1, 0), kPi / 4);
	phManifold first = Collide(phCollideHulls, upper, lower);
	ASSERT_EQ(first.pointCount, 4);
	// The same input must pick the same four points in the same order, so the ids are compared
	// index by index.
	phManifold again = Collide(phCollideHulls, upper, lower);
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(first.points[i].id.Key(), again.points[i].id.Key());
	// The four points span the octagon: two pairs roughly opposite.
	phWorldManifold w = World(first, upper, lower);
	// The octagon is 1 wide between opposite sides and about 1.08 between opposite corners.
	// Corners two apart are only about 0.77 from each other, so 0.9 demands that points 0 and 1
	// lie at least three corners apart.
	float spread = phLength(w.points[0] - w.points[1]);
	EXPECT_GT(spread, 0.9f);
}

TEST_F(CollisionTest, CrossedEdgesGiveOneEdgePoint)
{
	// Two long boxes turned 45 degrees about their long axes, touching edge to edge at right angles.
	phShape* a = Box(phVec3(0, 0, 0), phVec3(4, 1, 1), phVec3(1, 0, 0), kPi / 4);
	// Half the diagonal of a unit square, about 0.707: the height of a turned box's top edge above
	// its centre. Centres 2h - 0.02 apart therefore make the edges overlap by 0.02.
	float h = std::sqrt(0.5f);
	phShape* b = Box(phVec3(0, 2 * h - 0.02f, 0), phVec3(1, 1, 4), phVec3(0, 0, 1), kPi / 4);
	phManifold m = Collide(phCollideHulls, a, b);
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, e_edgeA);
	EXPECT_EQ(m.points[0].id.bytes[1], 255);
	EXPECT_EQ(m.points[0].id.bytes[3], 255);
	phWorldManifold w = World(m, a, b);
	EXPECT_NEAR(w.normal.y, 1.0f, 1e-4f);
	EXPECT_NEAR(w.separations[0], -0.02f, 1e-4f);
}

TEST_F(CollisionTest, SeparatedFacesMeanNoContactWhateverTheRadii)
{
	phShape* a = Box(phVec3(0, 0, 0), phVec3(1, 1, 1));
	phShape* b = Box(phVec3(0, 1.05f, 0), phVec3(1, 1, 1));
	// The faces are 0.05 apart while the radii add up to 0.2, so a routine that counted the radii
	// would report a contact here.
	a->radius = b->radius = 0.1f;
	EXPECT_EQ(Collide(phCollideHulls, a, b).pointCount, 0);
}

TEST_F(CollisionTest, SphereAgainstHull)
{
	phShape* box = Box(phVec3(), phVec3(2, 2, 2));
	// The centre is 0.4 above the top face at y = 1, so the separation is 0.4 - 0.5 = -0.1.
	phShape* above = Sphere(phVec3(0.2f, 1.4f, 0), 0.5f);
	phManifold m = Collide(phCollideSphereHull, above, box);
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, e_spheres);
	phWorldManifold w = World(m, above, box);
	EXPECT_NEAR(w.normal.y, -1.0f, 1e-5f);
	EXPECT_NEAR(w.separations[0], -0.1f, 1e-5f);

	// Centre inside: pushed out through the nearest face.
	phShape* inside = Sphere(phVec3(0.1f, 0.2f, 0.9f), 0.25f);
	m = Collide(phCollideSphereHull, inside, box);
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, e_faceB);
	w = World(m, inside, box);
	EXPECT_NEAR(w.normal.z, -1.0f, 1e-5f);
	EXPECT_NEAR(w.separations[0], -0.1f - 0.25f, 1e-5f);

	phShape* far = Sphere(phVec3(0, 1.6f, 0), 0.5f);
	EXPECT_EQ(Collide(phCollideSphereHull, far, box).pointCount, 0);
}

TEST(ClosestPointOnTriangleTest, EachVoronoiRegionGivesItsFeature)
{
	const phVec3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
	// One case for each of the seven regions: three corners, three edges and the face. Several
	// points also lie off the plane, which must not change the result: (2, 2, -1) lands on the
	// middle of bc, (1, 1, 0).
	struct Case
	{
		const char* name;
		phVec3 point;
		phVec3 expected;
	} cases[] = {
		{"corner a", phVec3(-1, -1, 1), a},
		{"corner b", phVec3(3, -1, 0), b},
		{"corner c", phVec3(-1, 3, -2), c},
		{"edge ab", phVec3(1, -1, 0.5f), phVec3(1, 0, 0)},
		{"edge ac", phVec3(-1, 1, 0), phVec3(0, 1, 0)},
		{"edge bc", phVec3(2, 2, -1), phVec3(1, 1, 0)},
		{"face", phVec3(0.5f, 0.5f, 3), phVec3(0.5f, 0.5f, 0)},
	};
	for (const Case& k : cases)
	{
		phVec3 q = phClosestPointOnTriangle(k.point, a, b, c);
		EXPECT_NEAR(q.x, k.expected.x, 1e-6f) << k.name;
		EXPECT_NEAR(q.y, k.expected.y, 1e-6f) << k.name;
		EXPECT_NEAR(q.z, k.expected.z, 1e-6f) << k.name;
	}
}

// A sphere of radius 0.5 against the triangle (0,0,0) (2,0,0) (0,2,0) of a mesh whose body stands
// at x = 10, so the routine has to bring the sphere into the mesh frame.
TEST_F(CollisionTest, SphereAgainstAMeshTriangle)
{
	const phVec3 corners[3] = {phVec3(0, 0, 0), phVec3(2, 0, 0), phVec3(0, 2, 0)};
	phBody* meshBody = AddBody(scene, e_staticBody, phVec3(10, 0, 0));
	phShapeDef def;
	// Three corners without an index list make a mesh of one triangle, the one at index 0.
	def.SetMesh(Identity(), scene.AllocateMeshData(corners, 3));
	phShape* mesh = meshBody->AddShape(def);
	const phMeshTriangle& triangle = mesh->mesh->triangles[0];

	// The corner at (10, 0, 0) is offset (0.3, 0.2, -0.2) from the centre (9.7, -0.2, 0.2): 0.09 +
	// 0.04 + 0.04 = 0.17 squared. The separation is about 0.412 - 0.5 = -0.088.
	const float vertexDistance = std::sqrt(0.17f);
	// Both sides of the triangle collide, each with a normal towards it. The last sphere is 0.4
	// from the corner on x and on y, less than its radius on each axis, yet about 0.57 away in
	// all, so it must miss.
	struct Case
	{
		const char* name;
		phVec3 center;
		int pointCount;
		phVec3 normal; // from the sphere to the triangle
		float separation;
	} cases[] = {
		{"above the face", phVec3(10.5f, 0.5f, 0.3f), 1, phVec3(0, 0, -1), -0.2f},
		{"below the face", phVec3(10.5f, 0.5f, -0.4f), 1, phVec3(0, 0, 1), -0.1f},
		{"beyond the long edge", phVec3(11.2f, 1.2f, 0.1f), 1, phVec3(-0.2f, -0.2f, -0.1f) * (1.0f / 0.3f), -0.2f},
		{"beyond a corner", phVec3(9.7f, -0.2f, 0.2f), 1, phVec3(0.3f, 0.2f, -0.2f) * (1.0f / vertexDistance),
		 vertexDistance - 0.5f},
		{"out of reach of a corner", phVec3(12.4f, -0.4f, 0), 0, phVec3(), 0},
	};
	for (const Case& k : cases)
	{
		phShape* sphere = Sphere(k.center, 0.5f);
		phManifold m;
		m.pointCount = 0;
		// Takes the triangle as an extra argument, so it does not fit the fixture's Collide and
		// the count is cleared by hand.
		phCollideSphereTriangle(m, sphere, mesh, triangle);
		ASSERT_EQ(m.pointCount, k.pointCount) << k.name;
		if (m.pointCount == 0)
			continue;
		phWorldManifold w = World(m, sphere, mesh);
		EXPECT_NEAR(w.normal.x, k.normal.x, 1e-5f) << k.name;
		EXPECT_NEAR(w.normal.y, k.normal.y, 1e-5f) << k.name;
		EXPECT_NEAR(w.normal.z, k.normal.z, 1e-5f) << k.name;
		EXPECT_NEAR(w.separations[0], k.separation, 1e-5f) << k.name;
	}

	// Centre on the triangle: pushed out through one of its faces, the full radius deep.
	phShape* on = Sphere(phVec3(10.5f, 0.5f, 0), 0.5f);
	phManifold m;
	m.pointCount = 0;
	phCollideSphereTriangle(m, on, mesh, triangle);
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, e_faceB);
	phWorldManifold w = World(m, on, mesh);
	// With the centre in the plane neither side is nearer, so the sign of the normal is left open.
	EXPECT_NEAR(std::fabs(w.normal.z), 1.0f, 1e-6f);
	EXPECT_NEAR(w.separations[0], -0.5f, 1e-5f);
}

TEST_F(CollisionTest, CapsuleFlatOnAFaceGivesTwoPoints)
{
	phShape* box = Box(phVec3(0, -0.5f, 0), phVec3(4, 1, 4));
	// Both core ends are above the box, 0.29 over its top at y = 0, so each gives a point with
	// separation 0.29 - 0.3 = -0.01.
	phShape* capsule = Capsule(phVec3(0, 0.29f, 0), 0.3f, phVec3(-0.5f, 0, 0), phVec3(0.5f, 0, 0));
	phManifold m = Collide(phCollideCapsuleHull, capsule, box);
	ASSERT_EQ(m.pointCount, 2);
	EXPECT_EQ(m.type, e_faceB);
	std::set<uint32_t> ids{m.points[0].id.Key(), m.points[1].id.Key()};
	EXPECT_EQ(ids, (std::set<uint32_t>{0, 1}));
	phWorldManifold w = World(m, capsule, box);
	EXPECT_NEAR(w.separations[0], -0.01f, 1e-4f);
	EXPECT_NEAR(w.separations[1], -0.01f, 1e-4f);

	// Sunk deeper than its core: the face query gives the same two points.
	capsule->body->SetTransform(phVec3(0, -0.1f, 0), phVec3(0, 1, 0), 0);
	m = Collide(phCollideCapsuleHull, capsule, box);
	ASSERT_EQ(m.pointCount, 2);
	w = World(m, capsule, box);
	EXPECT_NEAR(w.normal.y, -1.0f, 1e-4f);
}

TEST_F(CollisionTest, TiltedCapsuleTouchesWithOneEnd)
{
	phShape* box = Box(phVec3(0, -0.5f, 0), phVec3(4, 1, 4));
	// The lower core end is at y = 1.0 - 0.8 = 0.2, within the radius 0.3 of the top face; the
	// upper one, at 1.8, is far out of reach.
	phShape* capsule = Capsule(phVec3(0, 1.0f, 0), 0.3f, phVec3(0, -0.8f, 0), phVec3(0.6f, 0.8f, 0));
	phManifold m = Collide(phCollideCapsuleHull, capsule, box);
	ASSERT_EQ(m.pointCount, 1);
	phWorldManifold w = World(m, capsule, box);
	EXPECT_NEAR(w.separations[0], 0.2f - 0.3f, 1e-4f);
}

TEST(RoutineTableTest, PairsAreOrderedByKind)
{
	// Kinds are 0 for spheres, 1 for capsules and 2 for hulls. The table holds a mixed pair with
	// the lower kind first, so (2, 0) yields null and a caller has to swap the shapes before
	// looking up the routine.
	EXPECT_TRUE(phShouldSwap(2, 0));
	EXPECT_FALSE(phShouldSwap(0, 2));
	EXPECT_FALSE(phShouldSwap(1, 1));
	EXPECT_EQ(phGetCollideRoutine(0, 0), &phCollideSpheres);
	EXPECT_EQ(phGetCollideRoutine(1, 2), &phCollideCapsuleHull);
	EXPECT_EQ(phGetCollideRoutine(2, 2), &phCollideHulls);
	EXPECT_EQ(phGetCollideRoutine(2, 0), nullptr);
	EXPECT_EQ(phGetCollideRoutine(3, 3), nullptr);
	// A capsule meets a mesh triangle through the same routine as a hull.
	EXPECT_EQ(phGetTriangleRoutine(1), &phCollideCapsuleHull);
}
}
