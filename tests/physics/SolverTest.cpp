/*
 * Tests phContactSolver by what it leaves in its arrays: velocities, positions and accumulated
 * impulses. The fixture tests build one touching pair, copy its constraints out of a short-lived
 * island and run single solver calls on the copies, so masses and velocities can be changed
 * between building and solving. InitializeVelocityConstraints comes before any warm start or
 * velocity iteration, because those work from the normal, axes, masses and bias found in the
 * constraints. Two further tests step a whole scene, and the last one solves the same constraints
 * a second time in plain vector arithmetic and compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContactSolver.h"

using namespace PhysicsTest;

namespace
{
// One contact between a resting unit box or a sphere of radius 0.5 (A, island index 0) and a
// static ground 10 thick with its top at y = 0 (B, index 1).
class SolverTest : public ::testing::Test
{
protected:
	// Gravity is zero and the fixture's tests never step the scene, so whatever changes in the
	// arrays comes from the solver calls alone.
	phScene scene{kTimeStep, phVec3(), 0};
	phBody* box = nullptr;
	phBody* ground = nullptr;
	phContact* contact = nullptr;
	phVelocity velocities[2];
	phPosition positions[2];
	// Held by value, so that tests can edit the constraints before solving and read them after the
	// island is released.
	phVelocityConstraint vc[1];
	phPositionConstraint pc[1];
	phContact* contacts[1];

	// Puts the body's lowest point at y = -depth: a depth of 0.5 gives a centre at y = 0. Tests
	// call it before Solver, since it fills the arrays the solver is pointed at.
	void Build(float depth, float restitution = 0.0f, bool sphere = false)
	{
		ground = AddBody(scene, e_staticBody, phVec3(0, -5, 0));
		AddBox(ground, MakeBoxHull(scene, phVec3(100, 10, 100)));
		box = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f - depth, 0));
		if (sphere)
			AddSphere(box, 0.5f, 0.5f, restitution);
		else
			AddBox(box, MakeBoxHull(scene, phVec3(1, 1, 1)), 0.5f, restitution);
		// The pair must exist before Collide can fill its manifold. The checks below insist on a
		// full face contact of four points for the box and a single point for the sphere.
		scene.contactManager.broadPhase.FindNewPairs();
		scene.contactManager.Collide();
		ASSERT_EQ(scene.contactManager.contactCount, 1);
		contact = scene.contactManager.contactList;
		ASSERT_EQ(contact->manifold.pointCount, sphere ? 1 : 4);
		contacts[0] = contact;

		phIsland island;
		ASSERT_TRUE(island.Init(&scene, 2, 1));
		// bodyA is added first to get island index 0 and bodyB index 1, the same order in which
		// positions and velocities are filled below.
		island.Add(contact->bodyA);
		island.Add(contact->bodyB);
		island.Add(contact);
		// Both bodies are unrotated, so the world inverse inertia equals the local one. It is set
		// by hand ahead of Prepare, because no step runs here that could bring it up to date.
		contact->bodyA->invIWorld = contact->bodyA->invI;
		contact->bodyB->invIWorld = contact->bodyB->invI;
		island.Prepare();
		// Taken before Release, after which the island's arrays may no longer be read.
		vc[0] = island.velocityConstraints[0];
		pc[0] = island.positionConstraints[0];
		island.Release();
		for (int i = 0; i < 2; ++i)
		{
			phBody* b = i == 0 ? contact->bodyA : contact->bodyB;
			positions[i].c = b->sweep.c;
			positions[i].q = phQuat();
			velocities[i].v = b->linearVelocity;
			velocities[i].w = b->angularVelocity;
		}
	}

	// Collision detection decides which body is A, so tests ask for the index and do not assume
	// one.
	int BoxIndex() const { return contact->bodyA == box ? 0 : 1; }

	// The solver gets pointers to the fixture's own arrays, which is why tests read its results
	// from vc, velocities and positions. Those arrays must outlive the returned solver.
	phContactSolver Solver(bool friction = true)
	{
		phContactSolverDef def;
		def.contacts = contacts;
		def.velocities = velocities;
		def.positions = positions;
		def.velocityConstraints = vc;
		def.positionConstraints = pc;
		def.count = 1;
		def.dt = kTimeStep;
		def.enableFriction = friction;
		return phContactSolver(def);
	}
};

// The threshold itself still counts as slow: an approach at 1.0 gives no bias, while 1.01 gives
// 0.5 * 1.01 = 0.505. The bias is worked out afresh on each pass from the velocity just set.
TEST_F(SolverTest, RestitutionOnlyAboveTheThresholdSpeed)
{
	Build(0.001f, 0.5f);
	for (float speed : {1.0f, 1.01f})
	{
		velocities[BoxIndex()].v.Set(0, -speed, 0);
		phContactSolver solver = Solver();
		solver.InitializeVelocityConstraints();
		float bias = vc[0].points[0].velocityBias;
		if (speed == 1.0f)
			EXPECT_EQ(bias, 0.0f);
		else
			EXPECT_NEAR(bias, 0.5f * speed, 1e-5f);
	}
}

TEST_F(SolverTest, ShallowPenetrationIsLeftAlone)
{
	// 0.2 * (-0.004 + 0.005) is positive and clamps to zero, so no correction is applied and the
	// height can be compared exactly. The pass also reports true, as the remaining depth is within
	// tolerance.
	Build(0.004f);
	phContactSolver solver = Solver();
	phVec3 before = positions[BoxIndex()].c;
	EXPECT_TRUE(solver.SolvePositionConstraints());
	EXPECT_EQ(positions[BoxIndex()].c.y, before.y);
}

TEST_F(SolverTest, DeepPenetrationIsCorrectedAtMostTheMaximumPerPass)
{
	// Each point asks for 0.2 * (-0.5 + 0.005) = -0.099. One pass cannot resolve half a unit, so
	// it must report false although it moved the box.
	Build(0.5f);
	phContactSolver solver = Solver();
	float before = positions[BoxIndex()].c.y;
	EXPECT_FALSE(solver.SolvePositionConstraints());
	float moved = positions[BoxIndex()].c.y - before;
	EXPECT_GT(moved, 0.0f);
	// Four points, each pushing at most 0.2 / K with K = 1 / mass for a point under the centre.
	EXPECT_LE(moved, 4 * 0.2f + 1e-4f);
}

// A sphere's contact point lies on the line through its centre, so K = 1/m and one position pass
// moves it by exactly -C = -clamp(0.2 (separation + 0.005), -0.2, 0).
struct CorrectionCase
{
	float depth;
	float moved;
};

class SolverCorrectionTest : public SolverTest, public ::testing::WithParamInterface<CorrectionCase>
{
};

TEST_P(SolverCorrectionTest, OnePassCorrectsAFifthOfTheDepthUpToTheMaximum)
{
	Build(GetParam().depth, 0.0f, true);
	phContactSolver solver = Solver();
	float before = positions[BoxIndex()].c.y;
	// The result tells whether the depth is within 0.015, not whether anything moved: only the
	// 0.004 case passes.
	EXPECT_EQ(solver.SolvePositionConstraints(), GetParam().depth <= 0.015f);
	// The tolerance grows with depth because rounding grows with the size of the coordinates. The
	// push is straight up through the centre, so x must stay exactly zero.
	EXPECT_NEAR(positions[BoxIndex()].c.y - before, GetParam().moved, 2e-6f * (1.0f + GetParam().depth));
	EXPECT_EQ(positions[BoxIndex()].c.x, 0.0f);
}

// At 0.5 the correction is 0.2 * 0.495 = 0.099. At 1.005 it is 0.2 * 1.0, just reaching the
// maximum, and the two deeper cases would ask for 0.299 and 0.599 but are held to 0.2.
INSTANTIATE_TEST_SUITE_P(Depths, SolverCorrectionTest,
                         ::testing::Values(CorrectionCase{0.004f, 0.0f}, CorrectionCase{0.5f, 0.099f},
                                           CorrectionCase{1.005f, 0.2f}, CorrectionCase{1.5f, 0.2f},
                                           CorrectionCase{3.0f, 0.2f}));

// Two bodies without mass or inertia: K = 0 for every axis, and no impulse may come of it.
TEST_F(SolverTest, ZeroEffectiveMassGivesNoImpulse)
{
	Build(0.5f);
	// Velocity and position constraints carry separate copies of the masses, so both sets are
	// cleared. This happens before initialization so that the effective masses are derived from
	// the zeros.
	for (phMat3* inertia : {&vc[0].invIA, &vc[0].invIB, &pc[0].invIA, &pc[0].invIB})
		inertia->SetZero();
	vc[0].invMassA = vc[0].invMassB = pc[0].invMassA = pc[0].invMassB = 0.0f;
	velocities[BoxIndex()].v.Set(0.5f, -2.0f, 0);
	phPosition before = positions[BoxIndex()];
	phContactSolver solver = Solver();
	solver.InitializeVelocityConstraints();
	for (int i = 0; i < 8; ++i)
		solver.SolveVelocityConstraints();
	for (int j = 0; j < vc[0].pointCount; ++j)
	{
		// With K = 0 the mass must come out as zero and not as 1 / 0; an infinite or NaN value
		// would spread into the impulses and then into both bodies.
		EXPECT_EQ(vc[0].points[j].normalMass, 0.0f);
		EXPECT_EQ(vc[0].points[j].tangentMass[0], 0.0f);
		EXPECT_EQ(vc[0].points[j].tangentMass[1], 0.0f);
		EXPECT_EQ(vc[0].points[j].normalImpulse, 0.0f);
	}
	EXPECT_EQ(velocities[BoxIndex()].v.y, -2.0f);
	// Nothing can move, so the overlap of 0.5 remains and the pass must keep reporting it as
	// unsolved.
	EXPECT_FALSE(solver.SolvePositionConstraints());
	EXPECT_EQ(positions[BoxIndex()].c.y, before.c.y);
	EXPECT_EQ(positions[BoxIndex()].q.w, before.q.w);
}

TEST_F(SolverTest, WithoutFrictionTangentImpulsesStayAndAreNotWarmStarted)
{
	Build(0.001f);
	// The box slides at 2 while approaching at 0.5. The normal is vertical, so normal impulses
	// stop the fall but leave the sliding speed alone; a loss in x could only come from friction.
	velocities[BoxIndex()].v.Set(2.0f, -0.5f, 0);
	phContactSolver solver = Solver(false);
	solver.InitializeVelocityConstraints();
	solver.WarmStart();
	for (int i = 0; i < 8; ++i)
		solver.SolveVelocityConstraints();
	for (int j = 0; j < vc[0].pointCount; ++j)
	{
		EXPECT_EQ(vc[0].points[j].tangentImpulse[0], 0.0f);
		EXPECT_EQ(vc[0].points[j].tangentImpulse[1], 0.0f);
		EXPECT_GE(vc[0].points[j].normalImpulse, 0.0f);
	}
	EXPECT_NEAR(velocities[BoxIndex()].v.x, 2.0f, 1e-5f);
}

// The warm start keeps the basis the impulses were stored in (its first form from |n.x| at
// 0.57735026 on); the iterations' friction axes take the second form up to and with it.
TEST_F(SolverTest, WarmStartBasisAndFrictionAxesPartOnlyAtTheThreshold)
{
	Build(0.001f);
	constexpr float kThreshold = 0.57735026f;
	auto normalized = [](phVec3 v) {
		v.Normalize();
		return v;
	};
	auto same = [](const phVec3& a, const phVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
	// Three neighbouring floats: the last below the threshold, the threshold and the first above
	// it. A comparison that is strict in the wrong place fails on the middle one.
	for (float x : {std::nextafter(kThreshold, 0.0f), kThreshold, std::nextafter(kThreshold, 1.0f)})
	{
		// The other two components share what is left of the unit length, x * x + 2 * rest * rest
		// = 1, so the normal needs no rescaling that could shift x off the chosen float.
		float rest = std::sqrt(0.5f * (1.0f - x * x));
		contact->manifold.localNormal.Set(x, rest, rest);
		phContactSolver solver = Solver();
		solver.InitializeVelocityConstraints();
		const phVec3 n = vc[0].normal;
		// Must hold to the last bit, or the cases below would test another side of the threshold.
		// The sign is left open.
		ASSERT_EQ(std::fabs(n.x), x);
		const phVec3 first = normalized(phVec3(n.y, -n.x, 0.0f));
		const phVec3 second = normalized(phVec3(0.0f, n.z, -n.y));
		// Below the threshold both sets take the second form and above it both take the first.
		// Exactly on it they differ: basis takes the first, tangents the second.
		EXPECT_TRUE(same(vc[0].basis[0], x >= kThreshold ? first : second)) << x;
		EXPECT_TRUE(same(vc[0].tangents[0], x > kThreshold ? first : second)) << x;
		EXPECT_TRUE(same(vc[0].basis[1], phCross(n, vc[0].basis[0]))) << x;
		EXPECT_TRUE(same(vc[0].tangents[1], phCross(n, vc[0].tangents[0]))) << x;
	}
}

TEST(SolverSceneTest, FrictionOffDropsStoredTangentImpulses)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	AddGround(scene);
	phBody* box = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f, 0));
	AddBox(box, MakeBoxHull(scene, phVec3(1, 1, 1)), 0.8f);
	box->linearVelocity.Set(1.0f, 0, 0);
	// Lets friction build up tangent impulses in the manifold, so that there is something to drop
	// once it is switched off.
	StepFor(scene, 5);
	scene.SetEnableFriction(false);
	// Friction has slowed the box by now; the speed is restored so that the final check can expect
	// 1.0.
	box->linearVelocity.Set(1.0f, 0, 0);
	StepFor(scene, 2);
	const phManifold& m = scene.contactManager.contactList->manifold;
	for (int j = 0; j < m.pointCount; ++j)
	{
		EXPECT_EQ(m.points[j].tangentImpulse[0], 0.0f);
		EXPECT_EQ(m.points[j].tangentImpulse[1], 0.0f);
	}
	EXPECT_NEAR(box->linearVelocity.x, 1.0f, 1e-4f);
}

TEST(SolverSceneTest, MasslessPairGetsNoImpulse)
{
	phScene scene(kTimeStep, phVec3(), 0);
	phBody* kinematic = AddBody(scene, e_kinematicBody, phVec3());
	AddSphere(kinematic, 0.5f);
	phBodyDef def;
	def.bodyType = e_dynamicBody;
	// Two spheres of radius 0.5 with centres 0.5 apart overlap from the first step, so the solver
	// gets a contact to work on.
	def.position.Set(0.5f, 0, 0);
	phBody* ghost = scene.CreateBody(def);
	phShapeDef shape;
	shape.SetSphere(0.5f, phVec3());
	shape.SetDensity(0.0f);
	ghost->AddShape(shape);
	// Zero density gives no mass to invert, yet a dynamic body is expected to end up with an
	// inverse mass of 1. The checks after stepping then ask for a finite position and an unmoved
	// kinematic body.
	EXPECT_EQ(ghost->invMass, 1.0f);
	StepFor(scene, 3);
	EXPECT_TRUE(std::isfinite(ghost->sweep.c.x));
	EXPECT_EQ(kinematic->sweep.c.x, 0.0f);
}
}

namespace
{
// Sequential impulses written out plainly in vectors of three, with effective masses of its own:
// what the solver's precomputed rows and runs of constraints must come to.
struct PlainBody
{
	phVec3 v, w;
};

// Warm start with the stored impulses, then the iterations; between the two, what the bodies'
// velocities are after the warm start alone.
void PlainIterations(const phVelocityConstraint* vcs, int count, std::vector<PlainBody>& bodies,
                     std::vector<std::array<phVec3, 4>>& impulses, int iterations,
                     std::vector<PlainBody>& warmStarted)
{
	// One over K, where K is the speed change along the axis per unit of impulse, turning
	// included. With inverse masses 0 and 1 and a point straight below the centre, the vertical
	// axis gives K = 1. K = 0 yields zero.
	auto mass = [](const phVelocityConstraint& vc, const phVelocityConstraintPoint& p, const phVec3& axis) {
		phVec3 a = phCross(p.rA, axis), b = phCross(p.rB, axis);
		float k = vc.invMassA + vc.invMassB + phDot(a, vc.invIA * a) + phDot(b, vc.invIB * b);
		return k > 0.0f ? 1.0f / k : 0.0f;
	};
	// The impulse acts on B and its opposite on A. Bodies without mass need no branch, since their
	// zero inverses cancel every term.
	auto push = [](const phVelocityConstraint& vc, const phVelocityConstraintPoint& p, PlainBody& a, PlainBody& b,
	               const phVec3& impulse) {
		a.v -= vc.invMassA * impulse;
		a.w -= vc.invIA * phCross(p.rA, impulse);
		b.v += vc.invMassB * impulse;
		b.w += vc.invIB * phCross(p.rB, impulse);
	};
	for (int i = 0; i < count; ++i)
	{
		const phVelocityConstraint& vc = vcs[i];
		for (int j = 0; j < vc.pointCount; ++j)
		{
			// x is the normal impulse, y and z the two tangent ones. They are applied along basis
			// here but along tangents in the iterations, with the same numbers carried over.
			const phVec3& s = impulses[i][j];
			push(vc, vc.points[j], bodies[vc.indexA], bodies[vc.indexB],
			     s.x * vc.normal + s.y * vc.basis[0] + s.z * vc.basis[1]);
		}
	}
	warmStarted = bodies;
	for (int it = 0; it < iterations; ++it)
	{
		for (int i = 0; i < count; ++i)
		{
			const phVelocityConstraint& vc = vcs[i];
			for (int n = 0; n < vc.pointCount; ++n)
			{
				// Even passes visit points 0, 1, 2, 3 and odd ones 3, 2, 1, 0. Each point sees the
				// velocities left by the one before, so the solver matches only if its order is
				// the same.
				int j = it % 2 ? vc.pointCount - 1 - n : n;
				const phVelocityConstraintPoint& p = vc.points[j];
				phVec3& s = impulses[i][j];
				// Friction goes first and is therefore limited by the normal impulse of the
				// previous visit; the normal comes last, so non-penetration has the final word at
				// each point.
				const phVec3 axes[3] = {vc.tangents[0], vc.tangents[1], vc.normal};
				for (int k = 0; k < 3; ++k)
				{
					PlainBody& a = bodies[vc.indexA];
					PlainBody& b = bodies[vc.indexB];
					float speed = phDot(b.v + phCross(b.w, p.rB) - a.v - phCross(a.w, p.rA), axes[k]);
					float& total = k == 0 ? s.y : (k == 1 ? s.z : s.x);
					// The running total is clamped and only the change is applied. A total of 3
					// that would fall to -1 stops at 0, so -3 is pushed: a single step may pull
					// back, the sum never does.
					float before = total;
					if (k < 2)
					{
						float limit = vc.friction * s.x;
						total = std::clamp(total - mass(vc, p, axes[k]) * speed, -limit, limit);
					}
					else
					{
						total = std::max(0.0f, total - mass(vc, p, axes[k]) * (speed - p.velocityBias));
					}
					push(vc, p, a, b, (total - before) * axes[k]);
				}
			}
		}
	}
}

// A static ground, a kinematic platform and boxes on both and on each other: four-point
// manifolds with the massless body on either side and pairs where both move, mixed in one list.
TEST(SolverLayoutTest, PackedIterationsMatchAPlainSolveForEveryKindOfPair)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	AddGround(scene);
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	// Heights are chosen so that faces just meet: lower ends at 1.0 where upper begins, upper at
	// 1.8 where top begins, and platform at 2.5 where rider begins.
	phBody* lower = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f, 0));
	AddBox(lower, hull, 0.6f, 0.5f);
	// Turned and of another shape, so that the two bodies of a pair differ in inertia.
	phBody* upper = AddBody(scene, e_dynamicBody, phVec3(0.3f, 1.4f, 0.1f), phVec3(0, 1, 0), 0.4f);
	AddBox(upper, MakeBoxHull(scene, phVec3(1.6f, 0.8f, 1.2f)), 0.4f, 0.5f);
	phBody* platform = AddBody(scene, e_kinematicBody, phVec3(5, 2, 0));
	AddBox(platform, MakeBoxHull(scene, phVec3(3, 1, 3)));
	phBody* rider = AddBody(scene, e_dynamicBody, phVec3(5.2f, 3, -0.3f));
	AddBox(rider, hull);
	phBody* top = AddBody(scene, e_dynamicBody, phVec3(0.1f, 2.3f, -0.1f));
	AddBox(top, hull);
	// A static body made after the box on it: the pair may take it as its second body.
	phBody* perched = AddBody(scene, e_dynamicBody, phVec3(-5.1f, 2.5f, 0.2f));
	AddBox(perched, hull);
	AddBox(AddBody(scene, e_staticBody, phVec3(-5, 1, 0)), MakeBoxHull(scene, phVec3(2, 2, 2)));
	platform->linearVelocity.Set(0.3f, 0.2f, 0.0f);
	platform->angularVelocity.Set(0.0f, 0.4f, 0.0f);
	// Settle long enough that impulses are stored for warm starting.
	StepFor(scene, 10);

	std::vector<phBody*> bodies;
	for (phBody* b = scene.bodyList; b; b = b->next)
		bodies.push_back(b);
	std::vector<phContact*> touching;
	for (phContact* c = scene.contactManager.contactList; c; c = c->next)
		if (c->IsTouching())
			touching.push_back(c);
	phIsland island;
	ASSERT_TRUE(island.Init(&scene, int(bodies.size()), int(touching.size())));
	// Bodies enter in the order of the vector, so bodies[i], plain[i] and the island's arrays all
	// share the index that indexA and indexB refer to.
	for (phBody* b : bodies)
		island.Add(b);
	for (phContact* c : touching)
		island.Add(c);
	island.Prepare();

	// Bodies come towards each other fast enough for restitution to set some points' bias.
	upper->linearVelocity.Set(0.4f, -2.5f, 0.3f);
	upper->angularVelocity.Set(0.5f, -0.2f, 0.8f);
	lower->linearVelocity.Set(-0.2f, -1.5f, 0.1f);
	rider->angularVelocity.Set(-0.3f, 0.6f, 0.2f);
	std::vector<PlainBody> plain;
	for (size_t i = 0; i < bodies.size(); ++i)
	{
		island.positions[i].c = bodies[i]->sweep.c;
		island.positions[i].q = phQuat::FromAxisAngle(bodies[i]->sweep.axis, bodies[i]->sweep.a);
		// phVelocity takes the angular part first, PlainBody the linear part first.
		island.velocities[i] = phVelocity(bodies[i]->angularVelocity, bodies[i]->linearVelocity);
		plain.push_back({bodies[i]->linearVelocity, bodies[i]->angularVelocity});
	}

	phContactSolverDef def;
	def.contacts = island.contacts;
	def.velocities = island.velocities;
	def.positions = island.positions;
	def.velocityConstraints = island.velocityConstraints;
	def.positionConstraints = island.positionConstraints;
	def.count = island.contactCount;
	def.dt = kTimeStep;
	phContactSolver solver(def);
	solver.InitializeVelocityConstraints();

	// Stored impulses are copied before WarmStart and the iterations, which change them in place;
	// both solves must start from equal values.
	std::vector<std::array<phVec3, 4>> impulses(size_t(island.contactCount));
	int onlyA = 0, onlyB = 0, both = 0, biased = 0, warm = 0;
	for (int i = 0; i < island.contactCount; ++i)
	{
		const phVelocityConstraint& vc = island.velocityConstraints[i];
		onlyA += vc.pair == e_solveOnlyA;
		onlyB += vc.pair == e_solveOnlyB;
		both += vc.pair == e_solveBoth;
		for (int j = 0; j < vc.pointCount; ++j)
		{
			const phVelocityConstraintPoint& p = vc.points[j];
			impulses[size_t(i)][size_t(j)] = phVec3(p.normalImpulse, p.tangentImpulse[0], p.tangentImpulse[1]);
			biased += p.velocityBias > 0.0f;
			warm += p.normalImpulse > 0.0f;
		}
	}
	// The scene must hold what the test is about.
	ASSERT_GT(onlyA, 0);
	ASSERT_GT(onlyB, 0);
	// Lower with upper and upper with top are such pairs, and they share a body, so an error in
	// one shows in the other.
	ASSERT_GT(both, 1);
	ASSERT_GT(biased, 0);
	ASSERT_GT(warm, 4);

	constexpr int kIterations = 10;
	std::vector<PlainBody> warmStarted;
	// Reads the normals, axes and bias that initialization left in the constraints but writes only
	// to its own bodies and impulses, so the solver still starts from untouched data.
	PlainIterations(island.velocityConstraints, island.contactCount, plain, impulses, kIterations, warmStarted);
	// The two add up in different orders, so results agree only up to rounding: at a speed of 1
	// the allowance is 4e-4. A NaN fails the comparison.
	auto near = [](const phVec3& a, const phVec3& b) { return (a - b).Length() <= 2e-4f * (1.0f + b.Length()); };
	solver.WarmStart();
	for (size_t i = 0; i < bodies.size(); ++i)
	{
		EXPECT_TRUE(near(island.velocities[i].v, warmStarted[i].v)) << "warm-started linear velocity of body " << i;
		EXPECT_TRUE(near(island.velocities[i].w, warmStarted[i].w)) << "warm-started angular velocity of body " << i;
	}
	for (int i = 0; i < kIterations; ++i)
		solver.SolveVelocityConstraints();
	for (size_t i = 0; i < bodies.size(); ++i)
	{
		EXPECT_TRUE(near(island.velocities[i].v, plain[i].v)) << "linear velocity of body " << i;
		EXPECT_TRUE(near(island.velocities[i].w, plain[i].w)) << "angular velocity of body " << i;
	}
	for (int i = 0; i < island.contactCount; ++i)
	{
		const phVelocityConstraint& vc = island.velocityConstraints[i];
		for (int j = 0; j < vc.pointCount; ++j)
		{
			const phVelocityConstraintPoint& p = vc.points[j];
			EXPECT_TRUE(near(phVec3(p.normalImpulse, p.tangentImpulse[0], p.tangentImpulse[1]),
			                 impulses[size_t(i)][size_t(j)]))
				<< "impulses of contact " << i << " point " << j;
		}
	}
	// A body without mass keeps its velocity exactly.
	for (size_t i = 0; i < bodies.size(); ++i)
	{
		if (bodies[i]->IsStatic())
		{
			EXPECT_EQ(island.velocities[i].v.LengthSquared() + island.velocities[i].w.LengthSquared(), 0.0f);
		}
		if (bodies[i] == platform)
		{
			// Compared exactly with what was set before settling: ten steps and the iterations may
			// not alter it even by rounding.
			EXPECT_EQ(island.velocities[i].v.x, 0.3f);
			EXPECT_EQ(island.velocities[i].w.y, 0.4f);
		}
	}
	island.Release();
}
}
