#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phContactFilter.h"
#include "phContactListener.h"
#include "phMeshContactTable.h"
#include "phMeshData.h"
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

// Begin calls of one step follow the contact list, newest contact first, however the narrow
// phase was cut into jobs: the pairs (0, 1) ... (0, 5) of the ground's proxy with the spheres'
// are made in that order, so the fifth sphere's contact heads the list.
TEST(ContactOrderTest, BeginCallsFollowTheContactList)
{
	struct OrderListener : phContactListener
	{
		std::vector<phBody*> begun;
		void BeginContact(phContact* c) override { begun.push_back(c->bodyA == ground ? c->bodyB : c->bodyA); }
		void EndContact(phContact*) override {}
		phBody* ground = nullptr;
	};
	for (int workers : {0, 3})
	{
		phScene scene(kTimeStep, phVec3(), workers);
		scene.pool.minJobWork = 1;
		OrderListener listener;
		scene.SetContactListener(&listener);
		listener.ground = AddGround(scene);
		std::vector<phBody*> spheres;
		for (int i = 0; i < 5; ++i)
		{
			spheres.push_back(AddBody(scene, e_dynamicBody, phVec3(3.0f * float(i), 0.45f, 0)));
			AddSphere(spheres.back(), 0.5f);
		}
		scene.Step();
		EXPECT_EQ(listener.begun, (std::vector<phBody*>{spheres[4], spheres[3], spheres[2], spheres[1], spheres[0]}))
			<< workers << " workers";
	}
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
			local.pool.minJobWork = 1; // split even these few contacts into jobs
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

// A flat mesh floor of 4 x 4 squares of 2 m at y = 0, each cut along its diagonal.
void AddMeshFloor(phScene& scene)
{
	std::vector<phVec3> soup = GridSoup(4, -4.0f, -4.0f, 2.0f, [](float, float) { return 0.0f; });
	phShapeDef def;
	def.SetMesh(Identity(), scene.AllocateMeshData(soup.data(), int(soup.size())));
	AddBody(scene, e_staticBody, phVec3())->AddShape(def);
}

// Distance in the floor's plane from (x, z) to a triangle of it, by its three edges.
float FlatDistance(float x, float z, const phMeshTriangle& t)
{
	float px[3], pz[3];
	for (int k = 0; k < 3; ++k)
		px[k] = t.vertices[k].x, pz[k] = t.vertices[k].z;
	auto side = [&](int k) {
		int n = (k + 1) % 3;
		return (px[n] - px[k]) * (z - pz[k]) - (pz[n] - pz[k]) * (x - px[k]);
	};
	float s0 = side(0), s1 = side(1), s2 = side(2);
	if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
		return 0.0f;
	float best = 1e30f;
	for (int k = 0; k < 3; ++k)
	{
		int n = (k + 1) % 3;
		float ex = px[n] - px[k], ez = pz[n] - pz[k];
		float u = ((x - px[k]) * ex + (z - pz[k]) * ez) / (ex * ex + ez * ez);
		u = u < 0 ? 0 : (u > 1 ? 1 : u);
		float dx = x - (px[k] + u * ex), dz = z - (pz[k] + u * ez);
		best = std::min(best, std::sqrt(dx * dx + dz * dz));
	}
	return best;
}

// A filter that turns against a ball resting on a mesh drops the triangle children in the narrow
// phase, and with them gone the mesh contact goes too: it must not survive to make new children.
TEST(MeshChildContactTest, FilterThatRejectsAllDropsTheMeshContactToo)
{
	phScene scene(kTimeStep, phVec3(), 0);
	AddMeshFloor(scene);
	phBody* ball = AddBody(scene, e_dynamicBody, phVec3(-3.0f, 0.49f, -3.0f));
	AddSphere(ball, 0.5f);
	scene.Step();
	ASSERT_EQ(scene.contactManager.meshContactCount, 1);
	ASSERT_GT(scene.contactManager.contactCount, 0) << "the ball touches the floor";

	RejectAll filter;
	scene.SetContactFilter(&filter);
	scene.Step();
	EXPECT_EQ(scene.contactManager.meshContactCount, 0);
	EXPECT_EQ(scene.contactManager.contactCount, 0);
	EXPECT_EQ(scene.contactManager.meshContactList, nullptr);
}

struct TriangleListener : phContactListener
{
	std::map<int, int> begins, ends;
	void BeginContact(phContact* c) override { ++begins[c->triangle]; }
	void EndContact(phContact* c) override { ++ends[c->triangle]; }
};

// A ball rolling over a mesh floor keeps child contacts only for the triangles within its reach,
// not for every triangle its box overlaps, and every triangle it touches ends as it began.
TEST(MeshChildContactTest, OnlyTrianglesWithinReachGetChildren)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	TriangleListener listener;
	scene.SetContactListener(&listener);
	AddMeshFloor(scene);
	// Along z = -3: over the diagonal at x = -3 and the square edges at x = -2 and 0, never
	// within reach of a corner.
	phBody* ball = AddBody(scene, e_dynamicBody, phVec3(-3.6f, 0.5f, -3.0f));
	AddSphere(ball, 0.5f);
	ball->linearVelocity.Set(3.0f, 0, 0);
	int mostChildren = 0;
	for (int step = 0; step < 130; ++step)
	{
		scene.Step();
		int children = 0;
		for (phContact* c = scene.contactManager.contactList; c; c = c->next)
		{
			if (c->triangle < 0)
				continue;
			++children;
			const phMeshTriangle& t = c->shapeB->mesh->triangles[c->triangle];
			// The reach: the radius and a step's motion at 3 m/s, with a little to spare.
			EXPECT_LE(FlatDistance(ball->sweep.c.x, ball->sweep.c.z, t), 0.5f + 0.06f) << "step " << step;
		}
		mostChildren = std::max(mostChildren, children);
		ASSERT_GT(ball->sweep.c.y, 0.45f) << "sank at step " << step;
	}
	ASSERT_GT(ball->sweep.c.x, 0.6f) << "rolled past the edge at x = 0";
	// Where it crosses an edge two triangles are within reach; its box overlaps four.
	EXPECT_EQ(mostChildren, 2);
	EXPECT_GE(listener.begins.size(), 4u) << "the ball rolled over several triangles";
	int touchingNow = 0;
	for (phContact* c = scene.contactManager.contactList; c; c = c->next)
		touchingNow += c->triangle >= 0 && c->IsTouching();
	int open = 0;
	for (const auto& [triangle, count] : listener.begins)
	{
		EXPECT_GE(triangle, 0);
		int left = count - listener.ends[triangle];
		EXPECT_TRUE(left == 0 || left == 1) << "triangle " << triangle;
		open += left;
	}
	EXPECT_EQ(open, touchingNow);
}

// Inserts, removals and look-ups of many shape pairs against a plain set of the pairs present;
// removals in the middle of probe runs must leave every later entry findable.
TEST(MeshContactTableTest, FindsExactlyThePairsPresent)
{
	constexpr int kCount = 700;
	std::vector<phMeshContact> records(kCount);
	phShape* meshes[2] = {reinterpret_cast<phShape*>(uintptr_t(0x7000)), reinterpret_cast<phShape*>(uintptr_t(0x9000))};
	for (int i = 0; i < kCount; ++i)
	{
		records[i].shapeA = reinterpret_cast<phShape*>(uintptr_t(0x100000 + 64 * (i / 2)));
		records[i].meshShape = meshes[i % 2];
	}
	phMeshContactTable table;
	std::set<int> present;
	auto check = [&](const char* when) {
		ASSERT_EQ(table.GetCount(), int(present.size())) << when;
		for (int i = 0; i < kCount; ++i)
		{
			phMeshContact* found = table.Find(records[i].shapeA, records[i].meshShape);
			ASSERT_EQ(found, present.count(i) ? &records[i] : nullptr) << when << ", pair " << i;
		}
	};
	check("empty");
	for (int i = 0; i < kCount; ++i)
	{
		ASSERT_TRUE(table.Insert(&records[i]));
		present.insert(i);
	}
	check("all inserted");
	std::mt19937 random(7);
	for (int round = 0; round < 3; ++round)
	{
		for (int i = 0; i < kCount; ++i)
			if (present.count(i) && random() % 2)
			{
				table.Remove(&records[i]);
				present.erase(i);
			}
		check("after removals");
		for (int i = 0; i < kCount; i += 3)
			if (!present.count(i))
			{
				ASSERT_TRUE(table.Insert(&records[i]));
				present.insert(i);
			}
		check("after reinsertions");
	}
	table.Remove(&records[0]); // absent or present, either way it is gone afterwards
	present.erase(0);
	table.Remove(&records[0]);
	check("removed twice");
}

// Balls rolling from a floor of two large triangles onto one of many small ones: the triangle
// lists of their mesh contacts must grow, and each list holds exactly the leaves overlapping its
// box after every step, whether the refresh ran on workers or not.
TEST(MeshChildContactTest, TriangleListsMatchTheirBoxesAsTheyGrow)
{
	for (int workers : {0, 2})
	{
		phScene scene(kTimeStep, phVec3(0, -9.8f, 0), workers);
		scene.pool.minJobWork = 1;
		std::vector<phVec3> soup = {phVec3(-8, 0, -4), phVec3(-8, 0, 4), phVec3(0, 0, 4),
		                            phVec3(-8, 0, -4), phVec3(0, 0, 4), phVec3(0, 0, -4)};
		std::vector<phVec3> fine = GridSoup(40, 0.0f, -4.0f, 0.2f, [](float, float) { return 0.0f; });
		soup.insert(soup.end(), fine.begin(), fine.end());
		phShapeDef def;
		def.SetMesh(Identity(), scene.AllocateMeshData(soup.data(), int(soup.size())));
		phShape* floor = AddBody(scene, e_staticBody, phVec3())->AddShape(def);
		const phMeshData* mesh = floor->mesh;
		for (int i = 0; i < 6; ++i)
		{
			phBody* ball = AddBody(scene, e_dynamicBody, phVec3(-2.0f - 0.3f * float(i), 0.5f, -2.5f + float(i)));
			AddSphere(ball, 0.5f);
			ball->linearVelocity.Set(4.0f, 0, 0);
		}
		int largest = 0;
		for (int step = 0; step < 90; ++step)
		{
			scene.Step();
			for (phMeshContact* mc = scene.contactManager.meshContactList; mc; mc = mc->next)
			{
				std::vector<int> listed(mc->triangles, mc->triangles + mc->triangleCount), expected;
				for (int n = 0; n < mesh->tree.nodeCount; ++n)
					if (mesh->tree.nodes[n].child1 == -1 && phTestOverlap(mesh->tree.nodes[n].aabb, mc->box))
						expected.push_back(n);
				std::sort(listed.begin(), listed.end());
				ASSERT_EQ(listed, expected) << workers << " workers, step " << step;
				largest = std::max(largest, mc->triangleCount);
			}
		}
		// A 1 m ball over 0.2 m cells overlaps dozens of them: the lists did grow.
		EXPECT_GT(largest, 40) << workers << " workers";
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

struct PointRender : phRender
{
	std::vector<phVec3> points;
	void SetPenColor(float, float, float, float) override {}
	void SetPenPosition(float x, float y, float z) override { points.emplace_back(x, y, z); }
	void SetScale(float, float, float) override {}
	void LineTo(float x, float y, float z) override { points.emplace_back(x, y, z); }
	void SetTriangleNormal(float, float, float) override {}
	void DrawTriangle(float, float, float, float, float, float, float, float, float) override {}
	void DrawPoint() override {}
};

// A sphere's table is laid out in its body's frame: turning the body a quarter of a right angle
// about z carries the table's vertex (x + z)/sqrt(2) to (0.5, 0.5, sqrt(1/2)), which the table
// itself does not hold.
TEST(SceneRenderTest, SphereIsDrawnInItsBodysFrame)
{
	phScene scene(kTimeStep, phVec3(), 0);
	const phVec3 centre(1, 2, 3);
	phBody* ball = AddBody(scene, e_staticBody, centre, phVec3(0, 0, 1), 0.78539816f);
	AddSphere(ball, 0.5f);
	PointRender render;
	scene.Render(render);
	ASSERT_EQ(render.points.size(), 128u * 3u);
	const float drawn = 0.5f * 1.03f;
	const phVec3 turned = centre + drawn * phVec3(0.5f, 0.5f, 0.70710678f);
	bool found = false;
	for (const phVec3& p : render.points)
	{
		EXPECT_NEAR(std::sqrt(phDistanceSquared(p, centre)), drawn, 1e-5f);
		found = found || phDistanceSquared(p, turned) < 1e-10f;
	}
	EXPECT_TRUE(found);
}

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
