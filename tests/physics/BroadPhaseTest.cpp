/*
 * Checks the dynamic AABB tree and the pair search built on it against answers computed directly.
 * The tree tests drive phDynamicTree alone: proxies are created, moved and destroyed while a
 * parallel array predicts each leaf's fat box, and queries and rays are then compared with a loop
 * over the live leaves. The pair tests go through a scene, where FindNewPairs turns overlapping
 * fat boxes into contacts. Overlap here means fat boxes, so shapes may pair up without touching.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phBroadPhase.h"

using namespace PhysicsTest;

namespace
{
// The edges are at least 0.05 long, so no box is flat; the upper corner may reach up to maxSize
// beyond extent.
phAABB RandomBox(std::mt19937& random, float extent, float maxSize)
{
	std::uniform_real_distribution<float> position(-extent, extent);
	std::uniform_real_distribution<float> size(0.05f, maxSize);
	phAABB box;
	box.lower.Set(position(random), position(random), position(random));
	box.upper = box.lower + phVec3(size(random), size(random), size(random));
	return box;
}

// Slab test of the segment p -> q against a box.
bool SegmentHitsBox(const phVec3& p, const phVec3& q, const phAABB& box)
{
	// The part of the segment inside all slabs looked at so far, as fractions of p -> q. For p.x =
	// 0, q.x = 4 and a box from x = 1 to 3 it shrinks to 0.25 .. 0.75.
	float t0 = 0.0f, t1 = 1.0f;
	phVec3 d = q - p;
	for (int k = 0; k < 3; ++k)
	{
		// Parallel to this slab there is no crossing to compute and the division below would blow
		// up; the start point alone decides.
		if (std::fabs(d[k]) < 1e-12f)
		{
			if (p[k] < box.lower[k] || p[k] > box.upper[k])
				return false;
			continue;
		}
		float a = (box.lower[k] - p[k]) / d[k], b = (box.upper[k] - p[k]) / d[k];
		// With d[k] negative the upper face is reached first.
		if (a > b)
			std::swap(a, b);
		t0 = std::max(t0, a);
		t1 = std::min(t1, b);
		// Strict, so a segment that only grazes a face or corner still counts as a hit.
		if (t0 > t1)
			return false;
	}
	return true;
}

TEST(DynamicTreeTest, EmptyTreeReportsNothing)
{
	phDynamicTree tree;
	int calls = 0;
	// The callbacks return true to keep the traversal going; the comma expression counts the call
	// first.
	tree.Query([&](int) { return ++calls, true; }, phAABB{phVec3(-100, -100, -100), phVec3(100, 100, 100)});
	tree.RayCast([&](int) { return ++calls, true; }, phRayCastInput{phVec3(), phVec3(1, 0, 0), 100.0f});
	EXPECT_EQ(calls, 0);
	EXPECT_TRUE(tree.Validate());
}

TEST(DynamicTreeTest, TouchingQueryBoxReportsTheLeaf)
{
	phDynamicTree tree;
	int id = tree.CreateProxy(phAABB{phVec3(0, 0, 0), phVec3(1, 1, 1)}, nullptr);
	std::vector<int> found;
	// The fat box reaches x = 1.5; a query starting exactly there touches it.
	tree.Query([&](int p) { return found.push_back(p), true; }, phAABB{phVec3(1.5f, 0, 0), phVec3(2, 1, 1)});
	EXPECT_EQ(found, std::vector<int>{id});
}

TEST(DynamicTreeTest, MoveInsideTheFatBoxDoesNothing)
{
	phDynamicTree tree;
	int id = tree.CreateProxy(phAABB{phVec3(0, 0, 0), phVec3(1, 1, 1)}, nullptr);
	// The fat box spans -0.5 to 1.5 in x: a tight box ending at 1.4 still fits, one ending at 1.6
	// does not.
	EXPECT_FALSE(tree.MoveProxy(id, phAABB{phVec3(0.4f, 0, 0), phVec3(1.4f, 1, 1)}, phVec3(0.4f, 0, 0)));
	EXPECT_TRUE(tree.MoveProxy(id, phAABB{phVec3(0.6f, 0, 0), phVec3(1.6f, 1, 1)}, phVec3(0.6f, 0, 0)));
	// Grown by the margin, then stretched twice the displacement ahead.
	EXPECT_NEAR(tree.GetFatAABB(id).upper.x, 1.6f + 0.5f + 1.2f, 1e-5f);
	// The side facing away from the motion gets the margin only.
	EXPECT_NEAR(tree.GetFatAABB(id).lower.x, 0.6f - 0.5f, 1e-5f);
}

// A leaf's fat box as the tree must keep it: the tight box grown by 0.5, and after a move that
// leaves the old fat box, grown again and stretched twice the displacement ahead.
phAABB Fatten(const phAABB& tight, const phVec3& displacement = phVec3())
{
	phAABB fat = tight;
	fat.Grow(0.5f);
	// Only the side the motion points to is stretched: a displacement of -0.2 in y lowers lower.y
	// by 0.4 and leaves upper.y alone.
	for (int k = 0; k < 3; ++k)
		(displacement[k] < 0.0f ? fat.lower[k] : fat.upper[k]) += 2.0f * displacement[k];
	return fat;
}

TEST(DynamicTreeTest, InvariantsHoldAfterRandomOperations)
{
	std::mt19937 random(1234);
	phDynamicTree tree;
	std::vector<int> live;
	// Indexed by proxy id: the fat box each live leaf should have. Entries of destroyed proxies go
	// stale until the id is used again.
	std::vector<phAABB> boxes(100000);
	// Mixed signs, so that a move stretches lower.y and upper.z, the two sides compared after each
	// MoveProxy.
	const phVec3 displacement(0.1f, -0.2f, 0.3f);
	for (int op = 0; op < 10000; ++op)
	{
		int choice = int(random() % 3);
		// Creating while fewer than 10 are live keeps the modulo by live.size() below from
		// dividing by zero.
		if (choice == 0 || live.size() < 10)
		{
			phAABB box = RandomBox(random, 50.0f, 3.0f);
			int id = tree.CreateProxy(box, nullptr);
			live.push_back(id);
			boxes[id] = Fatten(box);
			ASSERT_EQ(tree.GetFatAABB(id).lower.x, boxes[id].lower.x);
			ASSERT_EQ(tree.GetFatAABB(id).upper.z, boxes[id].upper.z);
		}
		else if (choice == 1)
		{
			size_t index = random() % live.size();
			tree.DestroyProxy(live[index]);
			live[index] = live.back();
			live.pop_back();
		}
		else
		{
			int id = live[random() % live.size()];
			phAABB box = RandomBox(random, 50.0f, 3.0f);
			if (op % 2)
			{
				// A small move that stays inside the fat box.
				box.lower = boxes[id].lower + phVec3(0.55f, 0.55f, 0.55f);
				box.upper = boxes[id].upper - phVec3(0.55f, 0.55f, 0.55f);
				// A fresh fat box can be as narrow as 1.05, and taking 0.55 off both sides would
				// turn it inside out; the clamp makes it a single point, still inside.
				box.upper = phMax(box.lower, box.upper);
			}
			bool leaves = !boxes[id].Contains(box);
			ASSERT_EQ(tree.MoveProxy(id, box, displacement), leaves);
			if (leaves)
				boxes[id] = Fatten(box, displacement);
			ASSERT_EQ(tree.GetFatAABB(id).lower.y, boxes[id].lower.y);
			ASSERT_EQ(tree.GetFatAABB(id).upper.z, boxes[id].upper.z);
		}
		if (op % 500 == 0)
		{
			ASSERT_TRUE(tree.Validate()) << op;
		}
	}
	// The loop last validated at operation 9500; this covers the rest.
	ASSERT_TRUE(tree.Validate());
	// With two children under each inner node there is one inner node fewer than leaves: 10 leaves
	// make 19 nodes.
	EXPECT_EQ(tree.nodeCount, int(2 * live.size() - 1));
	EXPECT_LT(tree.GetHeight(), 40);

	// Queries and rays agree with brute force over the live leaves.
	for (int q = 0; q < 200; ++q)
	{
		phAABB query = RandomBox(random, 50.0f, 20.0f);
		std::set<int> expected, found;
		for (int id : live)
		{
			if (phTestOverlap(boxes[id], query))
				expected.insert(id);
		}
		tree.Query([&](int id) { return found.insert(id), true; }, query);
		EXPECT_EQ(found, expected);

		phRayCastInput ray;
		ray.origin = RandomBox(random, 50.0f, 1.0f).lower;
		ray.direction = phNormalize(RandomBox(random, 1.0f, 1.0f).lower);
		if (q % 4 == 0)
			ray.direction.Set(0, 0, q % 8 == 0 ? 1.0f : -1.0f); // along an axis
		ray.maxFraction = 60.0f;
		// The direction has unit length, so maxFraction is a distance and the ray is 60 long.
		phVec3 end = ray.origin + ray.maxFraction * ray.direction;
		std::set<int> hits;
		tree.RayCast([&](int id) { return hits.insert(id), true; }, ray);
		for (int id : live)
		{
			// Each leaf the slab test hits must be reported; the reverse check below allows 0.001
			// of slack, since rounding may decide a grazing ray differently.
			if (SegmentHitsBox(ray.origin, end, boxes[id]))
			{
				EXPECT_TRUE(hits.count(id)) << "missed " << id;
			}
		}
		for (int id : hits)
		{
			phAABB grown = boxes[id];
			grown.Grow(1e-3f);
			EXPECT_TRUE(SegmentHitsBox(ray.origin, end, grown)) << "false hit " << id;
		}
	}
}

TEST(DynamicTreeTest, RayBesideABoxIsCulled)
{
	phDynamicTree tree;
	tree.CreateProxy(phAABB{phVec3(-0.5f, -0.5f, -0.5f), phVec3(0.5f, 0.5f, 0.5f)}, nullptr);
	// Within the box's extent on every axis but passing by its corner.
	phRayCastInput ray{phVec3(-1.0f, 1.9f, 0), phNormalize(phVec3(1, 1, 0)), 3.0f};
	int calls = 0;
	tree.RayCast([&](int) { return ++calls, true; }, ray);
	EXPECT_EQ(calls, 0);
}

class BroadPhasePairsTest : public ::testing::TestWithParam<int>
{
};

TEST_P(BroadPhasePairsTest, NewPairsEqualBruteForceOverlaps)
{
	std::mt19937 random(GetParam());
	phScene scene(kTimeStep, phVec3(), 0);
	std::vector<phShape*> shapes;
	for (int i = 0; i < 300; ++i)
	{
		// Only the centre of this box is used; the radius is drawn separately, from 0.3 to 0.795.
		phAABB box = RandomBox(random, 20.0f, 1.0f);
		phBody* body = AddBody(scene, e_dynamicBody, box.GetCenter());
		shapes.push_back(AddSphere(body, 0.3f + 0.5f * float(random() % 100) / 100.0f));
	}
	phBroadPhase& broadPhase = scene.contactManager.broadPhase;
	broadPhase.FindNewPairs();

	// Sorted by (A, B), A < B.
	for (int i = 0; i < broadPhase.pairCount; ++i)
	{
		const phProxyPair& p = broadPhase.pairBuffer[i];
		EXPECT_LT(p.proxyIdA, p.proxyIdB);
		if (i > 0)
		{
			const phProxyPair& q = broadPhase.pairBuffer[i - 1];
			// Equal neighbours pass here; the contact count further down checks that a repeated
			// pair still makes one contact.
			EXPECT_TRUE(q.proxyIdA < p.proxyIdA || (q.proxyIdA == p.proxyIdA && q.proxyIdB <= p.proxyIdB));
		}
	}

	// From the shapes themselves: each fat box is the sphere's box grown by 0.5.
	std::set<std::pair<phShape*, phShape*>> expected;
	for (size_t i = 0; i < shapes.size(); ++i)
		for (size_t j = i + 1; j < shapes.size(); ++j)
		{
			phVec3 gap = shapes[i]->body->GetPosition() - shapes[j]->body->GetPosition();
			// Both radii plus a margin of 0.5 for each box: radii 0.3 and 0.5 reach 1.8. The test
			// is per axis because boxes are compared, not spheres, and minmax gives a pair one key
			// whichever shape comes first.
			float reach = shapes[i]->radius + shapes[j]->radius + 1.0f;
			if (std::fabs(gap.x) <= reach && std::fabs(gap.y) <= reach && std::fabs(gap.z) <= reach)
				expected.insert(std::minmax(shapes[i], shapes[j]));
		}
	// Two empty sets would compare equal and prove nothing.
	ASSERT_FALSE(expected.empty());

	// Every distinct pair became exactly one contact.
	std::set<std::pair<phShape*, phShape*>> contacts;
	int count = 0;
	for (phContact* c = scene.contactManager.contactList; c; c = c->next, ++count)
		contacts.insert(std::minmax(c->shapeA, c->shapeB));
	EXPECT_EQ(count, int(contacts.size()));
	EXPECT_EQ(contacts, expected);
	EXPECT_EQ(broadPhase.moveCount, 0);

	// A second search with nothing moved reports nothing new.
	broadPhase.FindNewPairs();
	EXPECT_EQ(broadPhase.pairCount, 0);
}

INSTANTIATE_TEST_SUITE_P(RandomScenes, BroadPhasePairsTest, ::testing::Values(1, 2, 3, 4));

TEST(BroadPhaseTest, ProxyAddedAndRemovedBeforeTheSearchGivesNothing)
{
	phScene scene(kTimeStep, phVec3(), 0);
	phBody* a = AddBody(scene, e_dynamicBody, phVec3());
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(0.5f, 0, 0));
	AddSphere(a, 1.0f);
	phShape* s = AddSphere(b, 1.0f);
	// Left in place, this sphere would overlap the other and give a contact; it goes while its
	// proxy still awaits its first search.
	b->RemoveShape(s);
	scene.contactManager.broadPhase.FindNewPairs();
	EXPECT_EQ(scene.contactManager.contactCount, 0);
}
}
