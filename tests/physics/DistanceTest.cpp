/*
 * Checks phDistance against answers worked out independently: by hand for spheres, per axis for
 * points and boxes, and by dense sampling for segments. A test describes its two shapes as proxies
 * and its poses as transforms, then goes through RunDistance, which hands back the whole output so
 * that iterations and history can be tested as well as the distance. At leaves rotation at
 * identity, which is what lets the box tests compute gaps one axis at a time. The random tests
 * seed their generators with constants, so the index printed on failure leads back to the same
 * pose on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "PhysicsTestScenes.h"
#include "phDistance.h"

using namespace PhysicsTest;

namespace
{
phDistanceOutput RunDistance(const phDistanceProxy& a, const phTransform& xa, const phDistanceProxy& b,
                     const phTransform& xb, bool useRadii)
{
	phDistanceInput input;
	input.proxyA = a;
	input.proxyB = b;
	input.transformA = xa;
	input.transformB = xb;
	input.useRadii = useRadii;
	phDistanceOutput output;
	phDistance(input, output);
	return output;
}

phTransform At(const phVec3& p)
{
	phTransform xf;
	xf.SetIdentity();
	xf.position = p;
	return xf;
}

// One vertex at the origin, so the transform alone places it; a radius above zero makes it a
// sphere.
phDistanceProxy Point(float radius)
{
	phDistanceProxy proxy;
	phVec3 origin;
	proxy.Set(&origin, 1, radius);
	return proxy;
}

struct SphereCase
{
	const char* name;
	float separation;
	bool useRadii;
	float distance;
	float pointAx;
	float pointBx;
};

TEST(DistanceTest, SpherePairs)
{
	// Both spheres have radius 1, with A at the origin. At separation 3 the radii leave 3 - 1 - 1
	// = 1, between x = 1 and x = 2; without them the centres themselves are the closest points. At
	// 1.5 the spheres overlap, so the distance is 0 and both points meet halfway, at 0.75.
	const SphereCase cases[] = {
		{"apart with radii", 3.0f, true, 1.0f, 1.0f, 2.0f},
		{"apart without radii", 3.0f, false, 3.0f, 0.0f, 3.0f},
		{"overlapping", 1.5f, true, 0.0f, 0.75f, 0.75f},
	};
	for (const SphereCase& c : cases)
	{
		phDistanceOutput out = RunDistance(Point(1.0f), At(phVec3()), Point(1.0f), At(phVec3(c.separation, 0, 0)), c.useRadii);
		EXPECT_NEAR(out.distance, c.distance, 1e-5f) << c.name;
		EXPECT_NEAR(out.pointA.x, c.pointAx, 1e-5f) << c.name;
		EXPECT_NEAR(out.pointB.x, c.pointBx, 1e-5f) << c.name;
	}
}

TEST(DistanceTest, CoincidentPointsStopAtOnce)
{
	// The very first difference is already zero, so the search has to end with one history entry
	// and no iteration counted.
	phDistanceOutput out = RunDistance(Point(0), At(phVec3(1, 2, 3)), Point(0), At(phVec3(1, 2, 3)), false);
	EXPECT_EQ(out.distance, 0.0f);
	EXPECT_EQ(out.iterations, 0);
	EXPECT_EQ(out.historyCount, 1);
}

class HullDistanceTest : public ::testing::Test
{
protected:
	// Declared ahead of box because members are initialised in declaration order and the hull is
	// made from the scene.
	phScene scene{kTimeStep, phVec3(), 0};
	phHull* box = MakeBoxHull(scene, phVec3(2, 2, 2)); // [-1, 1]^3
	phDistanceProxy boxProxy;

	void SetUp() override { boxProxy.Set(box->vertices, box->vertexCount, 0.0f); }
};

TEST_F(HullDistanceTest, PointInsideEndsWithFourVertices)
{
	// The three coordinates differ in size, which keeps the point off the box's diagonal planes,
	// where three vertices or fewer could already contain it.
	phDistanceOutput out = RunDistance(Point(0), At(phVec3(0.2f, -0.3f, 0.1f)), boxProxy, At(phVec3()), false);
	EXPECT_EQ(out.distance, 0.0f);
	// Stops the test before an empty history would be indexed at -1.
	ASSERT_GT(out.historyCount, 0);
	EXPECT_EQ(out.history[out.historyCount - 1].count, 4);
	EXPECT_LE(out.historyCount, phDistanceOutput::kMaxIterations);
}

TEST_F(HullDistanceTest, PointsAgainstBoxMatchAnalyticDistance)
{
	std::mt19937 random(5);
	std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f);
	for (int i = 0; i < 500; ++i)
	{
		phVec3 p(coordinate(random), coordinate(random), coordinate(random));
		// Clamping gives the nearest point of the box, or p itself when inside, for an expected 0.
		// For example (3, 0.5, -2) clamps to (1, 0.5, -1), a distance of sqrt(4 + 1) = 2.236.
		phVec3 clamped(std::clamp(p.x, -1.0f, 1.0f), std::clamp(p.y, -1.0f, 1.0f), std::clamp(p.z, -1.0f, 1.0f));
		float expected = phLength(p - clamped);
		phDistanceOutput out = RunDistance(Point(0), At(p), boxProxy, At(phVec3()), false);
		EXPECT_NEAR(out.distance, expected, 1e-4f) << i;
		EXPECT_LE(out.historyCount, phDistanceOutput::kMaxIterations);
	}
}

TEST_F(HullDistanceTest, BoxesAgainstBoxMatchAnalyticGaps)
{
	std::mt19937 random(9);
	std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
	for (int i = 0; i < 300; ++i)
	{
		phVec3 c(coordinate(random), coordinate(random), coordinate(random));
		// Each box reaches 1 from its centre, so an axis separates them only beyond 2. For c = (5,
		// 1, -3) the gap is (3, 0, 1), of length 3.162; overlapping boxes give zero on all three
		// axes.
		phVec3 gap(std::max(0.0f, std::fabs(c.x) - 2), std::max(0.0f, std::fabs(c.y) - 2),
		           std::max(0.0f, std::fabs(c.z) - 2));
		phDistanceOutput out = RunDistance(boxProxy, At(phVec3()), boxProxy, At(c), false);
		EXPECT_NEAR(out.distance, gap.Length(), 2e-4f) << i;
	}
}

// Square-on boxes put the origin on a face of their difference, where a search stalls on a flat triangle.
TEST(HullDistanceSquareTest, OverlappingBoxesLyingSquareAreAtDistanceZero)
{
	struct Case
	{
		const char* name;
		phVec3 slabSize, slabAt, boxSize, boxAt;
	};
	const Case cases[] = {
		{"unit box sunk 0.02 into a wide slab", phVec3(10, 1, 10), phVec3(0, -0.5f, 0), phVec3(1, 1, 1), phVec3(0, 0.48f, 0)},
		{"unit box half inside the slab", phVec3(10, 1, 10), phVec3(0, -0.5f, 0), phVec3(1, 1, 1), phVec3(0, 0, 0)},
		{"box wholly inside a tall volume", phVec3(6, 4, 6), phVec3(0, 2, 0), phVec3(2, 2, 2), phVec3(0, 1.5f, 0)},
		{"slab flush on a slab, same centre lines", phVec3(8, 1, 8), phVec3(0, 0, 0), phVec3(8, 1, 8), phVec3(0, 0.9f, 0)},
	};
	for (const Case& test : cases)
	{
		SCOPED_TRACE(test.name);
		phScene scene{kTimeStep, phVec3(), 0};
		phHull* slab = MakeBoxHull(scene, test.slabSize);
		phHull* box = MakeBoxHull(scene, test.boxSize);
		phDistanceProxy slabProxy, boxProxy;
		slabProxy.Set(slab->vertices, slab->vertexCount, 0.0f);
		boxProxy.Set(box->vertices, box->vertexCount, 0.0f);
		// The proxies have radius 0, so useRadii must not change the result, and neither must
		// swapping the two shapes.
		for (bool useRadii : {false, true})
		{
			EXPECT_EQ(0.0f, RunDistance(slabProxy, At(test.slabAt), boxProxy, At(test.boxAt), useRadii).distance);
			EXPECT_EQ(0.0f, RunDistance(boxProxy, At(test.boxAt), slabProxy, At(test.slabAt), useRadii).distance);
		}
	}
}

// Closest distance of two segments by dense sampling of one and exact projection on the other.
float BruteSegmentDistance(const phVec3& a0, const phVec3& a1, const phVec3& b0, const phVec3& b1)
{
	float best = 1e30f;
	phVec3 e = b1 - b0;
	for (int i = 0; i <= 20000; ++i)
	{
		phVec3 p = a0 + (float(i) / 20000.0f) * (a1 - a0);
		// A second segment of zero length would divide by zero, so its start point is used
		// instead.
		float t = e.LengthSquared() > 0 ? std::clamp(phDot(p - b0, e) / e.LengthSquared(), 0.0f, 1.0f) : 0.0f;
		best = std::min(best, phLength(p - (b0 + t * e)));
	}
	return best;
}

TEST(SegmentDistanceTest, MatchesBruteForce)
{
	std::mt19937 random(11);
	std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
	for (int i = 0; i < 100; ++i)
	{
		phVec3 a[2], b[2];
		for (phVec3* v : {&a[0], &a[1], &b[0], &b[1]})
			v->Set(coordinate(random), coordinate(random), coordinate(random));
		phDistanceProxy pa, pb;
		pa.Set(a, 2, 0.0f);
		pb.Set(b, 2, 0.0f);
		phDistanceOutput out = RunDistance(pa, At(phVec3()), pb, At(phVec3()), false);
		// Segments in this range are at most 6 * sqrt(3) = 10.4 long, so samples lie about 0.0005
		// apart and the brute-force answer is well within the tolerance.
		EXPECT_NEAR(out.distance, BruteSegmentDistance(a[0], a[1], b[0], b[1]), 2e-3f) << i;
	}
}
}
