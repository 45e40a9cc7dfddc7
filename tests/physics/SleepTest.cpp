// Steps with everything asleep leave the scene as it was; waking carries on exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContact.h"
#include "phContactFilter.h"
#include "phContactListener.h"
#include "phQueryCallback.h"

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

namespace
{
// What the game does to a scene that sleeps: each change must reach the next steps as it would
// in an awake scene, with the continuous step on or off.
class ChangeWhileAsleepTest : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp() override { s.scene.SetEnableContinuous(GetParam()); }

	// Steps on asleep for a while first, so that nothing the last awake step left is still pending.
	void SleepOn()
	{
		ASSERT_TRUE(AllAsleep(s.scene));
		StepFor(s.scene, 60);
		ASSERT_TRUE(AllAsleep(s.scene));
	}

	SleepingScene s;
};

// A shelf the game woke and then moves away from under a sleeping ball: the ball falls.
TEST_P(ChangeWhileAsleepTest, StaticBodyMovedFromUnderASleeperLetsItFall)
{
	phBody* shelf = AddBody(s.scene, e_staticBody, phVec3(10.0f, 0.5f, 0.0f));
	AddBox(shelf, MakeBoxHull(s.scene, phVec3(2, 1, 2)));
	phBody* ball = AddBody(s.scene, e_dynamicBody, phVec3(10.0f, 1.5f, 0.0f));
	AddSphere(ball, 0.5f);
	for (int i = 0; i < 600 && !AllAsleep(s.scene); ++i)
		s.scene.Step();
	SleepOn();
	shelf->WakeUp();
	StepFor(s.scene, 5);
	ASSERT_FALSE(ball->IsAwake());
	float rest = ball->GetPosition().y;
	shelf->SetTransform(phVec3(10.0f, -3.0f, 0.0f), phVec3(0, 1, 0), 0.0f);
	StepFor(s.scene, 20);
	EXPECT_TRUE(ball->IsAwake());
	EXPECT_LT(ball->GetPosition().y, rest - 0.2f) << "falls once its shelf is gone";
}

// The ground woken by its flag, as the game does, then moved far down: what rested on it falls.
TEST_P(ChangeWhileAsleepTest, GroundWokenByItsFlagAndMovedAwayLetsBodiesFall)
{
	SleepOn();
	phBody* ground = s.scene.bodyArray[0];
	ASSERT_TRUE(ground->IsStatic());
	ground->flags |= phBody::e_awakeFlag;
	phBody* ball = s.Body(0);
	float rest = ball->GetPosition().y;
	ground->SetTransform(phVec3(0.0f, -20.0f, 0.0f), phVec3(0, 1, 0), 0.0f);
	StepFor(s.scene, 20);
	EXPECT_TRUE(ball->IsAwake());
	EXPECT_LT(ball->GetPosition().y, rest - 0.2f);
}

// A static box made across a sleeping ball pushes it out.
TEST_P(ChangeWhileAsleepTest, StaticBodyMadeAcrossASleeperPushesItOut)
{
	SleepOn();
	phBody* ball = s.Body(0);
	ASSERT_NE(ball->spheres, nullptr);
	phVec3 start = ball->GetPosition();
	// Its face 0.4 m into the ball.
	phBody* block = AddBody(s.scene, e_staticBody, start + phVec3(0.6f, 0.0f, 0.0f));
	AddBox(block, MakeBoxHull(s.scene, phVec3(1, 1, 1)));
	StepFor(s.scene, 60);
	EXPECT_LT(ball->GetPosition().x, start.x - 0.3f);
}

// The ground removed while everything sleeps: every body falls.
TEST_P(ChangeWhileAsleepTest, GroundRemovedWhileAllSleepLetsEveryBodyFall)
{
	SleepOn();
	phBody* ground = s.scene.bodyArray[0];
	ASSERT_TRUE(ground->IsStatic());
	std::vector<std::pair<phBody*, float>> heights;
	for (phBody* b = s.scene.bodyList; b; b = b->next)
		if (b->IsDynamic())
			heights.push_back({b, b->GetPosition().y});
	// Awake when removed, so that the scene's list of awake static bodies must let it go.
	ground->WakeUp();
	s.scene.RemoveBody(ground);
	StepFor(s.scene, 10);
	for (const auto& [body, y] : heights)
	{
		EXPECT_TRUE(body->IsAwake());
		// At least 10 steps of free fall less a step's worth, 0.5 * 9.8 * (9/60)^2.
		EXPECT_LT(body->GetPosition().y, y - 0.1f);
	}
}

// A kinematic pusher keeps its speed while the rest sleeps, then wakes and shoves a ball.
TEST_P(ChangeWhileAsleepTest, KinematicBodyMovesOnAndWakesWhatItReaches)
{
	SleepOn();
	phBody* ball = s.Body(0);
	phVec3 start = ball->GetPosition();
	phBody* pusher = AddBody(s.scene, e_kinematicBody, start + phVec3(-3.0f, 0.1f, 0.0f));
	AddBox(pusher, MakeBoxHull(s.scene, phVec3(1, 1, 1)));
	pusher->linearVelocity = phVec3(3.0f, 0.0f, 0.0f);
	phVec3 from = pusher->GetPosition();
	StepFor(s.scene, 20);
	EXPECT_NEAR(pusher->GetPosition().x, from.x + 1.0f, 1e-3f) << "20 steps at 3 m/s";
	StepFor(s.scene, 40);
	EXPECT_NEAR(pusher->GetPosition().x, from.x + 3.0f, 1e-3f);
	EXPECT_GT(ball->GetPosition().x, start.x + 0.5f) << "the ball was shoved";
}

// Wakes a sleeping body and sends it off when the first contact begins.
class WakingListener : public phContactListener
{
public:
	void BeginContact(phContact*) override
	{
		if (!target || target->IsAwake())
			return;
		target->WakeUp();
		target->linearVelocity = phVec3(0.0f, 0.0f, 2.0f);
	}
	void EndContact(phContact*) override {}
	phBody* target = nullptr;
};

// A body woken from the listener during the step moves from that step on.
TEST_P(ChangeWhileAsleepTest, BodyWokenFromTheListenerMoves)
{
	SleepOn();
	WakingListener listener;
	phBody* sleeper = s.Body(0);
	listener.target = sleeper;
	s.scene.SetContactListener(&listener);
	phVec3 start = sleeper->GetPosition();
	phBody* dropped = AddBody(s.scene, e_dynamicBody, phVec3(20.0f, 0.6f, 0.0f));
	AddSphere(dropped, 0.5f);
	StepFor(s.scene, 30);
	EXPECT_TRUE(sleeper->IsAwake());
	EXPECT_GT(sleeper->GetPosition().z, start.z + 0.1f);
	s.scene.SetContactListener(nullptr);
}

// Counts the shapes a box query offers.
class CountingQuery : public phQueryCallback
{
public:
	bool Report(phShape* shape) override
	{
		shapes.push_back(shape);
		return true;
	}
	std::vector<phShape*> shapes;
};

// Rays and box queries find sleeping bodies where they rest.
TEST_P(ChangeWhileAsleepTest, QueriesFindSleepingBodiesWhereTheyRest)
{
	SleepOn();
	phBody* ball = s.Body(0);
	phVec3 top = ball->GetPosition() + phVec3(0.0f, 0.5f, 0.0f);
	phRayCastRecord ray;
	ray.origin = top + phVec3(0.0f, 5.0f, 0.0f);
	ray.direction = phVec3(0.0f, -1.0f, 0.0f);
	ray.maxFraction = 10.0f;
	ASSERT_EQ(s.scene.RayCastClosest(ray), ball->spheres);
	EXPECT_NEAR(ray.fraction, 5.0f, 1e-3f) << "hits the ball's top 5 m down";
	CountingQuery query;
	phAABB box;
	box.lower = top - phVec3(0.1f, 0.2f, 0.1f);
	box.upper = top - phVec3(-0.1f, 0.1f, -0.1f);
	s.scene.QueryAABB(&query, box);
	EXPECT_EQ(query.shapes, std::vector<phShape*>{ball->spheres});
}

// A fast ball made after a long sleep is still stopped by a thin wall when the continuous step
// is on, and goes through it when it is off.
TEST_P(ChangeWhileAsleepTest, FastBodyAfterALongSleepMeetsTheContinuousStep)
{
	phBody* wall = AddBody(s.scene, e_staticBody, phVec3(30.0f, 2.0f, 0.0f));
	AddBox(wall, MakeBoxHull(s.scene, phVec3(0.1f, 4.0f, 4.0f)));
	for (int i = 0; i < 600 && !AllAsleep(s.scene); ++i)
		s.scene.Step();
	SleepOn();
	phBody* bullet = AddBody(s.scene, e_dynamicBody, phVec3(25.0f, 2.0f, 0.0f));
	AddSphere(bullet, 0.1f);
	bullet->linearVelocity = phVec3(600.0f, 0.0f, 0.0f);
	StepFor(s.scene, 2);
	if (GetParam())
		EXPECT_LT(bullet->GetPosition().x, 30.0f);
	else
		EXPECT_GT(bullet->GetPosition().x, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Continuous, ChangeWhileAsleepTest, ::testing::Bool());
}

namespace
{
// Counts the ends of touching of one body's contacts.
class EndCounter : public phContactListener
{
public:
	void BeginContact(phContact*) override {}
	void EndContact(phContact* contact) override { ends += contact->bodyA == body || contact->bodyB == body; }
	phBody* body = nullptr;
	int ends = 0;
};

// The game wakes the ground and leaves it awake while the rest sleeps on; a body thrown up from
// it afterwards still ends touching it.
TEST(SleepingStepTest, BodyLeavingAnAwakeGroundEndsTouchingIt)
{
	SleepingScene s;
	ASSERT_TRUE(AllAsleep(s.scene));
	phBody* ground = s.scene.bodyArray[0];
	ASSERT_TRUE(ground->IsStatic());
	ground->WakeUp();
	StepFor(s.scene, 30);
	ASSERT_TRUE(AllAsleep(s.scene));
	// The lowest box of the stack and a ball, each on its own.
	for (phBody* thrown : {s.Body(18), s.Body(0)})
	{
		EndCounter counter;
		counter.body = thrown;
		s.scene.SetContactListener(&counter);
		thrown->WakeUp();
		thrown->linearVelocity = phVec3(0.0f, 6.0f, 0.0f);
		// The boxes above go up with it.
		if (thrown->hulls)
			for (int i : {16, 17})
			{
				s.Body(i)->linearVelocity = phVec3(0.0f, 6.0f, 0.0f);
				s.Body(i)->WakeUp();
			}
		StepFor(s.scene, 10);
		EXPECT_GT(thrown->GetPosition().y, 1.0f);
		EXPECT_GE(counter.ends, 1) << (thrown->hulls ? "box" : "ball");
		s.scene.SetContactListener(nullptr);
	}
}
}
