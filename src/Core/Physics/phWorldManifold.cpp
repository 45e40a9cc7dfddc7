/*
 * Converts a manifold kept in the shapes' local frames into a world normal, contact points and
 * separations. The manifold's type decides whose frame localPoint belongs to; the entries in
 * points belong to the other shape. Each result point lies midway between the two surfaces after
 * the radii are applied, and a negative separation means they overlap.
 */
#include "phWorldManifold.h"

void phWorldManifold::Initialize(const phManifold& manifold, const phTransform& xfA, float radiusA,
                                 const phTransform& xfB, float radiusB)
{
	switch (manifold.type)
	{
	case e_spheres:
	{
		phVec3 pA = phMul(xfA, manifold.localPoint);
		phVec3 pB = phMul(xfB, manifold.points[0].localPoint);
		// Fallback direction for centres that nearly coincide, where their difference gives no
		// usable normal. With equal centres the separation becomes -(radiusA + radiusB).
		normal.Set(0.0f, 1.0f, 0.0f);
		if (phDistanceSquared(pA, pB) > 1.4210855e-14f)
			normal = phNormalize(pB - pA);
		phVec3 cA = pA + radiusA * normal;
		phVec3 cB = pB - radiusB * normal;
		points[0] = 0.5f * (cA + cB);
		separations[0] = phDot(cB - cA, normal);
		break;
	}
	case e_faceA:
	{
		// Without points the normal is still written; the points are left alone.
		normal = xfA.rotation * manifold.localNormal;
		phVec3 q = phMul(xfA, manifold.localPoint);
		for (int i = 0; i < manifold.pointCount; ++i)
		{
			phVec3 c = phMul(xfB, manifold.points[i].localPoint);
			// Puts cA on A's face, pushed out by radiusA, straight below or above c. With c 0.3
			// above the plane, radiusA 0.1 and radiusB 0.25, cA is at height 0.1, cB at 0.05 and
			// the separation is -0.05.
			phVec3 cA = c + (radiusA - phDot(c - q, normal)) * normal;
			phVec3 cB = c - radiusB * normal;
			points[i] = 0.5f * (cA + cB);
			separations[i] = phDot(cB - cA, normal);
		}
		break;
	}
	case e_faceB:
	{
		// Without points the normal is still written; the points are left alone.
		normal = xfB.rotation * manifold.localNormal;
		phVec3 q = phMul(xfB, manifold.localPoint);
		for (int i = 0; i < manifold.pointCount; ++i)
		{
			phVec3 c = phMul(xfA, manifold.points[i].localPoint);
			phVec3 cB = c + (radiusB - phDot(c - q, normal)) * normal;
			phVec3 cA = c - radiusA * normal;
			points[i] = 0.5f * (cA + cB);
			separations[i] = phDot(cA - cB, normal);
		}
		// Must follow the loop, which measures along B's outward normal; the stored normal has to
		// run from A to B.
		normal = -normal;
		break;
	}
	case e_edgeA:
	{
		normal = xfA.rotation * manifold.localNormal;
		phVec3 pA = phMul(xfA, manifold.localPoint) + radiusA * normal;
		phVec3 pB = phMul(xfB, manifold.points[0].localPoint) - radiusB * normal;
		points[0] = 0.5f * (pA + pB);
		separations[0] = phDot(pB - pA, normal);
		break;
	}
	case e_edgeB:
	{
		// Not negated afterwards as in the e_faceB case, so this localNormal must already point
		// from A towards B.
		normal = xfB.rotation * manifold.localNormal;
		phVec3 pB = phMul(xfB, manifold.localPoint) - radiusB * normal;
		phVec3 pA = phMul(xfA, manifold.points[0].localPoint) + radiusA * normal;
		points[0] = 0.5f * (pA + pB);
		separations[0] = phDot(pB - pA, normal);
		break;
	}
	default:
		break;
	}
}
