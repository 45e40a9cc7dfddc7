#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContactListener.h"
#include "phSplitHull.h"
#include "phTimeOfImpact.h"

using namespace PhysicsTest;

namespace
{
phSweep Linear(const phVec3& from, const phVec3& to, float a0 = 0.0f, float a = 0.0f)
{
	phSweep s;
	s.c0 = from;
	s.c = to;
	s.axis.Set(0, 0, 1);
	s.a0 = a0;
	s.a = a;
	return s;
}

phTOIOutput SphereToi(const phSweep& a, const phSweep& b)
{
	phTOIInput input;
	phVec3 origin;
	input.proxyA.Set(&origin, 1, 1.0f);
	input.proxyB.Set(&origin, 1, 1.0f);
	input.sweepA = a;
	input.sweepB = b;
	input.tMax = 1.0f;
	phTOIOutput output;
	phTimeOfImpact(input, output);
	return output;
}

TEST(TimeOfImpactTest, HeadOnSpheresReachTheTarget)
{
	phTOIOutput out = SphereToi(Linear(phVec3(0, 0, 0), phVec3(10, 0, 0)), Linear(phVec3(10, 0, 0), phVec3(0, 0, 0)));
	ASSERT_EQ(out.state, phTOIOutput::e_touching);
	EXPECT_NEAR(out.t, 0.40075f, 1e-4f);
	float separation = 10.0f - 20.0f * out.t;
	EXPECT_NEAR(separation, 1.985f, 0.00125f);
}

TEST(TimeOfImpactTest, StatesAtTheEdges)
{
	struct Case
	{
		const char* name;
		phSweep a, b;
		int state;
		float t;
	};
	const Case cases[] = {
		{"already within the target", Linear(phVec3(), phVec3()), Linear(phVec3(1.98f, 0, 0), phVec3(1.98f, 0, 0)),
		 phTOIOutput::e_touching, 0.0f},
		{"moving apart", Linear(phVec3(), phVec3(-5, 0, 0)), Linear(phVec3(3, 0, 0), phVec3(8, 0, 0)),
		 phTOIOutput::e_separated, 1.0f},
		{"overlapping cores", Linear(phVec3(), phVec3(1, 0, 0)), Linear(phVec3(), phVec3(2, 0, 0)),
		 phTOIOutput::e_overlapped, 0.0f},
	};
	for (const Case& c : cases)
	{
		phTOIOutput out = SphereToi(c.a, c.b);
		EXPECT_EQ(out.state, c.state) << c.name;
		EXPECT_NEAR(out.t, c.t, 1e-6f) << c.name;
	}
}

TEST(TimeOfImpactTest, AnglesAreTakenModuloAFullTurn)
{
	// A rotating segment sweeping towards a point.
	phVec3 segment[2] = {{-2, 0, 0}, {2, 0, 0}};
	phVec3 origin;
	phTOIInput input;
	input.proxyA.Set(segment, 2, 0.1f);
	input.proxyB.Set(&origin, 1, 0.1f);
	input.sweepA = Linear(phVec3(), phVec3(), 7.0f, 8.0f);
	input.sweepB = Linear(phVec3(0, 1.5f, 0), phVec3(0, 1.5f, 0));
	phTOIOutput shifted, plain;
	phTimeOfImpact(input, shifted);
	input.sweepA.a0 -= 6.28318530718f;
	input.sweepA.a -= 6.28318530718f;
	phTimeOfImpact(input, plain);
	EXPECT_EQ(shifted.state, plain.state);
	EXPECT_NEAR(shifted.t, plain.t, 1e-4f);
	EXPECT_EQ(plain.state, phTOIOutput::e_touching);
}

// A unit box dropped flat onto a slab 100 m wide, anywhere over it: the gap closes linearly, so
// the impact comes where it reaches the target, 5 mm (a closest-point axis tilted by rounding must
// not let the slab's far corners shift the answer).
TEST(TimeOfImpactTest, BoxLandingFlatOnALargeSlab)
{
	phVec3 box[8], slab[8];
	for (int i = 0; i < 8; ++i)
	{
		phVec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
		box[i] = corner;
		slab[i] = phVec3(100.0f * corner.x, corner.y, 100.0f * corner.z);
	}
	struct Case
	{
		float x, z;       // where the box is over the slab
		float gap0, gap1; // gap under the box at the sweep's start and end
	};
	const Case cases[] = {{0, 0, 0.0345f, -0.0172f},      {-6.75f, 2.25f, 0.0345f, -0.0172f}, {30, -40, 0.2f, -0.1f},
	                      {49, 49, 0.0345f, -0.0172f},    {-20, 7, 1.0f, -2.0f},              {12.5f, -3, 0.05f, 0.001f}};
	const float target = 0.005f, tolerance = 0.00125f;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "over " << c.x << ", " << c.z << " from a gap of " << c.gap0);
		phTOIInput input;
		input.proxyA.Set(slab, 8, 0.0f);
		input.proxyB.Set(box, 8, 0.0f);
		input.sweepA = Linear(phVec3(0, -0.5f, 0), phVec3(0, -0.5f, 0));
		input.sweepB = Linear(phVec3(c.x, 0.5f + c.gap0, c.z), phVec3(c.x, 0.5f + c.gap1, c.z));
		phTOIOutput out;
		phTimeOfImpact(input, out);
		ASSERT_EQ(out.state, phTOIOutput::e_touching);
		float gap = c.gap0 + (c.gap1 - c.gap0) * out.t;
		EXPECT_NEAR(gap, target, tolerance) << "at t " << out.t << ", expected " << (c.gap0 - target) / (c.gap0 - c.gap1);
	}
}

// Spinning shapes swept at a thin wall at x = 0, against the first time a fine scan of the sweep
// finds the pair inside the target band: the answer must come no later (nothing skipped, a corner
// that turns in and out again within the step included) and must be within the band.
TEST(TimeOfImpactTest, SpinningConvexShapesDoNotSkipAThinWall)
{
	// A 0.6 x 0.1 x 0.1 bar about its centre, and a wedge (that bar cut along a diagonal) about its
	// centroid.
	const phVec3 bar[8] = {{-0.3f, -0.05f, -0.05f}, {0.3f, -0.05f, -0.05f}, {0.3f, 0.05f, -0.05f},
	                       {-0.3f, 0.05f, -0.05f},  {-0.3f, -0.05f, 0.05f}, {0.3f, -0.05f, 0.05f},
	                       {0.3f, 0.05f, 0.05f},    {-0.3f, 0.05f, 0.05f}};
	const phVec3 wedge[6] = {{-0.3f, -0.05f, -0.05f}, {0.3f, -0.05f, -0.05f}, {-0.3f, 0.05f, -0.05f},
	                         {-0.3f, -0.05f, 0.05f},  {0.3f, -0.05f, 0.05f},  {-0.3f, 0.05f, 0.05f}};
	const phVec3 wedgeCentroid(-0.1f, -0.05f / 3.0f, 0.0f);
	// The wall: a slab 0.1 thick behind the face, or one triangle in it.
	const phVec3 slab[8] = {{0, -3, -3}, {0.1f, -3, -3}, {0.1f, 3, -3}, {0, 3, -3},
	                        {0, -3, 3},  {0.1f, -3, 3},  {0.1f, 3, 3},  {0, 3, 3}};
	const phVec3 triangle[3] = {{0, -3, -3}, {0, 6, -3}, {0, -3, 6}};

	struct Motion
	{
		const char* name;
		phVec3 start;  // centre at the sweep's start
		phVec3 travel; // over the sweep
		phVec3 axis;
		float a0, turn;
	};
	const float halfPi = 1.5707963f;
	std::vector<Motion> motions = {
		// Turning in and out again: parallel to the wall at both ends, across it half-way.
		{"sliding past, half a turn about z", phVec3(-0.25f, 0, 0), phVec3(0, 0.5f, 0), phVec3(0, 0, 1), halfPi, 2 * halfPi},
		{"drifting in, half a turn about y", phVec3(-0.27f, 0, 0.1f), phVec3(0.04f, 0, 0.3f), phVec3(0, 1, 0), halfPi, 2 * halfPi},
		{"still, a full turn about z", phVec3(-0.28f, 0, 0), phVec3(), phVec3(0, 0, 1), halfPi, 4 * halfPi},
	};
	// Fired at the wall from several distances inside the step, at 40 rad/s and faster.
	for (float ahead : {0.45f, 0.6f, 0.8f, 1.1f, 1.4f})
		for (float travel : {0.5f, 1.5f})
		{
			motions.push_back({"fired, turning about z", phVec3(-ahead, 0.02f, 0), phVec3(travel, 0, 0), phVec3(0, 0, 1), 0.3f, 40.0f / 60.0f});
			motions.push_back({"fired, turning about y", phVec3(-ahead, 0.02f, 0), phVec3(travel, 0, 0), phVec3(0, 1, 0), 0.3f, 40.0f / 60.0f});
			motions.push_back({"fired, tumbling", phVec3(-ahead, 0.02f, 0), phVec3(travel, 0, 0), phNormalize(phVec3(1, 1, 1)), 0.3f, 1.0f});
			motions.push_back({"fired, turning fast", phVec3(-ahead, 0.02f, 0), phVec3(travel, 0, 0), phVec3(0, 0, 1), 0.3f, 3.0f});
		}

	// Hull proxies without radius: the target is the linear slop.
	const float target = 0.005f, tolerance = 0.00125f;
	int hits = 0;
	for (int shape = 0; shape < 2; ++shape)
		for (int wall = 0; wall < 2; ++wall)
			for (const Motion& m : motions)
			{
				SCOPED_TRACE(testing::Message() << (shape ? "wedge " : "bar ") << m.name << (wall ? " at a triangle" : " at a slab")
				                                << " from x " << m.start.x << " travel " << m.travel.x);
				phTOIInput input;
				input.proxyA.Set(shape ? wedge : bar, shape ? 6 : 8, 0.0f);
				input.proxyB.Set(wall ? triangle : slab, wall ? 3 : 8, 0.0f);
				phSweep& a = input.sweepA;
				a.localCenter = shape ? wedgeCentroid : phVec3();
				a.c0 = m.start;
				a.c = m.start + m.travel;
				a.axis = m.axis;
				a.a0 = m.a0;
				a.a = m.a0 + m.turn;
				input.sweepB = Linear(phVec3(), phVec3());
				auto distanceAt = [&input](float t) {
					phDistanceInput d;
					d.proxyA = input.proxyA;
					d.proxyB = input.proxyB;
					input.sweepA.GetTransform(d.transformA, t);
					input.sweepB.GetTransform(d.transformB, t);
					phDistanceOutput o;
					phDistance(d, o);
					return o.distance;
				};
				ASSERT_GT(distanceAt(0.0f), target + tolerance) << "the fixture starts apart";
				phTOIOutput out;
				phTimeOfImpact(input, out);

				const int samples = 4000;
				float firstInBand = 2.0f, firstInside = 2.0f;
				for (int i = 0; i <= samples && firstInside > 1.0f; ++i)
				{
					float t = float(i) / samples, d = distanceAt(t);
					if (d < target + tolerance && firstInBand > 1.0f)
						firstInBand = t;
					if (d < target - tolerance)
						firstInside = t;
				}
				if (firstInBand > 1.0f)
				{
					EXPECT_EQ(out.state, phTOIOutput::e_separated);
					continue;
				}
				++hits;
				EXPECT_EQ(out.state, phTOIOutput::e_touching);
				if (out.state != phTOIOutput::e_touching)
					continue;
				EXPECT_LE(out.t, firstInside) << "skipped past the first contact";
				EXPECT_GE(out.t, firstInBand - 1.0f / samples) << "stopped before the pair came near";
				float d = distanceAt(out.t);
				EXPECT_GE(d, target - tolerance);
				EXPECT_LT(d, target + tolerance);
			}
	// Most sweeps reach the wall within the step.
	EXPECT_GT(hits, 120);
}

// A thin static wall across the x axis and a projectile fired at it from the origin.
class ContinuousTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};

	// A box wall 0.1 thick centred at x, or a mesh plane at x; returns the x of the face hit.
	float Wall(bool mesh, float x)
	{
		if (!mesh)
		{
			AddBox(AddBody(scene, e_staticBody, phVec3(x, 0, 0)), MakeBoxHull(scene, phVec3(0.1f, 10, 10)));
			return x - 0.05f;
		}
		const phVec3 v[4] = {{x, -5, -5}, {x, 5, -5}, {x, 5, 5}, {x, -5, 5}};
		const int indices[6] = {0, 1, 2, 0, 2, 3};
		phShapeDef def;
		def.SetMesh(Identity(), scene.AllocateMeshData(v, 4, indices, 6));
		def.SetRestitution(0.0f);
		AddBody(scene, e_staticBody, phVec3())->AddShape(def);
		return x;
	}

	// A mesh wall in the plane x = 0 of 1 m cells over [-10, 10] in y and z: a body sliding along it
	// stays over it.
	void TiledMeshWall()
	{
		const int n = 20;
		std::vector<phVec3> corners;
		std::vector<int> indices;
		for (int i = 0; i <= n; ++i)
			for (int j = 0; j <= n; ++j)
				corners.push_back(phVec3(0, -10.0f + float(i), -10.0f + float(j)));
		for (int i = 0; i < n; ++i)
			for (int j = 0; j < n; ++j)
			{
				int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
				for (int k : {a, c, d, a, d, b})
					indices.push_back(k);
			}
		phShapeDef def;
		def.SetMesh(Identity(), scene.AllocateMeshData(corners.data(), int(corners.size()), indices.data(), int(indices.size())));
		AddBody(scene, e_staticBody, phVec3())->AddShape(def);
	}

	phBody* Fire(bool box, float speed, const phVec3& spin)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3());
		if (box)
			AddBox(b, MakeBoxHull(scene, phVec3(0.2f, 0.2f, 0.2f)));
		else
			AddSphere(b, 0.05f);
		b->linearVelocity.Set(speed, 0, 0);
		b->angularVelocity = spin;
		return b;
	}
};

struct WallCase
{
	const char* name;
	bool meshWall;
	bool boxProjectile;
	float speed;
	float wallX;
	phVec3 spin;
};

class WallTest : public ContinuousTest, public ::testing::WithParamInterface<WallCase>
{
};

// The projectile covers 5 m (sphere) or 3.3 m (box) per step, so most walls sit inside the first step.
TEST_P(WallTest, StopsAtTheWallWithContinuousCollisionAndPassesWithout)
{
	const WallCase& param = GetParam();
	// The projectile's reach from its centre along x: the sphere's radius; a box turned by its
	// spin reaches up to its half diagonal.
	const float nearest = param.boxProjectile ? 0.1f : 0.05f;
	const float farthest = param.boxProjectile ? 0.1f * std::sqrt(3.0f) : 0.05f;
	for (bool continuous : {true, false})
	{
		scene.~phScene();
		new (&scene) phScene(kTimeStep, phVec3(), 0);
		scene.SetEnableContinuous(continuous);
		float face = Wall(param.meshWall, param.wallX);
		phBody* b = Fire(param.boxProjectile, param.speed, param.spin);
		// The farthest the centre got: a spinning body may be knocked back after the impact.
		float reached = -1e9f;
		for (int i = 0; i < 20; ++i)
		{
			scene.Step();
			const phVec3& c = b->sweep.c;
			ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) << continuous << " " << i;
			reached = std::fmax(reached, c.x);
		}
		if (continuous)
		{
			EXPECT_LE(reached, face - nearest + 2.0f * phContactSolver::kLinearSlop) << "passed into the wall";
			EXPECT_GE(reached, face - farthest - 0.05f) << "stopped short of the wall";
		}
		else
		{
			EXPECT_GT(reached, face + 0.5f) << "stopped without continuous collision";
		}
	}
}

INSTANTIATE_TEST_SUITE_P(
	Walls, WallTest,
	::testing::Values(WallCase{"sphere_box_wall_at_1", false, false, 300.0f, 1.0f, phVec3()},
	                  WallCase{"sphere_box_wall_at_2_5_spinning", false, false, 300.0f, 2.5f, phVec3(0, 0, 40)},
	                  WallCase{"sphere_box_wall_at_4_4", false, false, 300.0f, 4.4f, phVec3()},
	                  WallCase{"sphere_box_wall_at_7", false, false, 300.0f, 7.0f, phVec3(30, 0, 0)},
	                  WallCase{"sphere_mesh_wall_at_1", true, false, 300.0f, 1.0f, phVec3()},
	                  WallCase{"sphere_mesh_wall_at_2_5", true, false, 300.0f, 2.5f, phVec3()},
	                  WallCase{"sphere_mesh_wall_at_3_3_spinning", true, false, 300.0f, 3.3f, phVec3(0, 40, 0)},
	                  WallCase{"sphere_mesh_wall_at_4_4", true, false, 300.0f, 4.4f, phVec3()},
	                  WallCase{"sphere_mesh_wall_at_7", true, false, 300.0f, 7.0f, phVec3()},
	                  WallCase{"box_box_wall_at_1_5", false, true, 200.0f, 1.5f, phVec3()},
	                  WallCase{"box_box_wall_at_2_5_spinning", false, true, 200.0f, 2.5f, phVec3(3, 5, 7)},
	                  WallCase{"box_mesh_wall_at_1_5_spinning", true, true, 200.0f, 1.5f, phVec3(0, 6, 4)},
	                  WallCase{"box_mesh_wall_at_3", true, true, 200.0f, 3.0f, phVec3()},
	                  WallCase{"box_mesh_wall_at_5", true, true, 200.0f, 5.0f, phVec3()},
	                  // Starting within the impact band: 2 mm from the wall face.
	                  WallCase{"box_box_wall_2mm_ahead", false, true, 200.0f, 0.152f, phVec3()},
	                  WallCase{"box_mesh_wall_2mm_ahead", true, true, 200.0f, 0.102f, phVec3()}),
	[](const auto& info) { return std::string(info.param.name); });

// A bar (0.6 x 0.1 x 0.1) or a wedge cut from it, fired spinning at a thin wall from distances
// inside the first step. The impact stops the corner that touches first; the body then pivots
// about it and must still not pass: its centre never crosses the face, it ends on the near side,
// and the continuous step does not hold it back once it is free to move.
TEST_F(ContinuousTest, SpinningBodiesDoNotPassThinWalls)
{
	struct Spin
	{
		const char* name;
		phVec3 w;
	};
	const Spin spins[] = {{"about z", phVec3(0, 0, 40)}, {"about y", phVec3(0, 40, 0)}, {"tumbling", phVec3(25, 20, 25)}};
	// A box wall, a mesh wall of two triangles, and one of 1 m cells: a body then meets several
	// triangles, and the sub-steps at one leave it overlapping the next.
	const char* walls[] = {"box wall", "mesh wall", "tiled mesh wall"};
	int passedWithout = 0, cases = 0;
	for (bool wedge : {false, true})
		for (int wall = 0; wall < 3; ++wall)
			for (float speed : {30.0f, 60.0f, 90.0f})
				for (float ahead : {0.45f, 0.9f, 1.45f})
					for (const Spin& spin : spins)
						for (bool continuous : {true, false})
						{
							SCOPED_TRACE(testing::Message() << (wedge ? "wedge" : "bar") << " at a " << walls[wall] << " speed "
							                                << speed << " ahead " << ahead << " turning " << spin.name);
							scene.~phScene();
							new (&scene) phScene(kTimeStep, phVec3(), 0);
							scene.SetEnableContinuous(continuous);
							float face = 0.0f;
							if (wall < 2)
								face = Wall(wall == 1, 0.0f);
							else
								TiledMeshWall();
							phHull* hull = MakeBoxHull(scene, phVec3(0.6f, 0.1f, 0.1f));
							if (wedge)
							{
								phSplitHullInput split;
								split.hull = hull;
								split.plane.normal = phNormalize(phVec3(1, 3, 0));
								split.heap = &scene.heap;
								split.stack = &scene.stack;
								phSplitHullOutput pieces;
								phSplitHull(split, pieces);
								ASSERT_TRUE(pieces.ok);
								hull = pieces.back;
							}
							// The tiled wall is met a little off its cell corners.
							const phVec3 start = wall == 2 ? phVec3(-ahead, 0.013f, 0.021f) : phVec3(face - ahead, 0, 0);
							phBody* b = AddBody(scene, e_dynamicBody, start);
							AddBox(b, hull);
							b->linearVelocity.Set(speed, 0, 0);
							b->angularVelocity = spin.w;

							float reached = -1e9f, deepest = 0.0f;
							for (int i = 0; i < 30; ++i)
							{
								scene.Step();
								reached = std::fmax(reached, b->sweep.c.x);
								deepest = -1e9f;
								for (int v = 0; v < hull->vertexCount; ++v)
									deepest = std::fmax(deepest, phMul(b->transform, hull->vertices[v]).x);
							}
							if (!continuous)
							{
								passedWithout += reached > face;
								++cases;
								continue;
							}
							ASSERT_TRUE(std::isfinite(reached) && std::isfinite(deepest));
							EXPECT_LT(reached, face) << "the centre crossed the wall";
							// Resting against the wall it may sit about the linear slop inside.
							EXPECT_LT(deepest, face + 4.0f * phContactSolver::kLinearSlop) << "ended inside or beyond the wall";
							phVec3 before = b->sweep.c;
							scene.Step();
							EXPECT_GE(phLength(b->sweep.c - before), 0.5f * phLength(b->linearVelocity) * kTimeStep - 1e-4f)
								<< "held back after the impacts";
						}
	// The cases are ones that need the continuous step.
	EXPECT_GT(passedWithout, cases / 2);
}

// A spinning bar that meets a wall of two triangles on their shared edge: deep in, the triangle
// contacts take the edge for their normal and the sub-steps cannot push it back out, but the body
// is stopped where its core meets the wall and never leaves on the far side.
TEST_F(ContinuousTest, BarMetOnTheSharedEdgeOfTwoTrianglesDoesNotPassThrough)
{
	const float face = Wall(true, 0.0f);
	phHull* bar = MakeBoxHull(scene, phVec3(0.6f, 0.1f, 0.1f));
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(face - 1.45f, 0.013f, 0.021f));
	AddBox(b, bar);
	b->linearVelocity.Set(30.0f, 0, 0);
	b->angularVelocity.Set(0, 0, 40.0f);
	StepFor(scene, 30);
	float nearest = 1e9f;
	for (int v = 0; v < bar->vertexCount; ++v)
		nearest = std::fmin(nearest, phMul(b->transform, bar->vertices[v]).x);
	EXPECT_LT(nearest, face) << "the whole bar is beyond the wall";
	EXPECT_LT(b->sweep.c.x, face + 0.1f);
}

// A slow sphere whose step would end sunk halfway into the wall, from either side of a mesh
// wall: the impact is within the step all the same, and the sphere stops at the surface.
TEST_F(ContinuousTest, SlowSphereEndingItsStepInsideAWallStopsAtItsSurface)
{
	for (bool meshWall : {false, true})
		for (float side : {1.0f, -1.0f})
		{
			SCOPED_TRACE(testing::Message() << (meshWall ? "mesh wall" : "box wall") << " from " << (side > 0 ? "-x" : "+x"));
			scene.~phScene();
			new (&scene) phScene(kTimeStep, phVec3(), 0);
			// A box wall's near face, or the mesh plane, 0.1 ahead of the sphere.
			float face = Wall(meshWall, side * 0.1f + (meshWall ? 0.0f : side * 0.05f));
			if (!meshWall && side < 0)
				face += 0.1f;
			phBody* b = Fire(false, side * 5.4f, phVec3());
			scene.Step();
			// Without the impact the centre would end 0.01 short of the face, the sphere half in.
			EXPECT_LE(side * (b->sweep.c.x - face), -0.05f + 2.0f * phContactSolver::kLinearSlop);
		}
}

// A sphere of 2 mm radius: the impact search stops 5 mm from the wall, where the sphere does not
// touch it, so the candidate is dropped (9 times) and the sphere ends the step where the
// discrete solve left it, not at the rewound impact pose.
TEST_F(ContinuousTest, CandidateThatDoesNotTouchLeavesBothBodiesWhereTheyWere)
{
	Wall(false, 1.0f);
	phBody* b = AddBody(scene, e_dynamicBody, phVec3());
	AddSphere(b, 0.002f);
	b->linearVelocity.Set(120.0f, 0, 0);
	scene.Step();
	EXPECT_NEAR(b->sweep.c.x, 2.0f, 1e-4f);
	EXPECT_NEAR(b->sweep.c0.x, 0.0f, 1e-6f);
	EXPECT_NEAR(b->transform.position.x, 2.0f, 1e-4f);
	ASSERT_EQ(scene.contactManager.contactCount, 1);
	EXPECT_EQ(scene.contactManager.contactList->toiCount, 9);
}

// A kinematic wall moving at 1 m/s is hit within the step; the sub-step works at the impact
// time, but the wall ends the step where its own motion takes it.
TEST_F(ContinuousTest, KinematicBodyOfASubStepIsNotLeftRewound)
{
	phBody* wall = AddBody(scene, e_kinematicBody, phVec3(3, 0, 0));
	AddBox(wall, MakeBoxHull(scene, phVec3(0.1f, 10, 10)));
	wall->linearVelocity.Set(-1.0f, 0, 0);
	phBody* b = Fire(false, 300.0f, phVec3());
	scene.Step();
	ASSERT_LT(b->sweep.c.x, 3.0f) << "the sub-step stopped the sphere";
	EXPECT_NEAR(wall->sweep.c.x, 3.0f - kTimeStep, 1e-5f);
	EXPECT_NEAR(wall->transform.position.x, 3.0f - kTimeStep, 1e-5f);
	EXPECT_EQ(wall->linearVelocity.x, -1.0f);
}

struct CountingListener : phContactListener
{
	int begins = 0, ends = 0;
	void BeginContact(phContact*) override { ++begins; }
	void EndContact(phContact*) override { ++ends; }
};

// A box gliding along a wall 3 mm away is within the impact band all along but never closes in:
// the continuous step leaves it alone, and nobody hears of a contact.
TEST_F(ContinuousTest, BodyGlidingAlongAWallIsNotAnImpact)
{
	CountingListener listener;
	scene.SetContactListener(&listener);
	Wall(false, 0.0f);
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(-0.05f - 0.1f - 0.003f, 0, 0));
	AddBox(b, MakeBoxHull(scene, phVec3(0.2f, 0.2f, 0.2f)));
	b->linearVelocity.Set(0, 0, 3.0f);
	StepFor(scene, 60);
	EXPECT_EQ(listener.begins, 0);
	EXPECT_EQ(listener.ends, 0);
	EXPECT_NEAR(b->sweep.c.z, 3.0f, 1e-4f);
	EXPECT_EQ(b->linearVelocity.z, 3.0f);
	EXPECT_EQ(b->linearVelocity.x, 0.0f);
}

// Backing away within the band: one end of touching, and no touching again.
TEST_F(ContinuousTest, BodyBackingAwayFromAWallReportsOneEnd)
{
	CountingListener listener;
	scene.SetContactListener(&listener);
	Wall(false, 0.0f);
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(-0.05f - 0.1f + 0.001f, 0, 0));
	AddBox(b, MakeBoxHull(scene, phVec3(0.2f, 0.2f, 0.2f)));
	b->linearVelocity.Set(-0.03f, 0, 0);
	StepFor(scene, 20);
	EXPECT_EQ(listener.begins, 1);
	EXPECT_EQ(listener.ends, 1);
	EXPECT_EQ(b->linearVelocity.x, -0.03f);
}

TEST_F(ContinuousTest, FastDynamicPairsAreNotStoppedByEachOther)
{
	phBody* a = AddBody(scene, e_dynamicBody, phVec3(-3, 0, 0));
	AddSphere(a, 0.1f);
	a->linearVelocity.Set(300, 0, 0);
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(3, 0, 0));
	AddSphere(b, 0.1f);
	b->linearVelocity.Set(-300, 0, 0);
	StepFor(scene, 2);
	EXPECT_GT(a->sweep.c.x, 3.0f);
	EXPECT_LT(b->sweep.c.x, -3.0f);
}

TEST(ContinuousStressTest, EveryStepEndsWithManyFastBodies)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	// A closed room: floor, roof and four thin walls.
	AddGround(scene, 20.0f);
	AddBox(AddBody(scene, e_staticBody, phVec3(0, 10.5f, 0)), MakeBoxHull(scene, phVec3(40, 1, 40)));
	phHull* wallX = MakeBoxHull(scene, phVec3(0.1f, 10, 40));
	phHull* wallZ = MakeBoxHull(scene, phVec3(40, 10, 0.1f));
	for (float side : {-20.0f, 20.0f})
	{
		AddBox(AddBody(scene, e_staticBody, phVec3(side, 5, 0)), wallX);
		AddBox(AddBody(scene, e_staticBody, phVec3(0, 5, side)), wallZ);
	}
	phHull* boxHull = MakeBoxHull(scene, phVec3(0.5f, 0.5f, 0.5f));
	std::mt19937 random(8);
	std::uniform_real_distribution<float> p(-15.0f, 15.0f), v(-200.0f, 200.0f);
	std::vector<phBody*> bodies;
	for (int i = 0; i < 200; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(p(random), 1.0f + (i % 10), p(random)));
		if (i % 2)
			AddSphere(b, 0.25f);
		else
			AddBox(b, boxHull);
		b->linearVelocity.Set(v(random), v(random) * 0.2f, v(random));
		bodies.push_back(b);
	}
	StepFor(scene, 120);
	// Walls stop most bodies; a body knocked through a wall by another fast body is not caught
	// (impacts between two dynamic bodies are not continuous), nor is a box that tumbles into a
	// wall after a first impact has set it spinning.
	int escaped = 0;
	for (phBody* b : bodies)
	{
		const phVec3& c = b->sweep.c;
		// Written so that a NaN coordinate counts as escaped.
		bool inside = std::fabs(c.x) <= 20.0f && std::fabs(c.z) <= 20.0f && c.y >= 0.0f && c.y <= 10.0f;
		escaped += !inside;
	}
	EXPECT_LE(escaped, 10);
}

TEST(MeshContactTest, ConvexShapesRestOnAMeshGround)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	const phVec3 v[4] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
	const int indices[6] = {0, 1, 2, 0, 2, 3};
	phShapeDef ground;
	ground.SetMesh(Identity(), scene.AllocateMeshData(v, 4, indices, 6));
	AddBody(scene, e_staticBody, phVec3())->AddShape(ground);

	phBody* sphere = AddBody(scene, e_dynamicBody, phVec3(-3, 1, 0));
	AddSphere(sphere, 0.5f);
	phBody* capsule = AddBody(scene, e_dynamicBody, phVec3(0, 1, 0));
	AddCapsule(capsule, 0.3f, phVec3(-0.5f, 0, 0), phVec3(0.5f, 0, 0));
	phBody* box = AddBody(scene, e_dynamicBody, phVec3(3, 1, 0));
	AddBox(box, MakeBoxHull(scene, phVec3(1, 1, 1)));
	StepFor(scene, 240);
	EXPECT_NEAR(sphere->sweep.c.y, 0.5f, 0.02f);
	EXPECT_NEAR(capsule->sweep.c.y, 0.3f, 0.02f);
	EXPECT_NEAR(box->sweep.c.y, 0.5f, 0.02f);
	EXPECT_TRUE(AllAsleep(scene));
}

// Every shape of a compound body meets the mesh: a dumbbell of two spheres, and a sphere beside
// a box, the sphere reaching lower so that it meets the mesh first.
TEST(MeshContactTest, EveryShapeOfACompoundBodyRestsOnAMesh)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	const phVec3 v[4] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
	const int indices[6] = {0, 1, 2, 0, 2, 3};
	phShapeDef ground;
	ground.SetMesh(Identity(), scene.AllocateMeshData(v, 4, indices, 6));
	ground.SetRestitution(0.0f);
	AddBody(scene, e_staticBody, phVec3())->AddShape(ground);

	auto addSphere = [](phBody* body, const phVec3& center) {
		phShapeDef def;
		def.SetSphere(0.3f, center);
		def.SetRestitution(0.0f);
		body->AddShape(def);
	};
	phBody* dumbbell = AddBody(scene, e_dynamicBody, phVec3(-5, 1, 0));
	addSphere(dumbbell, phVec3(-1, 0, 0));
	addSphere(dumbbell, phVec3(1, 0, 0));
	phBody* mixed = AddBody(scene, e_dynamicBody, phVec3(5, 1, 0));
	addSphere(mixed, phVec3(-1, -0.25f, 0));
	AddBox(mixed, MakeBoxHull(scene, phVec3(1, 1, 1)), 0.6f, 0.0f);

	StepFor(scene, 240);
	EXPECT_NEAR(dumbbell->transform.position.y, 0.3f, 0.02f);
	EXPECT_NEAR(dumbbell->transform.rotation.ex.y, 0.0f, 0.01f) << "one sphere fell through";
	// Resting on the sphere's bottom (0.55 below the origin) and the box's (0.5 below).
	EXPECT_NEAR(mixed->transform.position.y, 0.525f, 0.03f) << "the box fell through";
	EXPECT_NEAR(mixed->transform.rotation.ex.y, -0.025f, 0.02f);
}

// Balls rolling over hills of triangles stay on them: the triangles near each ball are found
// again as it rolls out of the ones it had.
TEST(MeshContactTest, BallsRollingOverHillsStayOnTheSurface)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	auto height = [](float x, float z) { return 0.8f * std::sin(0.15f * x) * std::cos(0.11f * z); };
	std::vector<phVec3> soup = GridSoup(30, -15.0f, -15.0f, 1.0f, height);
	phShapeDef ground;
	ground.SetMesh(Identity(), scene.AllocateMeshData(soup.data(), int(soup.size())));
	AddBody(scene, e_staticBody, phVec3())->AddShape(ground);
	std::vector<phBody*> balls;
	for (int i = 0; i < 100; ++i)
	{
		float x = -9.0f + float(i % 10) * 1.8f, z = -9.0f + float(i / 10) * 1.8f;
		balls.push_back(AddBody(scene, e_dynamicBody, phVec3(x, height(x, z) + 0.8f, z)));
		AddSphere(balls.back(), 0.3f);
		balls.back()->linearVelocity.Set(2.0f, 0, 1.0f);
	}
	for (int step = 0; step < 300; ++step)
	{
		scene.Step();
		for (phBody* b : balls)
		{
			const phVec3& c = b->sweep.c;
			if (std::fabs(c.x) > 14.0f || std::fabs(c.z) > 14.0f)
				continue; // rolled off the edge of the patch
			// The surface under the centre is at most 0.8 * 0.15 ~ 0.12 per metre steep, so the
			// centre stays within the radius and a little over of the height right below it.
			ASSERT_GT(c.y, height(c.x, c.z) + 0.25f) << "a ball sank into the surface at step " << step;
		}
	}
}

// A flat mesh placed by its body and by its shape's own transform: a ball dropped on it comes to
// rest on the surface where the two frames put it (y = 2.5 in every case).
struct MeshFrame
{
	const char* name;
	phVec3 bodyPosition;
	float bodyTurn;   // about y, radians
	phVec3 shapeOffset;
	float shapeTurn;  // about y, radians
};

class PlacedMeshTest : public ::testing::TestWithParam<MeshFrame>
{
};

TEST_P(PlacedMeshTest, BallRestsOnTheSurfaceWhereTheFramesPutIt)
{
	const MeshFrame& frame = GetParam();
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	const phVec3 v[4] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
	const int indices[6] = {0, 1, 2, 0, 2, 3};
	phTransform shapeXf;
	shapeXf.position = frame.shapeOffset;
	shapeXf.rotation.Set(phVec3(0, 1, 0), frame.shapeTurn);
	phShapeDef ground;
	ground.SetMesh(shapeXf, scene.AllocateMeshData(v, 4, indices, 6));
	ground.SetRestitution(0.0f);
	AddBody(scene, e_staticBody, frame.bodyPosition, phVec3(0, 1, 0), frame.bodyTurn)->AddShape(ground);
	phBody* ball = AddBody(scene, e_dynamicBody, phVec3(1.5f, 2.9f, -0.5f));
	AddSphere(ball, 0.3f);
	ball->linearVelocity.Set(1.0f, 0.0f, 0.5f);
	StepFor(scene, 120);
	EXPECT_NEAR(ball->GetPosition().y, 2.8f, 0.02f) << frame.name;
}

INSTANTIATE_TEST_SUITE_P(Frames, PlacedMeshTest,
                         ::testing::Values(MeshFrame{"body_raised", phVec3(0, 2.5f, 0), 0.0f, phVec3(), 0.0f},
                                           MeshFrame{"body_moved_and_turned", phVec3(4, 2.5f, -3), 0.7f, phVec3(), 0.0f},
                                           MeshFrame{"shape_offset", phVec3(0, 2, 0), 0.0f, phVec3(3, 0.5f, 0), 0.0f},
                                           MeshFrame{"both_turned", phVec3(-2, 1, 1), 1.1f, phVec3(2, 1.5f, -1), -0.4f}),
                         [](const ::testing::TestParamInfo<MeshFrame>& info) { return std::string(info.param.name); });

TEST(MeshContactTest, HeapReturnsToBaselineAfterEnteringAndLeavingAMesh)
{
	phScene scene(kTimeStep, phVec3(), 0);
	std::vector<phVec3> v;
	std::vector<int> indices;
	for (int i = 0; i < 20; ++i)
		for (int j = 0; j < 20; ++j)
		{
			phVec3 p(float(i), 0, float(j));
			for (const phVec3& c : {p, p + phVec3(0, 0, 1), p + phVec3(1, 0, 1), p, p + phVec3(1, 0, 1), p + phVec3(1, 0, 0)})
			{
				indices.push_back(int(v.size()));
				v.push_back(c);
			}
		}
	phShapeDef ground;
	ground.SetMesh(Identity(), scene.AllocateMeshData(v.data(), int(v.size()), indices.data(), int(indices.size())));
	AddBody(scene, e_staticBody, phVec3())->AddShape(ground);
	scene.Step();
	int64_t baseline = scene.heap.GetFreeBytes();
	for (int i = 0; i < 100; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(5.0f + float(i % 10), 0.4f, 5.0f));
		AddSphere(b, 0.5f);
		scene.Step();
		ASSERT_GT(scene.contactManager.contactCount, 0);
		b->SetTransform(phVec3(5.0f, 30.0f, 5.0f), phVec3(0, 1, 0), 0);
		scene.Step();
		scene.RemoveBody(b);
		scene.Step();
	}
	EXPECT_EQ(scene.contactManager.meshContactList, nullptr);
	EXPECT_EQ(scene.heap.GetFreeBytes(), baseline);
}
}


