// The routines that skip the general distance routine for simple pairs, checked against it and
// against brute force over tables of poses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phCollision.h"
#include "phDistance.h"
#include "phWorldManifold.h"

using namespace PhysicsTest;

namespace
{
// Deterministic numbers in [lo, hi): the tables stay the same on every run.
class Numbers
{
public:
	float Next(float lo, float hi)
	{
		state = state * 1664525u + 1013904223u;
		return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
	}

private:
	uint32_t state = 12345u;
};

// Closest distance of the point to a box of half extents h centred on the origin, axis-aligned:
// the clamped point is the nearest one, or the point itself inside.
float BoxDistance(const phVec3& p, const phVec3& h)
{
	auto excess = [](float x, float half) { return std::fabs(x) > half ? std::fabs(x) - half : 0.0f; };
	phVec3 e(excess(p.x, h.x), excess(p.y, h.y), excess(p.z, h.z));
	return std::sqrt(phDot(e, e));
}

struct BoxPose
{
	const char* name;
	phVec3 size;
	phVec3 axis;
	float angle;
};

class SphereHullTableTest : public ::testing::TestWithParam<BoxPose>
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};
};

// Centres all around the box (face, edge and corner regions, inside and out of reach): touching,
// separation and normal agree with the clamped point of the box and with the distance routine.
TEST_P(SphereHullTableTest, AgreesWithBruteForceAndTheDistanceRoutine)
{
	const BoxPose& pose = GetParam();
	const phVec3 centre(0.3f, -0.2f, 0.1f);
	phBody* boxBody = AddBody(scene, e_dynamicBody, centre, pose.axis, pose.angle);
	phShape* box = AddBox(boxBody, MakeBoxHull(scene, pose.size));
	phBody* ballBody = AddBody(scene, e_dynamicBody, phVec3());
	const float radius = 0.4f;
	phShape* ball = AddSphere(ballBody, radius);
	const phVec3 half = 0.5f * pose.size;

	int touching = 0, apart = 0, inside = 0;
	for (int ix = -4; ix <= 4; ++ix)
		for (int iy = -4; iy <= 4; ++iy)
			for (int iz = -4; iz <= 4; ++iz)
			{
				// Box frame offsets reaching past the radius on every side.
				phVec3 local((half.x + 0.6f) * ix / 4.0f, (half.y + 0.6f) * iy / 4.0f,
				             (half.z + 0.6f) * iz / 4.0f + 0.013f * ix);
				phVec3 world = phMul(boxBody->transform, local);
				ballBody->SetTransform(world, phVec3(0, 1, 0), 0.0f);
				float expected = BoxDistance(local, half);
				SCOPED_TRACE(testing::Message() << pose.name << " local " << local.x << ' ' << local.y << ' '
				                                << local.z << " distance " << expected);

				phDistanceInput input;
				input.proxyA.Set(&world, 1, 0.0f);
				input.proxyB.Set(box->hull->vertices, box->hull->vertexCount, 0.0f);
				input.transformA.SetIdentity();
				input.transformB = boxBody->transform;
				input.useRadii = false;
				phDistanceOutput general;
				phDistance(input, general);
				ASSERT_NEAR(general.distance, expected, 2e-5f);

				if (std::fabs(expected - radius) < 1e-4f)
					continue;
				phManifold m;
				m.pointCount = 0;
				phCollideSphereHull(m, ball, box);
				if (expected > radius)
				{
					EXPECT_EQ(m.pointCount, 0);
					++apart;
					continue;
				}
				ASSERT_EQ(m.pointCount, 1);
				++touching;
				phWorldManifold w;
				w.Initialize(m, ballBody->transform, radius, boxBody->transform, box->radius);
				if (expected > 1e-4f)
				{
					EXPECT_EQ(m.type, e_spheres);
					EXPECT_NEAR(w.separations[0], expected - radius, 2e-5f);
					// The normal runs from the sphere's centre to the hull's closest point.
					phVec3 toHull = general.pointB - world;
					toHull.Normalize();
					EXPECT_GT(phDot(w.normal, toHull), 0.9999f);
				}
				else
				{
					// Inside: out through the face it is least deep behind.
					++inside;
					EXPECT_EQ(m.type, e_faceB);
					float least = std::fmin(std::fmin(half.x - std::fabs(local.x), half.y - std::fabs(local.y)),
					                        half.z - std::fabs(local.z));
					EXPECT_NEAR(w.separations[0], -least - radius, 2e-5f);
				}
			}
	EXPECT_GT(touching, 50);
	EXPECT_GT(apart, 50);
	EXPECT_GT(inside, 5);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SphereHullTableTest,
                         ::testing::Values(BoxPose{"unit", phVec3(1, 1, 1), phVec3(0, 1, 0), 0.0f},
                                           BoxPose{"flat", phVec3(4, 0.5f, 2), phVec3(0, 1, 0), 0.0f},
                                           BoxPose{"turned", phVec3(1.5f, 1, 0.7f), phVec3(1, 2, 3), 0.7f},
                                           BoxPose{"upside down", phVec3(2, 1, 1), phVec3(1, 0, 0), 3.14159f}),
                         [](const testing::TestParamInfo<BoxPose>& info) {
	                         std::string name = info.param.name;
	                         for (char& c : name)
		                         c = c == ' ' ? '_' : c;
	                         return name;
                         });

// The nearest distance of two segments by sampling both finely: an upper bound within the
// sampling step of the true one.
float SampledSegmentDistance(const phVec3& p1, const phVec3& q1, const phVec3& p2, const phVec3& q2)
{
	constexpr int kSamples = 400;
	float best = 3.4e38f;
	for (int i = 0; i <= kSamples; ++i)
	{
		phVec3 a = p1 + (float(i) / kSamples) * (q1 - p1);
		// The nearest point of the second segment to a is a clamped projection.
		phVec3 d = q2 - p2;
		float dd = phDot(d, d);
		float t = dd > 0.0f ? phDot(a - p2, d) / dd : 0.0f;
		t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
		float distance = std::sqrt(phDistanceSquared(a, p2 + t * d));
		best = distance < best ? distance : best;
	}
	return best;
}

struct SegmentCase
{
	const char* name;
	phVec3 p1, q1, p2, q2;
};

const SegmentCase kSegmentCases[] = {
	{"crossing", phVec3(-1, 0, 0), phVec3(1, 0, 0), phVec3(0, -1, 0.5f), phVec3(0, 1, 0.5f)},
	{"parallel overlapping", phVec3(0, 0, 0), phVec3(2, 0, 0), phVec3(1, 0.3f, 0), phVec3(3, 0.3f, 0)},
	{"parallel apart", phVec3(0, 0, 0), phVec3(1, 0, 0), phVec3(2, 0.3f, 0), phVec3(3, 0.3f, 0)},
	{"end to end", phVec3(0, 0, 0), phVec3(1, 0, 0), phVec3(1.2f, 0.1f, 0), phVec3(2, 1, 0)},
	{"point and segment", phVec3(0.5f, 1, 0), phVec3(0.5f, 1, 0), phVec3(0, 0, 0), phVec3(1, 0, 0)},
	{"two points", phVec3(0, 0, 0), phVec3(0, 0, 0), phVec3(0.3f, 0.4f, 0), phVec3(0.3f, 0.4f, 0)},
	{"end on middle", phVec3(0, 0.2f, -1), phVec3(0, 0.2f, -0.1f), phVec3(-1, 0, 0), phVec3(1, 0, 0)},
};

class SegmentTableTest : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(SegmentTableTest, ClosestPointsLieOnTheSegmentsAtTheSampledDistance)
{
	const SegmentCase& c = GetParam();
	phVec3 a, b;
	phClosestPointsOfSegments(c.p1, c.q1, c.p2, c.q2, a, b);
	float sampled = SampledSegmentDistance(c.p1, c.q1, c.p2, c.q2);
	float found = std::sqrt(phDistanceSquared(a, b));
	EXPECT_LE(found, sampled + 1e-5f);
	EXPECT_GE(found, sampled - 0.01f);
	// On the segments: the distances to both ends add up to the length.
	auto onSegment = [](const phVec3& x, const phVec3& p, const phVec3& q) {
		return std::sqrt(phDistanceSquared(x, p)) + std::sqrt(phDistanceSquared(x, q)) -
		       std::sqrt(phDistanceSquared(p, q));
	};
	EXPECT_LT(onSegment(a, c.p1, c.q1), 1e-5f);
	EXPECT_LT(onSegment(b, c.p2, c.q2), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Segments, SegmentTableTest, ::testing::ValuesIn(kSegmentCases),
                         [](const testing::TestParamInfo<SegmentCase>& info) {
	                         std::string name = info.param.name;
	                         for (char& c : name)
		                         c = c == ' ' ? '_' : c;
	                         return name;
                         });

// Capsules in many random poses: touching and the manifold's separation agree with the general
// distance routine on the two core segments.
TEST(CapsulePairTest, AgreesWithTheDistanceRoutineOverRandomPoses)
{
	phScene scene(kTimeStep, phVec3(), 0);
	Numbers numbers;
	phBody* bodyA = AddBody(scene, e_dynamicBody, phVec3());
	phBody* bodyB = AddBody(scene, e_dynamicBody, phVec3());
	phShape* a = AddCapsule(bodyA, 0.3f, phVec3(-0.5f, 0, 0), phVec3(0.5f, 0, 0));
	phShape* b = AddCapsule(bodyB, 0.2f, phVec3(0, -0.7f, 0), phVec3(0, 0.7f, 0));
	int touching = 0, apart = 0;
	for (int i = 0; i < 2000; ++i)
	{
		auto randomAxis = [&numbers] {
			phVec3 v(numbers.Next(-1, 1), numbers.Next(-1, 1), numbers.Next(-1, 1) + 0.01f);
			v.Normalize();
			return v;
		};
		phVec3 axisA = randomAxis(), axisB = randomAxis();
		bodyA->SetTransform(phVec3(numbers.Next(-0.3f, 0.3f), numbers.Next(-0.3f, 0.3f), 0), axisA,
		                    numbers.Next(0, 6.28f));
		bodyB->SetTransform(phVec3(numbers.Next(-1, 1), numbers.Next(-1, 1), numbers.Next(-1, 1)), axisB,
		                    numbers.Next(0, 6.28f));

		phDistanceInput input;
		input.proxyA.Set(a, 0);
		input.proxyB.Set(b, 0);
		input.transformA = bodyA->transform;
		input.transformB = bodyB->transform;
		input.useRadii = false;
		phDistanceOutput general;
		phDistance(input, general);
		float r = a->radius + b->radius;
		if (std::fabs(general.distance - r) < 1e-4f)
			continue;

		phManifold m;
		m.pointCount = 0;
		phCollideCapsules(m, a, b);
		SCOPED_TRACE(testing::Message() << "pose " << i << " distance " << general.distance);
		if (general.distance > r)
		{
			EXPECT_EQ(m.pointCount, 0);
			++apart;
			continue;
		}
		ASSERT_EQ(m.pointCount, 1);
		++touching;
		phWorldManifold w;
		w.Initialize(m, bodyA->transform, a->radius, bodyB->transform, b->radius);
		EXPECT_NEAR(w.separations[0], general.distance - r, 1e-4f);
	}
	EXPECT_GT(touching, 200);
	EXPECT_GT(apart, 200);
}
}
