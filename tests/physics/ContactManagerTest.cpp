#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContactFilter.h"
#include "phContactListener.h"
#include "phRender.h"

using namespace PhysicsTest;

namespace
{
struct Listener : phContactListener
{
	std::vector<std::string> events;
	void BeginContact(phContact*) override { events.push_back("begin"); }
	void EndContact(phContact*) override { events.push_back("end"); }
};

struct RejectAll : phContactFilter
{
	bool ShouldCollide(phShape*, phShape*) override { return false; }
};

class ContactManagerTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};
	Listener listener;

	void SetUp() override { scene.SetContactListener(&listener); }

	phBody* Sphere(phBodyType type, const phVec3& p, float radius = 0.5f)
	{
		phBody* b = AddBody(scene, type, p);
		AddSphere(b, radius);
		return b;
	}
};

TEST_F(ContactManagerTest, PairsNeedTwoBodiesOneOfThemDynamicAndSharedLayers)
{
	struct Case
	{
		const char* name;
		phBodyType a, b;
		int layersB;
		bool contact;
	};
	const Case cases[] = {
		{"static and static", e_staticBody, e_staticBody, 1, false},
		{"kinematic and static", e_kinematicBody, e_staticBody, 1, false},
		{"kinematic and kinematic", e_kinematicBody, e_kinematicBody, 1, false},
		{"kinematic and dynamic", e_kinematicBody, e_dynamicBody, 1, true},
		{"static and dynamic", e_staticBody, e_dynamicBody, 1, true},
		{"no shared layer", e_dynamicBody, e_dynamicBody, 2, false},
	};
	for (const Case& c : cases)
	{
		phScene local(kTimeStep, phVec3(), 0);
		phBody* a = AddBody(local, c.a, phVec3());
		AddSphere(a, 0.5f);
		phBodyDef def;
		def.bodyType = c.b;
		def.position.Set(0.8f, 0, 0);
		def.layers = c.layersB;
		AddSphere(local.CreateBody(def), 0.5f);
		local.Step();
		EXPECT_EQ(local.contactManager.contactCount, c.contact ? 1 : 0) << c.name;
	}
}

TEST_F(ContactManagerTest, ShapesOfOneBodyNeverCollide)
{
	phBody* b = AddBody(scene, e_dynamicBody, phVec3());
	AddSphere(b, 0.5f);
	AddSphere(b, 0.5f);
	scene.Step();
	EXPECT_EQ(scene.contactManager.contactCount, 0);
}

TEST_F(ContactManagerTest, NewOverlappingShapesTouchAfterTheirFirstStep)
{
	Sphere(e_dynamicBody, phVec3());
	Sphere(e_dynamicBody, phVec3(0.9f, 0, 0));
	scene.Step();
	ASSERT_EQ(scene.contactManager.contactCount, 1);
	EXPECT_TRUE(scene.contactManager.contactList->IsTouching());
	EXPECT_EQ(listener.events, std::vector<std::string>{"begin"});
}

TEST_F(ContactManagerTest, StoppingAndTouchingAgainReportsEndThenBegin)
{
	phBody* a = Sphere(e_dynamicBody, phVec3());
	phBody* b = Sphere(e_kinematicBody, phVec3(0.9f, 0, 0));
	scene.Step();
	b->SetTransform(phVec3(1.2f, 0, 0), phVec3(0, 1, 0), 0);
	a->SetTransform(phVec3(), phVec3(0, 1, 0), 0);
	scene.Step();
	b->SetTransform(phVec3(0.9f, 0, 0), phVec3(0, 1, 0), 0);
	a->SetTransform(phVec3(), phVec3(0, 1, 0), 0);
	scene.Step();
	EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "end", "begin"}));
}

TEST_F(ContactManagerTest, RemovingAShapeDestroysItsContactsSilently)
{
	phBody* a = Sphere(e_dynamicBody, phVec3());
	Sphere(e_dynamicBody, phVec3(0.9f, 0, 0));
	scene.Step();
	a->RemoveShape(a->spheres);
	EXPECT_EQ(scene.contactManager.contactCount, 0);
	EXPECT_EQ(a->contactList, nullptr);
	scene.Step();
	EXPECT_EQ(listener.events, std::vector<std::string>{"begin"});
}

TEST_F(ContactManagerTest, SensorsReportButAreNeverSolved)
{
	phBody* trigger = AddBody(scene, e_staticBody, phVec3());
	phShapeDef def;
	def.SetSphere(1.0f, phVec3());
	def.SetSensor(true);
	trigger->AddShape(def);
	phBody* ball = Sphere(e_dynamicBody, phVec3(1.2f, 0, 0));
	ball->linearVelocity.Set(-1.0f, 0, 0);
	scene.Step();
	ASSERT_EQ(scene.contactManager.contactCount, 1);
	phContact* c = scene.contactManager.contactList;
	EXPECT_TRUE(c->IsTouching());
	EXPECT_EQ(c->manifold.pointCount, 0);
	EXPECT_EQ(listener.events, std::vector<std::string>{"begin"});
	// The ball passes through unhindered.
	StepFor(scene, 10);
	EXPECT_NEAR(ball->linearVelocity.x, -1.0f, 1e-5f);
}

TEST_F(ContactManagerTest, FilterKeepsPairsContactFree)
{
	RejectAll filter;
	scene.SetContactFilter(&filter);
	Sphere(e_dynamicBody, phVec3());
	Sphere(e_dynamicBody, phVec3(0.9f, 0, 0));
	scene.Step();
	EXPECT_EQ(scene.contactManager.contactCount, 0);
	EXPECT_TRUE(listener.events.empty());
}

TEST_F(ContactManagerTest, CreatingAContactWakesSleepingBodies)
{
	phScene gravityScene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	AddGround(gravityScene);
	phBody* box = AddBody(gravityScene, e_dynamicBody, phVec3(0, 0.5f, 0));
	AddBox(box, MakeBoxHull(gravityScene, phVec3(1, 1, 1)));
	StepFor(gravityScene, 120);
	ASSERT_FALSE(box->IsAwake());
	phBody* other = AddBody(gravityScene, e_dynamicBody, phVec3(0.9f, 0.5f, 0), phVec3(), 0.0f);
	AddSphere(other, 0.5f);
	gravityScene.Step();
	EXPECT_TRUE(box->IsAwake());
}

// Only a contact between two sleeping bodies is frozen: once one of them is awake, the next
// narrow phase updates it and reports the end of touching at once.
TEST_F(ContactManagerTest, ContactOfAnAwakeAndASleepingBodyIsUpdated)
{
	phBody* a = Sphere(e_dynamicBody, phVec3());
	phBody* b = Sphere(e_dynamicBody, phVec3(0.999f, 0, 0));
	StepFor(scene, 60);
	ASSERT_FALSE(a->IsAwake());
	ASSERT_FALSE(b->IsAwake());
	ASSERT_EQ(listener.events, std::vector<std::string>{"begin"});

	// Still within the fat boxes, so the contact lives on, but no longer touching.
	b->SetTransform(phVec3(1.3f, 0, 0), phVec3(0, 0, 1), 0.0f);
	b->WakeUp();
	scene.Step();
	EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "end"}));
	ASSERT_EQ(scene.contactManager.contactCount, 1);
	EXPECT_FALSE(scene.contactManager.contactList->IsTouching());
	EXPECT_FALSE(a->IsAwake()) << "an untouched sleeper stays asleep";
}

// A hull pair whose manifold is kept while the bodies barely move against each other still hears
// of the end of touching within a step or two: a kinematic box backs away 0.5 mm per step from a
// free box it overlaps by 1 mm, so the gap opens in step 3 (the narrow phase sees it in step 4).
TEST_F(ContactManagerTest, SlowlyPartingBoxesReportTheEndOfTouchingPromptly)
{
	// The narrow phase alone: the continuous step re-touches pairs within its own margin.
	scene.SetEnableContinuous(false);
	// Both turned 45 degrees about z, so their boxes keep overlapping after the faces part.
	const phVec3 z(0, 0, 1), n = phNormalize(phVec3(1, 1, 0));
	phHull* hull = MakeBoxHull(scene, phVec3(1, 1, 1));
	phBody* mover = AddBody(scene, e_kinematicBody, phVec3(), z, 0.78539816f);
	AddBox(mover, hull);
	mover->linearVelocity = (-0.0005f / kTimeStep) * n;
	phBody* free = AddBody(scene, e_dynamicBody, 0.999f * n, z, 0.78539816f);
	AddBox(free, hull);
	int endedAt = 0;
	for (int step = 1; step <= 12 && !endedAt; ++step)
	{
		scene.Step();
		if (listener.events.size() == 2)
			endedAt = step;
	}
	ASSERT_EQ(listener.events, (std::vector<std::string>{"begin", "end"}));
	EXPECT_GE(endedAt, 3) << "ended while still overlapping";
	EXPECT_LE(endedAt, 6) << "ended more than 1.5 mm late";
	EXPECT_NEAR(phDot(free->sweep.c, n), 0.999f, 1e-4f);
}

TEST_F(ContactManagerTest, ThreadedNarrowPhaseMatchesSerial)
{
	// Fewer contacts than jobs land in the last job; many contacts split across jobs. The
	// reference runs without workers, so nothing is cut into jobs there.
	for (int count : {2, 200})
	{
		std::vector<uint8_t> states[2];
		for (int threaded = 0; threaded < 2; ++threaded)
		{
			phScene local(kTimeStep, phVec3(0, -9.8f, 0), threaded ? 3 : 0);
			local.contactManager.threadedNarrowPhase = threaded != 0;
			local.SetEnableThreading(threaded != 0);
			AddGround(local);
			for (int i = 0; i < count; ++i)
				AddSphere(AddBody(local, e_dynamicBody, phVec3(float(i % 20) * 0.9f, 0.45f + (i / 20) * 0.95f, 0)), 0.5f);
			StepFor(local, 30);
			for (phBody* b = local.bodyList; b; b = b->next)
				AppendState(b, states[threaded]);
		}
		EXPECT_EQ(states[0], states[1]) << count;
	}
}

struct CountingRender : phRender
{
	int colors = 0, lines = 0, triangles = 0, points = 0;
	std::vector<float> greys;
	void SetPenColor(float r, float, float, float) override { ++colors, greys.push_back(r); }
	void SetPenPosition(float, float, float) override {}
	void SetScale(float, float, float) override {}
	void LineTo(float, float, float) override { ++lines; }
	void SetTriangleNormal(float, float, float) override {}
	void DrawTriangle(float, float, float, float, float, float, float, float, float) override { ++triangles; }
	void DrawPoint() override { ++points; }
};

TEST(SceneRenderTest, DrawsShapesContactsAndTree)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	scene.SetDrawTree(true);
	CountingRender empty;
	scene.Render(empty);
	EXPECT_EQ(empty.colors, 0);

	AddGround(scene);
	phBody* ball = AddBody(scene, e_dynamicBody, phVec3(0, 0.45f, 0));
	AddSphere(ball, 0.5f);
	scene.SetDrawTree(false);
	scene.SetDrawContacts(true);
	scene.Step();
	CountingRender render;
	scene.Render(render);
	// Ball: 128 triangles of two lines; ground box: 12 edges and 6 fans of 2 triangles; one contact point.
	EXPECT_EQ(render.lines, 128 * 2 + 12 + 1);
	EXPECT_EQ(render.triangles, 12);
	EXPECT_EQ(render.points, 1);
	EXPECT_EQ(render.greys.front(), 1.0f);
}
}
