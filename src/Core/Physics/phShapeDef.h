#pragma once

#include "phTransform.h"

struct phHull;
struct phMeshData;

// Shape kinds; a pair is ordered so that shape A has the lower kind.
enum phShapeKind : int
{
	e_sphereShape = 0,
	e_capsuleShape = 1,
	e_hullShape = 2,
	e_meshShape = 3,
	e_shapeKindCount = 4,
	e_noShape = 5,
};

// Plain description of a shape, filled by its user and handed to phBody::AddShape.
struct phShapeDef
{
	phTransform transform;      // shape frame in the body frame (hulls and meshes)
	phVec3 pointA;              // capsule end points, body frame
	phVec3 pointB;
	phVec3 center;              // sphere centre, body frame
	phHull* hull = nullptr;     // not owned
	phMeshData* mesh = nullptr; // not owned
	float radius = 0.0f;        // sphere and capsule radius; skin radius of hulls and meshes (m)
	int kind = e_noShape;
	float friction = 0.4f;
	float restitution = 0.2f;
	float density = 1.0f;       // kg/m^3; 0 adds no mass
	void* userData = nullptr;
	bool sensor = false;

	void SetFriction(float value) { friction = value; }
	void SetRestitution(float value) { restitution = value; }
	void SetDensity(float value) { density = value; }
	void SetSensor(bool value) { sensor = value; }
	void SetSphere(float inRadius, const phVec3& inCenter)
	{
		kind = e_sphereShape;
		radius = inRadius;
		center = inCenter;
	}
	void SetCapsule(float inRadius, const phVec3& inPointA, const phVec3& inPointB)
	{
		kind = e_capsuleShape;
		radius = inRadius;
		pointA = inPointA;
		pointB = inPointB;
	}
	void SetHull(const phTransform& inTransform, phHull* inHull)
	{
		kind = e_hullShape;
		transform = inTransform;
		hull = inHull;
	}
	void SetMesh(const phTransform& inTransform, const phMeshData* inMesh)
	{
		kind = e_meshShape;
		transform = inTransform;
		// Shapes never write their mesh; the pointer is kept for the owner.
		mesh = const_cast<phMeshData*>(inMesh);
	}
};
