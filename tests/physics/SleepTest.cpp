// Steps with everything asleep leave the scene as it was; waking carries on exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContact.h"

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
TEST(SleepingStepTest, BodyWokenByItsFlagMovesNextStep)
{
	SleepingScene s;
	ASSERT_TRUE(AllAsleep(s.scene));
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
}
