#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PhysicsTestScenes.h"

using namespace PhysicsTest;

namespace
{
// A mixed scene of boxes, spheres and capsules falling into piles on one ground body.
void BuildScene(phScene& scene, int bodyCount)
{
	AddGround(scene, 30.0f);
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	std::mt19937 random(42);
	std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
	for (int i = 0; i < bodyCount; ++i)
	{
		int column = i % 25;
		int layer = i / 25;
		phVec3 p(-12.0f + (column % 5) * 5.0f + jitter(random), 0.6f + layer * 1.1f,
		         -12.0f + (column / 5) * 5.0f + jitter(random));
		phBody* b = AddBody(scene, e_dynamicBody, p, phVec3(0, 1, 0), jitter(random));
		switch (i % 3)
		{
		case 0: AddBox(b, hull); break;
		case 1: AddSphere(b, 0.5f); break;
		default: AddCapsule(b, 0.3f, phVec3(-0.4f, 0, 0), phVec3(0.4f, 0, 0)); break;
		}
	}
}

std::vector<uint8_t> Simulate(bool threading, int workers, int bodies, int steps)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), workers);
	scene.SetEnableThreading(threading);
	scene.contactManager.threadedNarrowPhase = threading;
	BuildScene(scene, bodies);
	StepFor(scene, steps);
	std::vector<uint8_t> state;
	for (phBody* b = scene.bodyList; b; b = b->next)
		AppendState(b, state);
	return state;
}

#if defined(__SANITIZE_THREAD__)
// Races show at any size; the sanitized run keeps the scene small.
constexpr int kBodies = 150, kSteps = 120;
#else
constexpr int kBodies = 500, kSteps = 300;
#endif

TEST(StepThreadingTest, ThreadingOnAndOffGiveBitIdenticalScenes)
{
	const int bodies = kBodies, steps = kSteps;
	std::vector<uint8_t> serial = Simulate(false, 0, bodies, steps);
	EXPECT_EQ(Simulate(true, 1, bodies, steps), serial) << "threaded, one worker";
	EXPECT_EQ(Simulate(true, 4, bodies, steps), serial) << "threaded, four workers";
	EXPECT_EQ(Simulate(true, 0, bodies, steps), serial) << "threaded path, no worker";
}

TEST(StepThreadingTest, MoreIslandsThanJobSlotsAllSolve)
{
	// 1500 separate spheres on one ground: one island each.
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 3);
	AddGround(scene, 60.0f);
	std::vector<phBody*> spheres;
	for (int i = 0; i < 1500; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(-50.0f + (i % 40) * 2.5f, 0.45f, -50.0f + (i / 40) * 2.5f));
		AddSphere(b, 0.5f);
		spheres.push_back(b);
	}
	StepFor(scene, 30);
	for (phBody* b : spheres)
		ASSERT_NEAR(b->sweep.c.y, 0.5f, 0.02f);
	int steps = 0;
	while (!AllAsleep(scene) && steps < 200)
	{
		scene.Step();
		++steps;
	}
	EXPECT_TRUE(AllAsleep(scene));
	EXPECT_FALSE(scene.bodyList->next == nullptr);
}
}
