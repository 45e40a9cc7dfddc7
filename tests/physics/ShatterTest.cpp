/*
 * Checks cutting a convex hull by a plane, then breaking a whole body into pieces with repeated
 * cuts. The first fixture calls phSplitHull directly and tests the pieces for closed topology,
 * convexity and conserved volume, along with what is left on the scene's heap and stack. The
 * second shatters a moving box and gathers the new bodies through a callback into a shared list,
 * which has to be emptied before each test. Both use a scene with a zero gravity vector, so a
 * piece's velocity can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phSplitHull.h"

using namespace PhysicsTest;

namespace
{
// Wraps the hull in a temporary shape of density 1 with an identity transform, so the computed
// mass equals the volume.
float Volume(const phHull* hull)
{
	phShape shape;
	shape.kind = e_hullShape;
	shape.hull = const_cast<phHull*>(hull);
	shape.density = 1.0f;
	shape.transform.SetIdentity();
	return shape.ComputeMass().mass;
}

// Closed half-edge structure with every vertex behind every face.
::testing::AssertionResult IsClosedConvex(const phHull* hull)
{
	if (hull->vertexCount >= 256 || hull->edgeCount >= 256 || hull->faceCount >= 256)
		return ::testing::AssertionFailure() << "too many features";
	for (int i = 0; i < hull->edgeCount; ++i)
	{
		const phHalfEdge& e = hull->edges[i];
		// Twins sit side by side in the array, so flipping the lowest bit finds the partner: edge
		// 6 pairs with 7, and 7 with 6.
		if (e.twin != (i ^ 1) || hull->edges[e.twin].twin != i)
			return ::testing::AssertionFailure() << "twin of " << i;
		if (hull->edges[e.next].face != e.face)
			return ::testing::AssertionFailure() << "next of " << i << " leaves its face";
	}
	for (int f = 0; f < hull->faceCount; ++f)
	{
		int first = hull->faces[f].edge, edge = first, count = 0;
		do
		{
			edge = hull->edges[edge].next;
			// The count bound ends the walk even when a broken next chain never returns to its
			// first edge; the mismatch is then reported below.
			++count;
		} while (edge != first && count <= hull->edgeCount);
		if (count != hull->faces[f].vertexCount)
			return ::testing::AssertionFailure() << "face " << f << " loop";
		for (int v = 0; v < hull->vertexCount; ++v)
			if (hull->planes[f].Distance(hull->vertices[v]) > 1e-3f)
				return ::testing::AssertionFailure() << "vertex " << v << " outside face " << f;
	}
	// Euler: V - E/2 + F = 2 for a closed convex polyhedron.
	if (hull->vertexCount - hull->edgeCount / 2 + hull->faceCount != 2)
		return ::testing::AssertionFailure() << "Euler characteristic";
	return ::testing::AssertionSuccess();
}

class SplitTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};

	// Only the normal is rescaled, so distance is measured along the unit normal. The caller owns
	// both hulls of a successful split.
	phSplitHullOutput Split(const phHull* hull, const phVec3& normal, float distance)
	{
		phSplitHullInput input;
		input.hull = hull;
		input.plane.normal = phNormalize(normal);
		input.plane.distance = distance;
		input.heap = &scene.heap;
		input.stack = &scene.stack;
		phSplitHullOutput output;
		phSplitHull(input, output);
		return output;
	}
};

TEST_F(SplitTest, BoxCutInHalfGivesTwoBoxes)
{
	phHull* box = scene.CreateBoxHull();
	phSplitHullOutput out = Split(box, phVec3(1, 0, 0), 0.0f);
	ASSERT_TRUE(out.ok);
	for (const phHull* piece : {out.front, out.back})
	{
		EXPECT_EQ(piece->vertexCount, 8);
		// Half-edges count twice: 12 box edges give 24, and 8 - 24/2 + 6 = 2 satisfies Euler.
		EXPECT_EQ(piece->edgeCount, 24);
		EXPECT_EQ(piece->faceCount, 6);
		EXPECT_TRUE(IsClosedConvex(piece));
		EXPECT_NEAR(Volume(piece), 0.5f, 1e-5f);
	}
	// Front is the side the normal points to, here positive x.
	EXPECT_NEAR(out.front->centroid.x, 0.25f, 1e-6f);
	EXPECT_NEAR(out.back->centroid.x, -0.25f, 1e-6f);
	EXPECT_EQ(scene.stack.GetEntryCount(), 0);
}

TEST_F(SplitTest, PlanesThroughAFaceOrOutsideFailAndKeepNothing)
{
	phHull* box = scene.CreateBoxHull();
	// Read after the box is made, so any difference later comes from the failed splits alone.
	int64_t freeBytes = scene.heap.GetFreeBytes();
	// This plane lies exactly in the top face; the next two miss the box altogether.
	EXPECT_FALSE(Split(box, phVec3(0, 1, 0), 0.5f).ok);
	EXPECT_FALSE(Split(box, phVec3(0, 1, 0), 3.0f).ok);
	EXPECT_FALSE(Split(box, phVec3(1, 1, 0), -2.0f).ok);
	EXPECT_EQ(scene.heap.GetFreeBytes(), freeBytes);
	EXPECT_EQ(scene.stack.GetEntryCount(), 0);
}

TEST_F(SplitTest, RandomPlanesThroughRandomHullsGiveClosedPiecesOfTheSameVolume)
{
	std::mt19937 random(21);
	std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.5f, 3.0f);
	int splits = 0;
	for (int i = 0; i < 1000; ++i)
	{
		// A box, or a piece of an earlier cut, as the random hull.
		phHull* hull = MakeBoxHull(scene, phVec3(size(random), size(random), size(random)));
		phSplitHullOutput first = Split(hull, phVec3(unit(random), unit(random), unit(random)), 0.3f * unit(random));
		phHull* subject = hull;
		// Odd rounds go on with the front piece of the first cut, even rounds with the uncut box.
		// Pieces not carried on are freed here.
		if (first.ok && (i % 2))
		{
			subject = first.front;
			scene.heap.Free(first.back);
		}
		else if (first.ok)
		{
			scene.heap.Free(first.front);
			scene.heap.Free(first.back);
		}
		float volume = Volume(subject);
		phVec3 through = 0.5f * phVec3(unit(random), unit(random), unit(random));
		phVec3 normal = phNormalize(phVec3(unit(random), unit(random), unit(random)));
		// The dot product makes the plane pass through the chosen point. That point can fall
		// outside a small hull, so a failed split is acceptable here.
		phSplitHullOutput out = Split(subject, normal, phDot(normal, through));
		if (out.ok)
		{
			++splits;
			ASSERT_TRUE(IsClosedConvex(out.front)) << i;
			ASSERT_TRUE(IsClosedConvex(out.back)) << i;
			EXPECT_NEAR(Volume(out.front) + Volume(out.back), volume, 1e-3f * volume) << i;
			EXPECT_GT(out.front->centroid.x * normal.x + out.front->centroid.y * normal.y +
			              out.front->centroid.z * normal.z,
			          phDot(normal, through));
			scene.heap.Free(out.front);
			scene.heap.Free(out.back);
		}
		// When the subject is the box itself, freeing both would release the same hull twice.
		if (subject != hull)
			scene.heap.Free(subject);
		scene.heap.Free(hull);
	}
	// Keeps the test from passing with hardly any successful cuts, since the checks above are
	// skipped on failure.
	EXPECT_GT(splits, 500);
	EXPECT_EQ(scene.heap.freeCount, 1);
}

// At namespace scope because the plain callback function has no object to store its pieces in.
std::vector<phBody*> gPieces;
void CollectPiece(phBody* body) { gPieces.push_back(body); }

class ShatterTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(), 0};
	phBody* body = nullptr;
	float mass = 0.0f;

	void SetUp() override
	{
		gPieces.clear();
		// A fixed seed makes any std::rand draws repeat from run to run.
		std::srand(5);
		body = AddBody(scene, e_dynamicBody, phVec3(1, 2, 3), phVec3(0, 1, 0), 0.3f);
		AddBox(body, MakeBoxHull(scene, phVec3(2, 2, 2)), 0.4f, 0.1f, 3.0f);
		body->linearVelocity.Set(1, 2, 3);
		// Saved now because a successful shatter removes this body from the scene.
		mass = body->mass;
	}
};

TEST_F(ShatterTest, PiecesConserveMassAndReplaceTheBody)
{
	body->Shatter(phVec3(1, 2, 3), 0.2f, 3, CollectPiece);
	ASSERT_GE(gPieces.size(), 2u);
	// Each of the 3 rounds can at most double the pieces: 2 * 2 * 2 = 8.
	EXPECT_LE(gPieces.size(), 8u);
	EXPECT_EQ(scene.bodyCount, int(gPieces.size()));
	float total = 0.0f;
	for (phBody* piece : gPieces)
	{
		total += piece->mass;
		EXPECT_EQ(piece->linearVelocity, phVec3(1, 2, 3));
		EXPECT_TRUE(piece->IsDynamic());
		ASSERT_NE(piece->hulls, nullptr);
		EXPECT_EQ(piece->hulls->friction, 0.4f);
		EXPECT_TRUE(IsClosedConvex(piece->hulls->hull));
	}
	EXPECT_NEAR(total, mass, 1e-3f * mass);
	// The newest piece heads the body list.
	EXPECT_EQ(scene.bodyList, gPieces.back());
}

TEST_F(ShatterTest, PieceHullsGoWithTheirBodies)
{
	int64_t before = scene.heap.GetFreeBytes();
	body->Shatter(phVec3(1, 2, 3), 0.0f, 2, CollectPiece);
	ASSERT_FALSE(gPieces.empty());
	for (phBody* piece : gPieces)
		scene.RemoveBody(piece);
	// The shattered body's own record and shape went back as well; only its hull stays with its creator.
	EXPECT_GT(scene.heap.GetFreeBytes(), before);
	EXPECT_EQ(scene.bodyCount, 0);
}

TEST_F(ShatterTest, MissingFirstPlaneOrNoHullChangesNothing)
{
	// The point is far from the body, so the first plane misses it and the original must remain.
	body->Shatter(phVec3(100, 100, 100), 0.0f, 3, CollectPiece);
	EXPECT_TRUE(gPieces.empty());
	EXPECT_EQ(scene.bodyCount, 1);
	EXPECT_EQ(scene.bodyList, body);

	phBody* ball = AddBody(scene, e_dynamicBody, phVec3());
	// A sphere alone gives the body no hull to cut.
	AddSphere(ball, 1.0f);
	ball->Shatter(phVec3(), 0.1f, 2, CollectPiece);
	EXPECT_TRUE(gPieces.empty());
	EXPECT_EQ(scene.bodyCount, 2);
}

TEST_F(ShatterTest, HugeCountsAreClamped)
{
	body->Shatter(phVec3(1, 2, 3), 0.5f, 1000, CollectPiece);
	// 1024 is 2 to the 10th, the most that ten rounds of halving can give, however large the
	// requested count.
	EXPECT_LE(gPieces.size(), 1024u);
	EXPECT_GE(gPieces.size(), 2u);
	EXPECT_EQ(scene.stack.GetEntryCount(), 0);
}
}
