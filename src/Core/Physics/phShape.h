#pragma once

#include "phAABB.h"
#include "phMat3.h"
#include "phTransform.h"

class phBody;
struct phHull;
struct phMeshData;

// Mass, centre and inertia about the body origin that one shape adds to its body.
struct phMassData
{
	float mass = 0.0f;
	phVec3 center;  // body frame
	phMat3 inertia; // about the body origin, body axes (kg m^2)
};

// One collision shape fixed to a body. Every kind shares this record: a sphere uses the
// transform's position as its centre, a capsule its two end points, a hull or mesh its data.
struct phShape
{
	phTransform transform;         // shape frame in the body frame
	phShape* next = nullptr;       // next shape of the same kind on the body
	phBody* body = nullptr;
	int kind = 0;                  // phShapeKind
	float friction = 0.0f;
	float restitution = 0.0f;
	float density = 0.0f;
	float radius = 0.0f;
	int proxyId = -1;
	void* userData = nullptr;
	bool sensor = false;
	phVec3 pointA;                 // capsule ends, body frame
	phVec3 pointB;
	phHull* hull = nullptr;        // not owned
	phMeshData* mesh = nullptr;    // not owned
	// The hull was made by the engine (a shatter piece) and goes with the shape.
	bool ownsHull = false;
	// Box at the body's current transform, grown by the radius; refreshed whenever proxies are.
	phAABB aabb;

	// ComputeAABB with the skin radius of hulls and meshes added.
	phAABB ComputeContactAABB(const phTransform& bodyTransform) const
	{
		phAABB box = ComputeAABB(bodyTransform);
		if (kind == 2 || kind == 3)
			box.Grow(radius);
		return box;
	}

	// Box of the shape placed by the body transform (hull and mesh boxes without the radius).
	phAABB ComputeAABB(const phTransform& bodyTransform) const;
	// Mass data for the shape's density (meshes add none).
	phMassData ComputeMass() const;
};
