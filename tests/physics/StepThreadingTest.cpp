#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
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

// Spheres, boxes and capsules rolling over a bumpy triangle mesh.
void BuildTerrainScene(phScene& scene, int bodyCount)
{
	auto height = [](float x, float z) { return 0.6f * std::sin(0.4f * x) * std::cos(0.3f * z); };
	std::vector<phVec3> soup = GridSoup(24, -12.0f, -12.0f, 1.0f, height);
	phShapeDef ground;
	ground.SetMesh(Identity(), scene.AllocateMeshData(soup.data(), int(soup.size())));
	AddBody(scene, e_staticBody, phVec3())->AddShape(ground);
	phHull* hull = MakeBoxHull(scene, phVec3(0.5f, 0.5f, 0.5f));
	for (int i = 0; i < bodyCount; ++i)
	{
		float x = -10.0f + float(i % 20), z = -10.0f + float((i / 20) % 20);
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(x, height(x, z) + 0.7f + float(i / 400), z));
		b->linearVelocity.Set(1.5f, 0, 0.5f);
		switch (i % 3)
		{
		case 0: AddSphere(b, 0.3f); break;
		case 1: AddBox(b, hull); break;
		default: AddCapsule(b, 0.2f, phVec3(-0.2f, 0, 0), phVec3(0.2f, 0, 0)); break;
		}
	}
}

// Fast spinning boxes and spheres in a room of thin walls, a mesh wall among them: the continuous
// step's sub-steps, its core searches and its stops run on what the threaded stages left.
void BuildFastScene(phScene& scene, int bodyCount)
{
	AddGround(scene, 12.0f);
	phHull* wall = MakeBoxHull(scene, phVec3(0.1f, 6, 24));
	AddBox(AddBody(scene, e_staticBody, phVec3(-12, 3, 0)), wall);
	AddBox(AddBody(scene, e_staticBody, phVec3(12, 3, 0)), wall);
	const phVec3 corners[4] = {{-12, 0, -12}, {12, 0, -12}, {12, 6, -12}, {-12, 6, -12}};
	const int indices[6] = {0, 1, 2, 0, 2, 3};
	phShapeDef mesh;
	mesh.SetMesh(Identity(), scene.AllocateMeshData(corners, 4, indices, 6));
	AddBody(scene, e_staticBody, phVec3())->AddShape(mesh);
	phHull* bar = MakeBoxHull(scene, phVec3(0.6f, 0.1f, 0.1f));
	std::mt19937 random(7);
	std::uniform_real_distribution<float> p(-9.0f, 9.0f), v(-60.0f, 60.0f), w(-40.0f, 40.0f);
	for (int i = 0; i < bodyCount; ++i)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3(p(random), 1.0f + float(i % 4), p(random)));
		if (i % 2)
			AddSphere(b, 0.2f);
		else
			AddBox(b, bar);
		b->linearVelocity.Set(v(random), 0.1f * v(random), v(random));
		b->angularVelocity.Set(w(random), w(random), w(random));
	}
}

std::vector<uint8_t> Simulate(bool threading, int workers, int bodies, int steps,
                              void (*build)(phScene&, int) = BuildScene)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), workers);
	scene.SetEnableThreading(threading);
	scene.contactManager.threadedNarrowPhase = threading;
	// Every contact and island batch its own job where possible, so small scenes split too.
	scene.pool.minJobWork = 1;
	build(scene, bodies);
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

TEST(StepThreadingTest, ThreadingOnAndOffGiveBitIdenticalScenesOnAMesh)
{
	// Half the bodies still fill the mesh patch with moving contacts.
	const int bodies = kBodies / 2, steps = kSteps * 2 / 3;
	std::vector<uint8_t> serial = Simulate(false, 0, bodies, steps, BuildTerrainScene);
	EXPECT_EQ(Simulate(true, 1, bodies, steps, BuildTerrainScene), serial) << "threaded, one worker";
	EXPECT_EQ(Simulate(true, 4, bodies, steps, BuildTerrainScene), serial) << "threaded, four workers";
}

TEST(StepThreadingTest, ThreadingOnAndOffGiveBitIdenticalScenesWithFastBodies)
{
	const int bodies = kBodies / 5, steps = kSteps / 2;
	std::vector<uint8_t> serial = Simulate(false, 0, bodies, steps, BuildFastScene);
	EXPECT_EQ(Simulate(true, 1, bodies, steps, BuildFastScene), serial) << "threaded, one worker";
	EXPECT_EQ(Simulate(true, 4, bodies, steps, BuildFastScene), serial) << "threaded, four workers";
}

// Boxes poured into a walled pit three deep: they settle into one island of touching bodies.
void BuildPit(phScene& scene, int bodyCount)
{
	AddGround(scene, 10.0f);
	phHull* side = MakeBoxHull(scene, phVec3(0.5f, 6, 6.5f));
	phHull* end = MakeBoxHull(scene, phVec3(6.5f, 6, 0.5f));
	AddBox(AddBody(scene, e_staticBody, phVec3(-3.0f, 3, 0)), side);
	AddBox(AddBody(scene, e_staticBody, phVec3(3.0f, 3, 0)), side);
	AddBox(AddBody(scene, e_staticBody, phVec3(0, 3, -3.0f)), end);
	AddBox(AddBody(scene, e_staticBody, phVec3(0, 3, 3.0f)), end);
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	for (int i = 0; i < bodyCount; ++i)
	{
		int x = i % 5, z = (i / 5) % 5, y = i / 25;
		phBody* b = AddBody(scene, e_dynamicBody,
		                    phVec3(-2.0f + x * 1.02f + 0.1f * (y % 2), 0.6f + y * 1.2f, -2.0f + z * 1.02f),
		                    phVec3(0, 1, 0), 0.03f * float(i % 7));
		AddBox(b, hull);
	}
}

// Dynamic bodies reachable from the first one through touching contacts.
size_t TouchingGroupSize(phScene& scene)
{
	phBody* first = nullptr;
	for (phBody* b = scene.bodyList; b && !first; b = b->next)
		first = b->IsDynamic() ? b : nullptr;
	std::set<phBody*> seen{first};
	std::vector<phBody*> pending{first};
	while (!pending.empty())
	{
		phBody* b = pending.back();
		pending.pop_back();
		for (phContactEdge* edge = b->touchingList; edge; edge = edge->nextTouching)
			if (edge->other->IsDynamic() && seen.insert(edge->other).second)
				pending.push_back(edge->other);
	}
	return seen.size();
}

// One island far larger than a job: its stages are cut over the workers, in chunks of one item
// and of many, and must give what the plain solve gives.
TEST(StepThreadingTest, OneLargeIslandSplitOverWorkersIsBitIdentical)
{
	const int bodies = 100, steps = 90;
	auto simulate = [&](bool threading, int workers, int minJobWork) {
		phScene scene(kTimeStep, phVec3(0, -9.8f, 0), workers);
		scene.SetEnableThreading(threading);
		scene.contactManager.threadedNarrowPhase = threading;
		scene.pool.minJobWork = minJobWork;
		BuildPit(scene, bodies);
		StepFor(scene, steps);
		EXPECT_EQ(TouchingGroupSize(scene), size_t(bodies)) << "the pit is one island";
		std::vector<uint8_t> state;
		for (phBody* b = scene.bodyList; b; b = b->next)
			AppendState(b, state);
		return state;
	};
	std::vector<uint8_t> serial = simulate(false, 0, 512);
	struct Case
	{
		int workers;
		int minJobWork;
	};
	for (Case c : {Case{1, 1}, Case{5, 1}, Case{5, 40}, Case{0, 1}})
		EXPECT_EQ(simulate(true, c.workers, c.minJobWork), serial)
			<< c.workers << " workers, least job work " << c.minJobWork;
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
