/*
 * Evaluates one contact and tracks its change of touching state. Update saves the old manifold,
 * has Evaluate rebuild it, restores impulses to points whose ids match, and reports a begin or end
 * if a listener was passed. Evaluate chooses between a sensor distance test, the sphere-triangle
 * routine and the stored routine, wrapping a mesh triangle as a temporary hull where needed.
 */
#include "phContact.h"

#include "phBody.h"
#include "phContactListener.h"
#include "phDistance.h"
#include "phHull.h"
#include "phMeshData.h"
#include "phShape.h"

namespace
{
// The triangle as a two-faced hull shape: a copy of the mesh shape pointing into the triangle.
void MakeTriangleShape(const phShape* meshShape, int triangle, phShape& outShape, phHull& outHull)
{
	const phMeshTriangle& t = meshShape->mesh->triangles[triangle];
	outHull = *GetTriangleHull();
	// The hull borrows the mesh's own vertices and planes; the casts only fit the field types, so
	// nothing may write through them.
	outHull.vertices = const_cast<phVec3*>(t.vertices);
	outHull.planes = const_cast<phHalfSpace*>(&t.front);
	outHull.centroid = (1.0f / 3.0f) * (t.vertices[0] + t.vertices[1] + t.vertices[2]);
	outShape = *meshShape;
	outShape.kind = e_hullShape;
	// outShape points at outHull, so the hull must live as long as the shape is used.
	outShape.hull = &outHull;
	outShape.mesh = nullptr;
}
}

void phContact::Evaluate(float margin)
{
	reusable = false;
	manifold.pointCount = 0;
	bool touching = false;

	phShape triangleShape;
	phHull triangleHull;
	const phShape* b = shapeB;
	if (triangle >= 0 && shapeA->kind != e_sphereShape)
	{
		MakeTriangleShape(shapeB, triangle, triangleShape, triangleHull);
		b = &triangleShape;
	}

	if (shapeA->sensor || shapeB->sensor)
	{
		phDistanceInput input;
		input.proxyA.Set(shapeA, 0);
		input.proxyB.Set(shapeB, triangle >= 0 ? triangle : 0);
		input.transformA = phGetProxyTransform(shapeA, bodyA->transform);
		input.transformB = phGetProxyTransform(shapeB, bodyB->transform);
		input.useRadii = true;
		phDistanceOutput output;
		phDistance(input, output);
		// Sensors get a touching state but no manifold points, hence no impulses.
		touching = output.distance == 0.0f;
	}
	else if (triangle >= 0 && shapeA->kind == e_sphereShape)
	{
		phCollideSphereTriangle(manifold, shapeA, shapeB, shapeB->mesh->triangles[triangle]);
		touching = manifold.pointCount > 0;
	}
	else if (routine)
	{
		// Only the hull routine takes a margin; hulls against mesh triangles get it too.
		if (margin > 0.0f && routine == phCollideHulls)
			phCollideHullsWithin(manifold, shapeA, b, margin);
		else
			routine(manifold, shapeA, b);
		touching = manifold.pointCount > 0;
	}

	bool wasTouching = IsTouching();
	// The old touching bit moves to was-touching and the other flags are kept: 0x5 becomes 0x6
	// when an island-flagged contact separates.
	flags = (flags & ~(e_touchingFlag | e_wasTouchingFlag)) | (wasTouching ? e_wasTouchingFlag : 0u) |
	        (touching ? e_touchingFlag : 0u);
}

void phContact::Update(phContactListener* listener, float margin)
{
	// Copied first, because Evaluate resets the point count and overwrites the points.
	phManifold old = manifold;
	Evaluate(margin);

	for (int i = 0; i < manifold.pointCount; ++i)
	{
		phManifoldPoint& mp = manifold.points[i];
		// A point with no match in the old manifold starts from zero impulse.
		mp.normalImpulse = 0.0f;
		mp.tangentImpulse[0] = 0.0f;
		mp.tangentImpulse[1] = 0.0f;
		for (int j = 0; j < old.pointCount; ++j)
		{
			if (old.points[j].id == mp.id)
			{
				mp.normalImpulse = old.points[j].normalImpulse;
				mp.tangentImpulse[0] = old.points[j].tangentImpulse[0];
				mp.tangentImpulse[1] = old.points[j].tangentImpulse[1];
				break;
			}
		}
	}

	// The contact manager passes null from its jobs and calls the listener later from the flags.
	if (listener)
	{
		bool touching = IsTouching();
		bool wasTouching = (flags & e_wasTouchingFlag) != 0;
		if (touching && !wasTouching)
			listener->BeginContact(this);
		else if (!touching && wasTouching)
			listener->EndContact(this);
	}
}
