// Small islands solved in batches on one thread end exactly as islands solved one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PhysicsTestScenes.h"

using namespace PhysicsTest;

namespace
{
// Balls dropped in a loose grid (one-body islands, then pairs where they bounce together), towers
// of boxes (islands too large to batch) and a kinematic paddle sweeping through the balls.
void Build(phScene& scene)
{
	AddGround(scene);
	phHull* box = MakeBoxHull(scene, phVec3(1, 1, 1));
	for (int t = 0; t < 2; ++t)
		for (int i = 0; i < 12; ++i)
			AddBox(AddBody(scene, e_dynamicBody, phVec3(10.0f + 4.0f * t, 0.5f + i, 0.02f * i)), box);
	for (int i = 0; i < 80; ++i)
		AddSphere(AddBody(scene, e_dynamicBody,
		                  phVec3(-8.0f + (i % 10) * 1.3f, 0.5f + 0.4f * (i % 3), -6.0f + (i / 10) * 1.3f)),
		          0.5f + 0.05f * (i % 4));
	phBody* paddle = AddBody(scene, e_kinematicBody, phVec3(-10.0f, 0.6f, 0.0f));
	AddBox(paddle, MakeBoxHull(scene, phVec3(0.5f, 1.0f, 14.0f)));
	paddle->linearVelocity = phVec3(0.5f, 0.0f, 0.0f);
}

std::vector<uint8_t> State(const phScene& scene)
{
	std::vector<uint8_t> out;
	for (const phBody* b = scene.bodyList; b; b = b->next)
		AppendState(b, out);
	return out;
}

TEST(IslandBatchTest, BatchedSmallIslandsMatchIslandsSolvedOneByOne)
{
	phScene batched(kTimeStep, phVec3(0, -9.8f, 0), 0);
	phScene single(kTimeStep, phVec3(0, -9.8f, 0), 0);
	batched.SetEnableThreading(false);
	Build(batched);
	Build(single);
	for (int i = 0; i < 420; ++i)
	{
		batched.Step();
		single.Step();
		ASSERT_EQ(State(batched), State(single)) << "step " << i;
	}
	// Some islands fell asleep in the batches too.
	int asleep = 0;
	for (const phBody* b = batched.bodyList; b; b = b->next)
		asleep += b->IsDynamic() && !b->IsAwake();
	EXPECT_GT(asleep, 0);
}
}
