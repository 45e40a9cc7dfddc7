#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phProfile.h"

using namespace PhysicsTest;

namespace
{
constexpr float kPi = 3.14159265f;

class SceneTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(0, -9.8f, 0), 0};
	phBody* ground = AddGround(scene);

	// Steps until every dynamic body sleeps; returns the steps taken or -1.
	int StepUntilAsleep(int maxSteps)
	{
		for (int i = 1; i <= maxSteps; ++i)
		{
			scene.Step();
			if (AllAsleep(scene))
				return i;
		}
		return -1;
	}
};

std::vector<std::string> ProfileLabels()
{
	std::vector<std::string> labels;
	const phProfile& profile = phProfile::Get();
	for (int i = 0; i < profile.count; ++i)
		labels.push_back(profile.entries[i].label);
	return labels;
}

TEST(SceneProfileTest, EmptySceneRecordsEveryPhase)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	scene.Step();
	EXPECT_EQ(ProfileLabels(), (std::vector<std::string>{"Narrow Phase", "Island Creation", "Island Solving",
	                                                     "Update Broadphase", "Continuous timestep"}));
	for (int i = 0; i < phProfile::Get().count; ++i)
		EXPECT_GT(std::strlen(phProfile::Get().entries[i].text), 0u);
	scene.SetEnableThreading(false);
	scene.SetEnableContinuous(false);
	scene.Step();
	EXPECT_EQ(ProfileLabels(), (std::vector<std::string>{"Narrow Phase", "Island Creation and Solving",
	                                                     "Update Broadphase"}));
}

struct SettleCase
{
	const char* name;
	int kind;
};

class SettleTest : public SceneTest, public ::testing::WithParamInterface<SettleCase>
{
};

TEST_P(SettleTest, ShapeSettlesOnGroundAndSleeps)
{
	phBody* body = AddBody(scene, e_dynamicBody, phVec3(0, 2.0f, 0));
	float restHeight = 0.0f;
	switch (GetParam().kind)
	{
	case e_sphereShape:
		AddSphere(body, 0.5f);
		restHeight = 0.5f;
		break;
	case e_capsuleShape:
		AddCapsule(body, 0.3f, phVec3(-0.5f, 0, 0), phVec3(0.5f, 0, 0));
		restHeight = 0.3f;
		break;
	default:
		AddBox(body, MakeBoxHull(scene, phVec3(1, 1, 1)));
		restHeight = 0.5f;
		break;
	}
	int steps = StepUntilAsleep(600);
	ASSERT_GT(steps, 0) << "never fell asleep";
	// More than half a second at rest before sleeping.
	EXPECT_GT(steps * kTimeStep, 0.5f);
	EXPECT_NEAR(body->sweep.c.y, restHeight, 0.02f);
	EXPECT_FALSE(body->IsAwake());
	EXPECT_EQ(body->linearVelocity.LengthSquared(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettleTest,
                         ::testing::Values(SettleCase{"sphere", e_sphereShape}, SettleCase{"capsule", e_capsuleShape},
                                           SettleCase{"box", e_hullShape}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, TowerOfTenBoxesStandsAndSleeps)
{
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::vector<phBody*> boxes;
	for (int i = 0; i < 10; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f + 1.0f * i, 0));
		AddBox(b, hull);
		boxes.push_back(b);
	}
	ASSERT_GT(StepUntilAsleep(1200), 0);
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_NEAR(boxes[i]->sweep.c.x, 0.0f, 0.05f) << i;
		EXPECT_NEAR(boxes[i]->sweep.c.z, 0.0f, 0.05f) << i;
		EXPECT_NEAR(boxes[i]->sweep.c.y, 0.5f + i, 0.1f) << i;
	}
}

// Towers of ten, each box a little off the one below: they stop swaying and sleep.
TEST_F(SceneTest, OffsetTowersComeToRestAndSleep)
{
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	for (int tower = 0; tower < 6; ++tower)
		for (int i = 0; i < 10; ++i)
		{
			float shift = 0.03f * float((i * 7 + tower * 3) % 5 - 2);
			AddBox(AddBody(scene, e_dynamicBody, phVec3(3.0f * tower + shift, 0.5f + i, -shift)), hull);
		}
	EXPECT_GT(StepUntilAsleep(600), 0) << "still awake after 10 s";
	for (phBody* b = scene.bodyList; b; b = b->next)
	{
		if (b->IsDynamic())
		{
			EXPECT_GT(b->sweep.c.y, 0.4f) << "a tower fell";
		}
	}
}

// The benchmark's pit: 1000 boxes dropped in rows into a walled pit.
TEST(SceneSettleTest, PitOfAThousandBoxesMostlySleepsWithinTenSeconds)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	AddBox(AddBody(scene, e_staticBody, phVec3(0, -0.5f, 0)), MakeBoxHull(scene, phVec3(40, 1, 40)));
	phHull* wallX = MakeBoxHull(scene, phVec3(1, 10, 18));
	phHull* wallZ = MakeBoxHull(scene, phVec3(16, 10, 1));
	for (float side : {-8.5f, 8.5f})
	{
		AddBox(AddBody(scene, e_staticBody, phVec3(side, 5, 0)), wallX);
		AddBox(AddBody(scene, e_staticBody, phVec3(0, 5, side)), wallZ);
	}
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::vector<phBody*> boxes;
	for (int i = 0; i < 1000; ++i)
	{
		int x = i % 10, z = (i / 10) % 10, y = i / 100;
		phVec3 p(-6.75f + x * 1.5f + 0.1f * (y % 2), 1.0f + y * 1.5f, -6.75f + z * 1.5f);
		boxes.push_back(AddBody(scene, e_dynamicBody, p));
		AddBox(boxes.back(), hull);
	}
	// Bullet has them all asleep by 5 s; most of ours should be too.
	StepFor(scene, 300);
	int asleepAtFive = 0;
	for (phBody* b : boxes)
		asleepAtFive += !b->IsAwake();
	EXPECT_GE(asleepAtFive, 900) << "most boxes asleep within 5 s";
	StepFor(scene, 300);
	int asleep = 0;
	for (phBody* b : boxes)
	{
		asleep += !b->IsAwake();
		const phVec3& c = b->sweep.c;
		ASSERT_TRUE(std::fabs(c.x) < 8.0f && std::fabs(c.z) < 8.0f && c.y > 0.0f && c.y < 12.0f)
			<< "a box left the pit or is not a number";
	}
	EXPECT_GE(asleep, 750) << "most boxes asleep";
}

// Towers of ten boxes dropped with half a metre between them, as in the pit: the impacts leave the
// contacts pressed in and the towers rocking; they must come to rest, stand and sleep. One drop is a
// single path through a chaotic system, so each case drops the tower 21 times, every box nudged by
// up to a few millimetres, and asks that every drop stands and sleeps within 10 s and most within 5 s.
struct DroppedTowerCase
{
	const char* name;
	float offset; // every other box shifted along x by this
};

class DroppedTowerTest : public ::testing::TestWithParam<DroppedTowerCase>
{
};

TEST_P(DroppedTowerTest, ComesToRestStandingAndSleeps)
{
	constexpr int kDrops = 21;
	int asleepWithinFive = 0;
	for (int k = 0; k < kDrops; ++k)
	{
		SCOPED_TRACE("drop " + std::to_string(k));
		phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
		AddGround(scene);
		phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
		const phVec3 base(-6.75f, 0.0f, 2.25f);
		std::vector<phBody*> boxes;
		for (int i = 0; i < 10; ++i)
		{
			// Drop 0 is the plain tower; the others nudge each box by -1, 0 or +1 times k x 0.5 mm.
			const phVec3 nudge(0.0005f * float(k) * float((i * 7 + k) % 3 - 1), 0.0f,
			                   0.0004f * float(k) * float((i * 5 + k) % 3 - 1));
			boxes.push_back(AddBody(scene, e_dynamicBody,
			                        base + nudge + phVec3(GetParam().offset * float(i % 2), 1.0f + 1.5f * i, 0)));
			AddBox(boxes.back(), hull);
		}
		int steps = 0;
		while (!AllAsleep(scene) && steps < 600)
		{
			scene.Step();
			++steps;
		}
		EXPECT_TRUE(AllAsleep(scene)) << "still awake after 10 s";
		asleepWithinFive += steps <= 300 ? 1 : 0;
		for (int i = 0; i < 10; ++i)
		{
			const phVec3& c = boxes[i]->sweep.c;
			// Resting heights 0.5 + i, less at most 1.5 cm of pressed-in contact per box below.
			EXPECT_NEAR(c.y, 0.5f + i - 0.0075f * (i + 1), 0.0075f * (i + 1)) << i;
			// The impacts may shift boxes, never off the one below.
			const phVec3 below = i == 0 ? base : boxes[i - 1]->sweep.c;
			EXPECT_LT(std::fabs(c.x - below.x), 0.5f) << i;
			EXPECT_LT(std::fabs(c.z - below.z), 0.5f) << i;
		}
	}
	EXPECT_GE(asleepWithinFive, kDrops / 2 + 1) << "most drops asleep within 5 s";
}

INSTANTIATE_TEST_SUITE_P(Offsets, DroppedTowerTest,
                         ::testing::Values(DroppedTowerCase{"aligned", 0.0f}, DroppedTowerCase{"offset", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sleep is judged by how far a body drifts from where its still spell began. Gravity off and no
// contacts, so only the sleep rule acts.
struct DriftCase
{
	const char* name;
	float speed;      // m/s along x (rad/s about x when turning), set before each driven step
	bool alternating; // direction flips every step
	bool turning;
	int firstDriven;  // driven steps, counted from 1; the body is left at rest outside them
	int lastDriven;
	int sleepsAt;     // the step it falls asleep at, -1 for not within 90 steps
};

class SleepDriftTest : public ::testing::TestWithParam<DriftCase>
{
};

TEST_P(SleepDriftTest, SleepsByDriftOverTime)
{
	const DriftCase& c = GetParam();
	phScene scene(kTimeStep, phVec3(), 0);
	phBody* body = AddBody(scene, e_dynamicBody, phVec3(3.0f, 2.0f, -1.0f));
	AddSphere(body, 0.5f);
	int sleptAt = -1;
	for (int step = 1; step <= 90 && sleptAt < 0; ++step)
	{
		float v = step >= c.firstDriven && step <= c.lastDriven ? c.speed : 0.0f;
		if (c.alternating && step % 2 == 0)
			v = -v;
		if (c.turning)
			body->angularVelocity.Set(v, 0, 0);
		else
			body->linearVelocity.Set(v, 0, 0);
		scene.Step();
		if (!body->IsAwake())
			sleptAt = step;
	}
	EXPECT_EQ(sleptAt, c.sleepsAt);
}

// Thirty single-precision additions of 1/60 give 0.50000018, past 0.5: a still spell sleeps the
// body at its 30th step. A slide at 0.09 m/s stays within 5 cm for that long and sleeps as the
// speed thresholds alone would; at 0.15 m/s the body is never slow, so no spell starts. Driven
// at 0.3 m/s back and forth it stays within 5 mm of where its spell began: the spell goes on
// and it sleeps the first step it is slow again. A spell only starts while the body is slow.
// Sliding at 0.2 m/s from step 11 leaves the 5 cm sphere at step 26 (16 x 0.2 / 60 = 0.053);
// turning at 0.4 rad/s leaves the 0.1144 rad cone at step 28; a new spell begins at step 41.
INSTANTIATE_TEST_SUITE_P(Cases, SleepDriftTest,
                         ::testing::Values(DriftCase{"resting", 0.0f, false, false, 0, 0, 30},
                                           DriftCase{"slowSlide", 0.09f, false, false, 1, 90, 30},
                                           DriftCase{"steadySlide", 0.15f, false, false, 1, 90, -1},
                                           DriftCase{"slideThenRest", 0.15f, false, false, 1, 40, 70},
                                           DriftCase{"jitterInASpell", 0.3f, true, false, 11, 40, 41},
                                           DriftCase{"jitterFromTheStart", 0.3f, true, false, 1, 40, 70},
                                           DriftCase{"slideOutOfASpell", 0.2f, false, false, 11, 40, 70},
                                           DriftCase{"turnOutOfASpell", 0.4f, false, true, 11, 40, 70},
                                           DriftCase{"rockInASpell", 0.4f, true, true, 11, 40, 41}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, PyramidOfTenRowsStandsAndSleeps)
{
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::vector<std::pair<phBody*, phVec3>> boxes;
	for (int row = 0; row < 10; ++row)
		for (int i = 0; i < 10 - row; ++i)
		{
			phVec3 p(-0.5f * (9 - row) + i * 1.0f, 0.5f + row * 1.0f, 0);
			phBody* b = AddBody(scene, e_dynamicBody, p);
			AddBox(b, hull);
			boxes.push_back({b, p});
		}
	ASSERT_GT(StepUntilAsleep(1500), 0);
	for (auto& [b, p] : boxes)
	{
		EXPECT_NEAR(b->sweep.c.x, p.x, 0.1f);
		EXPECT_NEAR(b->sweep.c.y, p.y, 0.15f);
	}
}

struct SlopeCase
{
	const char* name;
	float friction;
	bool slides;
};

class SlopeTest : public ::testing::TestWithParam<SlopeCase>
{
};

TEST_P(SlopeTest, BoxOnThirtyDegreeSlope)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	const float angle = kPi / 6;
	phBody* slope = AddBody(scene, e_staticBody, phVec3(), phVec3(0, 0, 1), angle);
	AddBox(slope, MakeBoxHull(scene, phVec3(40, 1, 10)), GetParam().friction);
	// The box rests on the slope's top face, turned with it.
	phVec3 up(-std::sin(angle), std::cos(angle), 0);
	phBody* box = AddBody(scene, e_dynamicBody, 1.0f * up, phVec3(0, 0, 1), angle);
	AddBox(box, MakeBoxHull(scene, phVec3(1, 1, 1)), GetParam().friction);

	StepFor(scene, 30); // settle onto the face
	phVec3 start = box->sweep.c;
	phVec3 v0 = box->linearVelocity;
	const int steps = 60;
	StepFor(scene, steps);
	phVec3 downhill(-std::cos(angle), -std::sin(angle), 0);
	float travelled = phDot(box->sweep.c - start, downhill);
	if (GetParam().slides)
	{
		float expected = 9.8f * (std::sin(angle) - GetParam().friction * std::cos(angle));
		float t = steps * kTimeStep;
		float measured = (phDot(box->linearVelocity, downhill) - phDot(v0, downhill)) / t;
		EXPECT_NEAR(measured, expected, 0.1f * expected);
		EXPECT_GT(travelled, 0.5f * expected * t * t * 0.8f);
	}
	else
	{
		EXPECT_LT(std::fabs(travelled), 0.01f);
	}
}

INSTANTIATE_TEST_SUITE_P(Friction, SlopeTest,
                         ::testing::Values(SlopeCase{"holds", 0.7f, false}, SlopeCase{"slides", 0.3f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, RestitutionBounces)
{
	phBody* bouncy = AddBody(scene, e_dynamicBody, phVec3(0, 3.0f, 0));
	AddSphere(bouncy, 0.5f, 0.5f, 0.8f);
	phBody* dull = AddBody(scene, e_dynamicBody, phVec3(3, 3.0f, 0));
	AddSphere(dull, 0.5f, 0.5f, 0.0f);
	float bestBouncy = 0.0f, bestDull = 0.0f;
	bool fell = false;
	for (int i = 0; i < 120; ++i)
	{
		scene.Step();
		if (bouncy->linearVelocity.y < -3.0f)
			fell = true;
		if (fell)
		{
			bestBouncy = std::max(bestBouncy, bouncy->linearVelocity.y);
			bestDull = std::max(bestDull, dull->linearVelocity.y);
		}
	}
	// Impact speed about sqrt(2 g 2.5) = 7 m/s.
	EXPECT_GT(bestBouncy, 0.6f * 7.0f * 0.8f);
	EXPECT_LT(bestDull, 0.5f);
}

TEST_F(SceneTest, BoxDroppedOnSleepingStackWakesIt)
{
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::vector<phBody*> stack;
	for (int i = 0; i < 3; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f + i, 0));
		AddBox(b, hull);
		stack.push_back(b);
	}
	ASSERT_GT(StepUntilAsleep(600), 0);
	EXPECT_FALSE(ground->IsAwake());
	phBody* dropped = AddBody(scene, e_dynamicBody, phVec3(0, 6.0f, 0));
	AddBox(dropped, hull);
	bool woke = false;
	for (int i = 0; i < 120 && !woke; ++i)
	{
		scene.Step();
		woke = stack[2]->IsAwake() && stack[0]->IsAwake();
	}
	EXPECT_TRUE(woke);
	ASSERT_GT(StepUntilAsleep(900), 0);
	EXPECT_NEAR(dropped->sweep.c.y, 3.5f, 0.1f);
}

// The step a body falls asleep still moves it; its boxes must follow to where it rests, and stay
// there while it sleeps.
TEST_F(SceneTest, ShapeBoxesFollowBodiesIntoSleep)
{
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::vector<std::pair<phBody*, phShape*>> boxes;
	for (int i = 0; i < 18; ++i)
	{
		phVec3 position(-1.1f + 1.1f * float(i % 3) + 0.13f * float(i / 9), 0.7f + 1.3f * float(i / 9),
		                -1.1f + 1.1f * float((i / 3) % 3));
		phBody* b = AddBody(scene, e_dynamicBody, position, phNormalize(phVec3(1, 2, float(i % 4))), 0.05f * float(i));
		boxes.push_back({b, AddBox(b, hull)});
	}
	int sleepingSeen = 0;
	for (int i = 0; i < 900 && !AllAsleep(scene); ++i)
	{
		scene.Step();
		for (const auto& [body, shape] : boxes)
		{
			phAABB expected = shape->ComputeContactAABB(body->transform);
			for (int k = 0; k < 3; ++k)
			{
				ASSERT_EQ(shape->aabb.lower[k], expected.lower[k]) << "step " << i << " axis " << k;
				ASSERT_EQ(shape->aabb.upper[k], expected.upper[k]) << "step " << i << " axis " << k;
			}
			ASSERT_TRUE(scene.contactManager.broadPhase.tree.GetFatAABB(shape->proxyId).Contains(expected));
			sleepingSeen += body->IsAwake() ? 0 : 1;
		}
	}
	EXPECT_TRUE(AllAsleep(scene));
	EXPECT_GT(sleepingSeen, 0);
}

TEST_F(SceneTest, ForcesActForOneStepOnly)
{
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(0, 10, 0));
	AddSphere(b, 0.5f);
	scene.SetGravity(phVec3());
	b->ApplyForce(phVec3(b->mass * 60.0f, 0, 0)); // 60 m/s^2 for 1/60 s
	scene.Step();
	EXPECT_NEAR(b->linearVelocity.x, 1.0f, 1e-4f);
	EXPECT_EQ(b->force.LengthSquared(), 0.0f);
	scene.Step();
	EXPECT_NEAR(b->linearVelocity.x, 1.0f, 1e-4f);
}

TEST_F(SceneTest, MotionLimitsAndDamping)
{
	scene.SetGravity(phVec3());
	phBody* fast = AddBody(scene, e_dynamicBody, phVec3(0, 100, 0));
	AddSphere(fast, 0.1f);
	fast->linearVelocity.Set(1000.0f, 0, 0);
	fast->angularVelocity.Set(0, 10.0f, 0);
	scene.Step();
	EXPECT_NEAR(fast->linearVelocity.Length(), 8.0f / kTimeStep, 1e-2f);
	EXPECT_NEAR(fast->angularVelocity.y, 10.0f / (1.0f + kTimeStep * 0.1f), 1e-4f);
}

// Free rotation from rest: w decays by f = 1/(1 + dt 0.1) per step before it is integrated, so
// after n steps the angle is w0 dt f (1 - f^n) / (1 - f) = w0 dt 600 (1 - f^n).
TEST_F(SceneTest, SlowRotationsAccumulate)
{
	scene.SetGravity(phVec3());
	scene.SetAllowSleep(false);
	const phVec3 axis = phNormalize(phVec3(1, 2, 2));
	const int steps = 600;
	const double f = 1.0 / (1.0 + double(kTimeStep) * 0.1);
	for (float speed : {0.01f, 0.001f, 0.5f})
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(10.0f * speed, 0, 0));
		AddSphere(b, 0.5f);
		b->angularVelocity = speed * axis;
		StepFor(scene, steps);
		double expected = double(speed) * double(kTimeStep) * 600.0 * (1.0 - std::pow(f, steps));
		EXPECT_NEAR(b->sweep.a, expected, 2e-3 * expected) << speed;
		EXPECT_NEAR(phDot(b->sweep.axis, axis), 1.0f, 1e-4f) << speed;
		scene.RemoveBody(b);
	}
}

TEST(QuaternionTest, AxisAngleKeepsTinyAngles)
{
	// cos(5e-5) rounds to 1 in single precision, so an angle from acos(w) would be 0.
	for (float angle : {1e-4f, 3e-3f, 1.0f, 3.0f, 5.0f})
	{
		phVec3 axis = phNormalize(phVec3(0.3f, -0.4f, 0.5f));
		phVec3 outAxis;
		float outAngle = 0.0f;
		phQuat::FromAxisAngle(axis, angle).GetAxisAngle(outAxis, outAngle);
		EXPECT_NEAR(outAngle, angle, 2e-6f * (1.0f + angle)) << angle;
		EXPECT_NEAR(phDot(outAxis, axis), 1.0f, 1e-5f) << angle;
	}
	phVec3 axis(1, 1, 1);
	float angle = 1.0f;
	phQuat().GetAxisAngle(axis, angle);
	EXPECT_EQ(angle, 0.0f);
	EXPECT_EQ(axis.LengthSquared(), 0.0f);
}

// Slow lifts and doors: a kinematic body keeps moving at any speed and never sleeps while it does.
TEST_F(SceneTest, MovingKinematicBodiesStayAwakeAndKeepTheirVelocity)
{
	phHull* hull = MakeBoxHull(scene, phVec3(2, 0.2f, 2));
	phBody* lift = AddBody(scene, e_kinematicBody, phVec3(0, 2, 0));
	AddBox(lift, hull);
	lift->linearVelocity.Set(0, 0.05f, 0);
	phBody* rider = AddBody(scene, e_dynamicBody, phVec3(0, 2.6f, 0));
	AddBox(rider, MakeBoxHull(scene, phVec3(1, 1, 1)));
	phBody* door = AddBody(scene, e_kinematicBody, phVec3(10, 2, 0));
	AddBox(door, hull);
	door->angularVelocity.Set(0, 0.02f, 0);
	phBody* parked = AddBody(scene, e_kinematicBody, phVec3(-10, 2, 0));
	AddBox(parked, hull);

	StepFor(scene, 180);
	EXPECT_TRUE(lift->IsAwake());
	EXPECT_TRUE(door->IsAwake());
	EXPECT_FALSE(parked->IsAwake()) << "a kinematic body at rest still sleeps";
	EXPECT_EQ(lift->linearVelocity.y, 0.05f);
	EXPECT_EQ(door->angularVelocity.y, 0.02f);
	EXPECT_NEAR(lift->sweep.c.y, 2.0f + 0.05f * 3.0f, 1e-4f);
	EXPECT_NEAR(door->sweep.a, 0.02f * 3.0f, 1e-4f);
	EXPECT_NEAR(rider->sweep.c.y, lift->sweep.c.y + 0.6f, 0.01f) << "the rider stays on the lift";
}

TEST_F(SceneTest, SleepingLeavesAKinematicBodysVelocity)
{
	phBody* b = AddBody(scene, e_kinematicBody, phVec3(0, 2, 0));
	AddSphere(b, 0.5f);
	b->linearVelocity.Set(0.1f, 0, 0);
	b->angularVelocity.Set(0, 0, 0.3f);
	b->PutToSleep();
	EXPECT_FALSE(b->IsAwake());
	EXPECT_EQ(b->linearVelocity.x, 0.1f);
	EXPECT_EQ(b->angularVelocity.z, 0.3f);
}

// A sphere squeezed between two static boxes, overlapping each by 0.5: it never moves, but the
// position iterations can never bring its contacts within tolerance, so it must not sleep.
TEST(IslandSleepTest, IslandWhosePositionsDoNotConvergeStaysAwake)
{
	phScene scene(kTimeStep, phVec3(), 0);
	phHull* hull = MakeBoxHull(scene, phVec3(2, 2, 2));
	AddBox(AddBody(scene, e_staticBody, phVec3(-1, 0, 0)), hull);
	AddBox(AddBody(scene, e_staticBody, phVec3(1, 0, 0)), hull);
	phBody* squeezed = AddBody(scene, e_dynamicBody, phVec3());
	AddSphere(squeezed, 0.5f);
	StepFor(scene, 120);
	EXPECT_LT(squeezed->linearVelocity.LengthSquared(), 0.01f) << "still by the sleep thresholds";
	EXPECT_TRUE(squeezed->IsAwake());
}

// An island whose arrays cannot all be had gives back only those it took: the caller's own
// scratch memory below it stays allocated.
TEST(IslandMemoryTest, AFailedInitReleasesOnlyWhatItTook)
{
	phScene scene(kTimeStep, phVec3(), 0);
	ASSERT_NE(scene.stack.Allocate(64), nullptr);
	const int entries = scene.stack.GetEntryCount();
	const int offset = scene.stack.GetOffset();
	for (int bodyCapacity : {1 << 29, 1 << 30})
	{
		phIsland island;
		// Eight bytes and more per body of 2^29 bodies: no array of bodies fits one request.
		EXPECT_FALSE(island.Init(&scene, bodyCapacity, 4)) << bodyCapacity;
		EXPECT_EQ(island.bodies, nullptr);
		EXPECT_NE(island.contacts, nullptr);
		island.Release();
		EXPECT_EQ(scene.stack.GetEntryCount(), entries) << bodyCapacity;
		EXPECT_EQ(scene.stack.GetOffset(), offset) << bodyCapacity;
	}
	phIsland island;
	ASSERT_TRUE(island.Init(&scene, 3, 2));
	EXPECT_EQ(scene.stack.GetEntryCount(), entries + 6);
	island.Release();
	EXPECT_EQ(scene.stack.GetEntryCount(), entries);
	scene.stack.Free();
}

TEST_F(SceneTest, GravityScaleZeroFloats)
{
	phBodyDef def;
	def.bodyType = e_dynamicBody;
	def.position.Set(0, 5, 0);
	def.gravityScale = 0.0f;
	phBody* b = scene.CreateBody(def);
	AddSphere(b, 0.5f);
	StepFor(scene, 30);
	EXPECT_EQ(b->sweep.c.y, 5.0f);
}

TEST_F(SceneTest, RemovingBodiesReturnsTheirHeapMemory)
{
	int64_t before = scene.heap.GetFreeBytes();
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::vector<phBody*> bodies;
	for (int i = 0; i < 50; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f + i * 1.01f, 0));
		AddBox(b, hull);
		AddSphere(b, 0.2f);
		bodies.push_back(b);
	}
	StepFor(scene, 20);
	for (phBody* b : bodies)
		scene.RemoveBody(b);
	scene.heap.Free(hull);
	EXPECT_EQ(scene.heap.GetFreeBytes(), before);
	EXPECT_EQ(scene.bodyCount, 1);
	EXPECT_EQ(scene.contactManager.contactCount, 0);
	StepFor(scene, 2);
}
}
