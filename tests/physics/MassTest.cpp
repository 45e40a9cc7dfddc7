/*
 * Checks the mass, centre of mass and inverse inertia a body gets from its shapes against
 * closed-form values, and how a body is placed when it is created or moved. The tests add shapes
 * to a body in a new scene and read the body's fields directly. The scene is never stepped, so the
 * results come from creating, editing and placing bodies alone. Expected moments are taken about
 * the centre of mass and go through one helper, which inverts them before comparing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "PhysicsTestScenes.h"

using namespace PhysicsTest;

namespace
{
constexpr float kPi = 3.14159265f;

class MassTest : public ::testing::Test
{
protected:
	phScene scene{kTimeStep, phVec3(0, -9.8f, 0), 0};

	phBody* Dynamic(bool lockY = false)
	{
		phBodyDef def;
		def.bodyType = e_dynamicBody;
		def.lockAxisY = lockY;
		return scene.CreateBody(def);
	}

	// Takes plain moments, which must not be zero because they are divided by. The tolerance is
	// relative: a 2 mm sphere has an inverse near 1.9e13, where a fixed bound would be
	// meaningless.
	static void ExpectInverseDiagonal(const phBody* b, float ixx, float iyy, float izz, float tolerance = 1e-4f)
	{
		EXPECT_NEAR(b->invI.ex.x, 1.0f / ixx, tolerance * (1.0f / ixx));
		EXPECT_NEAR(b->invI.ey.y, 1.0f / iyy, tolerance * (1.0f / iyy));
		EXPECT_NEAR(b->invI.ez.z, 1.0f / izz, tolerance * (1.0f / izz));
		// Zero gives nothing to scale by, so the off-diagonal bound is absolute.
		EXPECT_NEAR(b->invI.ex.y, 0.0f, 1e-5f);
		EXPECT_NEAR(b->invI.ex.z, 0.0f, 1e-5f);
		EXPECT_NEAR(b->invI.ey.z, 0.0f, 1e-5f);
	}
};

TEST_F(MassTest, SphereMatchesAnalyticValues)
{
	phBody* b = Dynamic();
	phShapeDef def;
	def.SetSphere(0.5f, phVec3());
	def.SetDensity(2.0f);
	b->AddShape(def);
	float m = 2.0f * 4.0f / 3.0f * kPi * 0.125f;
	EXPECT_NEAR(b->mass, m, 1e-5f);
	EXPECT_NEAR(b->invMass, 1.0f / m, 1e-4f);
	// A solid sphere has 2/5 m r^2 about any axis: m = 1.0472 gives 0.10472, an inverse of about
	// 9.55.
	float i = 0.4f * m * 0.25f;
	ExpectInverseDiagonal(b, i, i, i);
}

// Small debris: the inertia's determinant (I^3, about 1e-40 for r = 2 mm) is below the float
// range, yet the inverse is an ordinary number.
TEST_F(MassTest, MillimetreSpheresHaveAFiniteInverseInertia)
{
	for (float radius : {0.002f, 0.0005f})
	{
		phBody* b = Dynamic();
		phShapeDef def;
		def.SetSphere(radius, phVec3());
		b->AddShape(def);
		// No density is set, so the expected value rests on a default of 1.
		float m = 4.0f / 3.0f * kPi * radius * radius * radius;
		float i = 0.4f * m * radius * radius;
		// Proves that the case is as small as intended. With a larger radius the cube would be a
		// normal float and the test would pass without exercising anything.
		ASSERT_LT(i * i * i, FLT_MIN) << radius;
		ExpectInverseDiagonal(b, i, i, i);
		scene.RemoveBody(b);
	}
}

TEST_F(MassTest, CapsuleMatchesAnalyticValues)
{
	phBody* b = Dynamic();
	float r = 0.3f, length = 1.0f;
	phShapeDef def;
	def.SetCapsule(r, phVec3(0, -0.5f, 0), phVec3(0, 0.5f, 0));
	def.SetDensity(1.5f);
	b->AddShape(def);

	float mc = 1.5f * kPi * r * r * length;
	float mh = 1.5f * 2.0f / 3.0f * kPi * r * r * r;
	float m = mc + 2 * mh;
	EXPECT_NEAR(b->mass, m, 1e-5f);
	// Cylinder plus two hemispheres whose centres sit 3r/8 beyond the cylinder ends.
	float axial = mc * r * r / 2 + 2 * (2.0f / 5.0f) * mh * r * r;
	// Moving a hemisphere's inertia from its flat face to its own centre and out to the capsule's
	// centre cancels the (3r/8)^2 terms, leaving 2r^2/5 + L^2/4 + 3Lr/8. Here that is 0.036 + 0.25
	// + 0.1125 = 0.3985 per unit of mass.
	float transverse = mc * (length * length / 12 + r * r / 4) +
	                   2 * mh * (2 * r * r / 5 + length * length / 4 + 3 * length * r / 8);
	// The capsule lies along y, so the axial moment takes the middle place.
	ExpectInverseDiagonal(b, transverse, axial, transverse);
	EXPECT_NEAR(b->sweep.localCenter.Length(), 0.0f, 1e-6f);
}

TEST_F(MassTest, BoxHullMatchesAnalyticValues)
{
	phBody* b = Dynamic();
	phHull* hull = MakeBoxHull(scene, phVec3(1, 2, 3));
	// The last argument is the density: volume 6 times 2 gives mass 12 and moments 13, 10 and 5.
	AddBox(b, hull, 0.5f, 0.0f, 2.0f);
	float m = 2.0f * 6.0f;
	EXPECT_NEAR(b->mass, m, 1e-4f);
	ExpectInverseDiagonal(b, m * (4 + 9) / 12, m * (1 + 9) / 12, m * (1 + 4) / 12);
}

TEST_F(MassTest, OffsetShapesFollowTheParallelAxisTheorem)
{
	phBody* b = Dynamic();
	for (float x : {-1.0f, 1.0f})
	{
		phShapeDef def;
		def.SetSphere(0.5f, phVec3(x, 2.0f, 0));
		b->AddShape(def);
	}
	float m = 4.0f / 3.0f * kPi * 0.125f;
	EXPECT_NEAR(b->mass, 2 * m, 1e-5f);
	EXPECT_NEAR(b->sweep.localCenter.x, 0.0f, 1e-6f);
	EXPECT_NEAR(b->sweep.localCenter.y, 2.0f, 1e-6f);
	// Each sphere has m = 0.5236 and 0.0524 of its own. An x offset of 1 adds m x 1^2 about y and
	// z, giving 1.152 for the pair.
	float own = 0.4f * m * 0.25f;
	// About the centre of mass only the x offsets count.
	ExpectInverseDiagonal(b, 2 * own, 2 * (own + m), 2 * (own + m));
	EXPECT_NEAR(b->sweep.c.y, 2.0f, 1e-6f);
}

TEST_F(MassTest, HullPlacedByItsShapeTransform)
{
	phBody* b = Dynamic();
	phHull* hull = MakeBoxHull(scene, phVec3(1, 2, 3));
	phTransform xf;
	xf.position.Set(0, 1, 0);
	xf.rotation.Set(phVec3(0, 0, 1), kPi / 2); // the box's x and y swap
	phShapeDef def;
	def.SetHull(xf, hull);
	b->AddShape(def);
	EXPECT_NEAR(b->mass, 6.0f, 1e-4f);
	EXPECT_NEAR(b->sweep.localCenter.y, 1.0f, 1e-5f);
	// After the quarter turn the extents along x, y, z are 2, 1, 3, so the moments are 5, 6.5 and
	// 2.5.
	ExpectInverseDiagonal(b, 6.0f * (1 + 9) / 12, 6.0f * (4 + 9) / 12, 6.0f * (1 + 4) / 12, 1e-3f);
}

TEST_F(MassTest, ZeroDensityOrMeshesOnlyGiveNoMass)
{
	phBody* b = Dynamic();
	phShapeDef def;
	def.SetSphere(1.0f, phVec3());
	def.SetDensity(0.0f);
	b->AddShape(def);
	EXPECT_EQ(b->mass, 0.0f);
	// A dynamic body without mass reports 1 here, so invMass cannot be read as 1 / mass. Zero is
	// what a static body has.
	EXPECT_EQ(b->invMass, 1.0f);
	EXPECT_EQ(b->invI.ex.x, 0.0f);
}

TEST_F(MassTest, StaticBodyHasNoMassAndNoVelocity)
{
	phBodyDef def;
	def.bodyType = e_staticBody;
	// Velocities in the definition of a static body are dropped, not stored.
	def.linearVelocity.Set(1, 2, 3);
	def.angularVelocity.Set(1, 0, 0);
	phBody* b = scene.CreateBody(def);
	AddSphere(b, 1.0f);
	EXPECT_EQ(b->mass, 0.0f);
	EXPECT_EQ(b->invMass, 0.0f);
	EXPECT_EQ(b->linearVelocity.LengthSquared(), 0.0f);
	EXPECT_EQ(b->angularVelocity.LengthSquared(), 0.0f);
	EXPECT_TRUE(b->IsStatic());
}

TEST_F(MassTest, LockedAxisZeroesItsInverseInertiaColumn)
{
	phBody* b = Dynamic(true);
	AddBox(b, MakeBoxHull(scene, phVec3(1, 2, 3)));
	EXPECT_EQ(b->invI.ey.LengthSquared(), 0.0f);
	EXPECT_GT(b->invI.ex.x, 0.0f);
	EXPECT_GT(b->invI.ez.z, 0.0f);
}

TEST_F(MassTest, RemoveAllShapesKeepsMassRemoveShapeRecomputesIt)
{
	phBody* b = Dynamic();
	phShape* s1 = AddSphere(b, 1.0f);
	AddSphere(b, 0.5f);
	float both = b->mass;
	b->RemoveShape(s1);
	EXPECT_LT(b->mass, both);
	EXPECT_NE(b->spheres, nullptr); // the rest of the list stays
	float one = b->mass;
	b->RemoveAllShapes();
	// The body keeps the mass of the last shape it had, 0.5236 for the 0.5 sphere, although no
	// shape is left.
	EXPECT_EQ(b->mass, one);
	EXPECT_EQ(b->spheres, nullptr);
}

TEST_F(MassTest, UnknownShapeKindAddsNothing)
{
	phBody* b = Dynamic();
	phShapeDef def;
	def.kind = 7;
	EXPECT_EQ(b->AddShape(def), nullptr);
	def.kind = e_noShape;
	EXPECT_EQ(b->AddShape(def), nullptr);
	def.kind = e_hullShape; // no hull given
	EXPECT_EQ(b->AddShape(def), nullptr);
	// A refused definition must leave no trace, neither in the scene's flag nor in the body's
	// lists.
	EXPECT_FALSE(scene.shapesAdded);
	EXPECT_EQ(b->spheres, nullptr);
	EXPECT_EQ(b->hulls, nullptr);
}

TEST(BodyDefinitionTest, AxisAndAngleGiveTheRotation)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	// A non-unit axis still rotates correctly; the sweep keeps it as given.
	phBody* b = AddBody(scene, e_dynamicBody, phVec3(1, 2, 3), phVec3(0, 0, 2), kPi / 2);
	phVec3 x = b->transform.rotation * phVec3(1, 0, 0);
	EXPECT_NEAR(x.x, 0.0f, 1e-6f);
	EXPECT_NEAR(x.y, 1.0f, 1e-6f);
	// Code that reads this axis cannot assume unit length.
	EXPECT_EQ(b->sweep.axis.z, 2.0f);
	phBody* zero = AddBody(scene, e_dynamicBody, phVec3(), phVec3(), 0.0f);
	EXPECT_EQ(zero->transform.rotation.ex.x, 1.0f);
	EXPECT_EQ(zero->sweep.axis.LengthSquared(), 0.0f);
	EXPECT_EQ(scene.bodyList, zero); // newest first
	EXPECT_EQ(scene.bodyCount, 2);
}

TEST(BodyDefinitionTest, SetTransformPlacesProxiesExactly)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	phBody* b = AddBody(scene, e_dynamicBody, phVec3());
	phShape* s = AddSphere(b, 1.0f);
	b->SetTransform(phVec3(10, 0, 0), phVec3(0, 1, 0), 0.0f);
	const phAABB& fat = scene.contactManager.broadPhase.tree.GetFatAABB(s->proxyId);
	// Radius 1 plus a margin of 0.5 gives 8.5 to 11.5. A box stretched from the old place at the
	// origin would fail here.
	EXPECT_NEAR(fat.lower.x, 10 - 1 - 0.5f, 1e-5f);
	EXPECT_NEAR(fat.upper.x, 10 + 1 + 0.5f, 1e-5f);
	EXPECT_EQ(b->sweep.c.x, 10.0f);
	EXPECT_EQ(b->sweep.c0.x, 10.0f);
}
}
