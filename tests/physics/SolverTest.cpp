#include <gtest/gtest.h>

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
	phScene scene{kTimeStep, phVec3(), 0};
	phBody* box = nullptr;
	phBody* ground = nullptr;
	phContact* contact = nullptr;
	phVelocity velocities[2];
	phPosition positions[2];
	phVelocityConstraint vc[1];
	phPositionConstraint pc[1];
	phContact* contacts[1];

	void Build(float depth, float restitution = 0.0f, bool sphere = false)
	{
		ground = AddBody(scene, e_staticBody, phVec3(0, -5, 0));
		AddBox(ground, MakeBoxHull(scene, phVec3(100, 10, 100)));
		box = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f - depth, 0));
		if (sphere)
			AddSphere(box, 0.5f, 0.5f, restitution);
		else
			AddBox(box, MakeBoxHull(scene, phVec3(1, 1, 1)), 0.5f, restitution);
		scene.contactManager.broadPhase.FindNewPairs();
		scene.contactManager.Collide();
		ASSERT_EQ(scene.contactManager.contactCount, 1);
		contact = scene.contactManager.contactList;
		ASSERT_EQ(contact->manifold.pointCount, sphere ? 1 : 4);
		contacts[0] = contact;

		phIsland island;
		ASSERT_TRUE(island.Init(&scene, 2, 1));
		island.Add(contact->bodyA);
		island.Add(contact->bodyB);
		island.Add(contact);
		contact->bodyA->invIWorld = contact->bodyA->invI;
		contact->bodyB->invIWorld = contact->bodyB->invI;
		island.Prepare();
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

	int BoxIndex() const { return contact->bodyA == box ? 0 : 1; }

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
	Build(0.004f);
	phContactSolver solver = Solver();
	phVec3 before = positions[BoxIndex()].c;
	EXPECT_TRUE(solver.SolvePositionConstraints());
	EXPECT_EQ(positions[BoxIndex()].c.y, before.y);
}

TEST_F(SolverTest, DeepPenetrationIsCorrectedAtMostTheMaximumPerPass)
{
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
	EXPECT_EQ(solver.SolvePositionConstraints(), GetParam().depth <= 0.015f);
	EXPECT_NEAR(positions[BoxIndex()].c.y - before, GetParam().moved, 2e-6f * (1.0f + GetParam().depth));
	EXPECT_EQ(positions[BoxIndex()].c.x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Depths, SolverCorrectionTest,
                         ::testing::Values(CorrectionCase{0.004f, 0.0f}, CorrectionCase{0.5f, 0.099f},
                                           CorrectionCase{1.005f, 0.2f}, CorrectionCase{1.5f, 0.2f},
                                           CorrectionCase{3.0f, 0.2f}));

// Two bodies without mass or inertia: K = 0 for every axis, and no impulse may come of it.
TEST_F(SolverTest, ZeroEffectiveMassGivesNoImpulse)
{
	Build(0.5f);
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
		EXPECT_EQ(vc[0].points[j].normalMass, 0.0f);
		EXPECT_EQ(vc[0].points[j].tangentMass[0], 0.0f);
		EXPECT_EQ(vc[0].points[j].tangentMass[1], 0.0f);
		EXPECT_EQ(vc[0].points[j].normalImpulse, 0.0f);
	}
	EXPECT_EQ(velocities[BoxIndex()].v.y, -2.0f);
	EXPECT_FALSE(solver.SolvePositionConstraints());
	EXPECT_EQ(positions[BoxIndex()].c.y, before.c.y);
	EXPECT_EQ(positions[BoxIndex()].q.w, before.q.w);
}

TEST_F(SolverTest, WithoutFrictionTangentImpulsesStayAndAreNotWarmStarted)
{
	Build(0.001f);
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

TEST(SolverSceneTest, FrictionOffDropsStoredTangentImpulses)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	AddGround(scene);
	phBody* box = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f, 0));
	AddBox(box, MakeBoxHull(scene, phVec3(1, 1, 1)), 0.8f);
	box->linearVelocity.Set(1.0f, 0, 0);
	StepFor(scene, 5);
	scene.SetEnableFriction(false);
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
	def.position.Set(0.5f, 0, 0);
	phBody* ghost = scene.CreateBody(def);
	phShapeDef shape;
	shape.SetSphere(0.5f, phVec3());
	shape.SetDensity(0.0f);
	ghost->AddShape(shape);
	EXPECT_EQ(ghost->invMass, 1.0f);
	StepFor(scene, 3);
	EXPECT_TRUE(std::isfinite(ghost->sweep.c.x));
	EXPECT_EQ(kinematic->sweep.c.x, 0.0f);
}
}
