#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PhysicsTestScenes.h"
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

// A thin static wall across the x axis at x = 5 and a projectile fired at it from the origin.
class ContinuousTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};

	void BoxWall()
	{
		phBody* wall = AddBody(scene, e_staticBody, phVec3(5, 0, 0));
		AddBox(wall, MakeBoxHull(scene, phVec3(0.1f, 10, 10)));
	}

	void MeshWall()
	{
		const phVec3 v[4] = {{5, -5, -5}, {5, 5, -5}, {5, 5, 5}, {5, -5, 5}};
		const int indices[6] = {0, 1, 2, 0, 2, 3};
		phShapeDef def;
		def.SetMesh(Identity(), scene.AllocateMeshData(v, 4, indices, 6));
		AddBody(scene, e_staticBody, phVec3())->AddShape(def);
	}

	phBody* Fire(bool box, float speed)
	{
		phBody* b = AddBody(scene, e_dynamicBody, phVec3());
		if (box)
			AddBox(b, MakeBoxHull(scene, phVec3(0.2f, 0.2f, 0.2f)));
		else
			AddSphere(b, 0.05f);
		b->linearVelocity.Set(speed, 0, 0);
		return b;
	}
};

struct WallCase
{
	const char* name;
	bool meshWall;
	bool boxProjectile;
	float speed;
};

class WallTest : public ContinuousTest, public ::testing::WithParamInterface<WallCase>
{
};

TEST_P(WallTest, StopsWithContinuousCollisionAndPassesWithout)
{
	for (bool continuous : {true, false})
	{
		phScene local(kTimeStep, phVec3(), 0);
		scene.~phScene();
		new (&scene) phScene(kTimeStep, phVec3(), 0);
		scene.SetEnableContinuous(continuous);
		if (GetParam().meshWall)
			MeshWall();
		else
			BoxWall();
		phBody* b = Fire(GetParam().boxProjectile, GetParam().speed);
		StepFor(scene, 20);
		if (continuous)
			EXPECT_LT(b->sweep.c.x, 5.0f) << "passed through";
		else
			EXPECT_GT(b->sweep.c.x, 5.0f) << "stopped without continuous collision";
	}
}

INSTANTIATE_TEST_SUITE_P(Walls, WallTest,
                         ::testing::Values(WallCase{"sphere_box_wall", false, false, 300.0f},
                                           WallCase{"sphere_mesh_wall", true, false, 300.0f},
                                           WallCase{"box_box_wall", false, true, 200.0f},
                                           WallCase{"box_mesh_wall", true, true, 200.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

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
	// Walls stop bodies hitting them alone; a body knocked through a wall by another fast body
	// is not caught, since impacts between two dynamic bodies are not continuous.
	int escaped = 0;
	for (phBody* b : bodies)
	{
		const phVec3& c = b->sweep.c;
		escaped += std::fabs(c.x) > 20.0f || std::fabs(c.z) > 20.0f || c.y < 0.0f || c.y > 10.0f;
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
