// Steps with everything asleep leave the scene as it was; waking carries on exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContact.h"
#include "phContactFilter.h"

using namespace PhysicsTest;

namespace
{
// Balls and a short stack of boxes on the ground, stepped until all of them sleep.
class SleepingScene
{
public:
	SleepingScene()
	{
		AddGround(scene);
		phHull* box = MakeBoxHull(scene, phVec3(1, 1, 1));
		for (int i = 0; i < 3; ++i)
			AddBox(AddBody(scene, e_dynamicBody, phVec3(4.0f, 0.5f + i, 0.0f)), box);
		for (int i = 0; i < 16; ++i)
			AddSphere(AddBody(scene, e_dynamicBody, phVec3(-3.0f + (i % 4) * 1.5f, 0.5f, -3.0f + (i / 4) * 1.5f)),
			          0.5f);
		for (steps = 0; steps < 900 && !AllAsleep(scene); ++steps)
			scene.Step();
	}

	// Every body's motion state and every contact's points and impulses, as bytes.
	std::vector<uint8_t> State() const
	{
		std::vector<uint8_t> out;
		for (const phBody* b = scene.bodyList; b; b = b->next)
			AppendState(b, out);
		auto append = [&out](const void* data, size_t size) {
			const uint8_t* bytes = static_cast<const uint8_t*>(data);
			out.insert(out.end(), bytes, bytes + size);
		};
		for (const phContact* c = scene.contactManager.contactList; c; c = c->next)
		{
			append(&c->flags, sizeof(c->flags));
			append(&c->manifold.pointCount, sizeof(c->manifold.pointCount));
			for (int i = 0; i < c->manifold.pointCount; ++i)
				append(&c->manifold.points[i], sizeof(c->manifold.points[i]));
		}
		return out;
	}

	// The n-th body of the list.
	phBody* Body(int n) const
	{
		phBody* b = scene.bodyList;
		for (int i = 0; i < n && b; ++i)
			b = b->next;
		return b;
	}

	phScene scene{kTimeStep, phVec3(0, -9.8f, 0), 0};
	int steps = 0;
};

TEST(SleepingStepTest, AsleepStepsChangeNothing)
{
	SleepingScene s;
	ASSERT_TRUE(AllAsleep(s.scene)) << "not asleep after " << s.steps << " steps";
	std::vector<uint8_t> before = s.State();
	StepFor(s.scene, 120);
	EXPECT_EQ(s.State(), before);
}

// A scene that slept on for two seconds and one woken at once go on step for step alike.
TEST(SleepingStepTest, WakingAfterLongSleepCarriesOnExactly)
{
	SleepingScene rested, fresh;
	ASSERT_TRUE(AllAsleep(rested.scene));
	ASSERT_EQ(rested.State(), fresh.State());
	StepFor(rested.scene, 120);
	for (SleepingScene* s : {&rested, &fresh})
	{
		// A ball knocked into its neighbours, and a box of the stack pushed.
		phBody* ball = s->Body(2);
		ball->linearVelocity = phVec3(3.0f, 0.5f, 0.0f);
		ball->WakeUp();
		phBody* box = s->Body(17);
		ASSERT_EQ(box->hulls != nullptr, true);
		box->linearVelocity = phVec3(0.0f, 0.0f, 1.0f);
		box->WakeUp();
	}
	for (int i = 0; i < 90; ++i)
	{
		rested.scene.Step();
		fresh.scene.Step();
		ASSERT_EQ(rested.State(), fresh.State()) << "step " << i;
	}
	EXPECT_FALSE(AllAsleep(rested.scene));
}

// The game wakes a body by its flag and pushes it by its force: the next step moves it, and a
// body removed while asleep leaves the rest stepping.
class FlagWakeTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(FlagWakeTest, BodyWokenByItsFlagMovesNextStep)
{
	SleepingScene s;
	ASSERT_TRUE(AllAsleep(s.scene));
	s.scene.SetEnableContinuous(GetParam());
	phBody* removed = s.Body(5);
	s.scene.RemoveBody(removed);
	phBody* ball = s.Body(3);
	phVec3 start = ball->GetPosition();
	ball->flags |= phBody::e_awakeFlag;
	ball->force = phVec3(0.0f, 40.0f * ball->mass, 0.0f);
	s.scene.Step();
	EXPECT_GT(ball->GetPosition().y, start.y);
	// (40 - 9.8) m/s^2 for one step.
	EXPECT_NEAR(ball->linearVelocity.y, 30.2f / 60.0f, 0.02f);
	EXPECT_EQ(ball->force, phVec3()) << "the step's force is spent";
}

// Pushed without waking: the push ends with the step, as for every body.
TEST_P(FlagWakeTest, APushOnASleeperEndsWithTheStep)
{
	SleepingScene s;
	ASSERT_TRUE(AllAsleep(s.scene));
	s.scene.SetEnableContinuous(GetParam());
	phBody* sleeper = s.Body(16);
	ASSERT_NE(sleeper->hulls, nullptr) << "a box of the stack";
	phVec3 rest = sleeper->GetPosition();
	sleeper->force = phVec3(0.0f, 40.0f * sleeper->mass, 0.0f);
	sleeper->torque = phVec3(0.0f, 1.0f, 0.0f);
	s.scene.Step();
	EXPECT_FALSE(sleeper->IsAwake());
	EXPECT_EQ(sleeper->GetPosition(), rest);
	EXPECT_EQ(sleeper->force, phVec3());
	EXPECT_EQ(sleeper->torque, phVec3());
}

INSTANTIATE_TEST_SUITE_P(Continuous, FlagWakeTest, ::testing::Bool());

// Refuses every pair once told to.
class SwitchFilter : public phContactFilter
{
public:
	bool ShouldCollide(phShape*, phShape*) override { return !refuse; }
	bool refuse = false;
};

// A contact the filter drops wakes its sleeping body within the step, and that step moves it.
TEST(SleepingStepTest, BodyWokenWithinTheStepIsSolvedInIt)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	SwitchFilter filter;
	scene.SetContactFilter(&filter);
	AddGround(scene);
	phBody* ball = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f, 0));
	AddSphere(ball, 0.5f);
	for (int i = 0; i < 600 && !AllAsleep(scene); ++i)
		scene.Step();
	ASSERT_TRUE(AllAsleep(scene));
	filter.refuse = true;
	scene.Step();
	EXPECT_TRUE(ball->IsAwake());
	EXPECT_NEAR(ball->linearVelocity.y, -9.8f / 60.0f, 1e-4f) << "falls from this step on";
}
}

namespace
{
// A ball and a box asleep side by side, their boxes close enough for a contact that does not
// touch. The box is woken and slid into the ball: the pair's ball (shape A, the lower kind) sleeps
// and only the box is awake, yet the contact is looked at, wakes the ball and stops the box.
TEST(SleepingStepTest, AwakeBodyRunningIntoASleeperWakesIt)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	AddGround(scene);
	phBody* ball = AddBody(scene, e_dynamicBody, phVec3(0, 0.5f, 0));
	AddSphere(ball, 0.5f);
	phBody* box = AddBody(scene, e_dynamicBody, phVec3(0.8f, 0.25f, 0));
	AddBox(box, MakeBoxHull(scene, phVec3(0.5f, 0.5f, 0.5f)));
	for (int i = 0; i < 600 && !AllAsleep(scene); ++i)
		scene.Step();
	ASSERT_TRUE(AllAsleep(scene));
	bool paired = false;
	for (phContactEdge* edge = ball->contactList; edge; edge = edge->next)
		paired = paired || edge->other == box;
	ASSERT_TRUE(paired) << "the pair needs its contact before the box wakes";

	box->linearVelocity = phVec3(-3.0f, 0, 0);
	box->WakeUp();
	StepFor(scene, 10);
	EXPECT_TRUE(ball->IsAwake());
	EXPECT_LT(ball->GetPosition().x, -0.05f) << "the ball was pushed";
	EXPECT_GT(box->GetPosition().x - ball->GetPosition().x, 0.7f) << "the box went into the ball";
}
}
