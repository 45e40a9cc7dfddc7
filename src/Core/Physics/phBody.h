#pragma once

#include "phBodyDef.h"
#include "phMat3.h"
#include "phQuat.h"
#include "phShapeDef.h"
#include "phSweep.h"
#include "phTransform.h"

class phScene;
struct phShape;
struct phContactEdge;

// A rigid body of the scene: motion state, mass data, settings and four shape lists.
class phBody
{
public:
	enum Flags : unsigned
	{
		e_awakeFlag = 0x1,
		e_allowSleepFlag = 0x4,
		e_islandFlag = 0x10,
		e_staticFlag = 0x20,
		e_dynamicFlag = 0x40,
		e_kinematicFlag = 0x80,
		e_lockAxisXFlag = 0x100,
		e_lockAxisYFlag = 0x200,
		e_lockAxisZFlag = 0x400,
		// Asleep, with the proxies already moved to its resting pose.
		e_proxiesAtRestFlag = 0x800,
	};

	phBody(const phBodyDef& def, phScene* scene);

	// Adds a shape from the scene heap; null for an unknown kind, a missing hull or mesh, or a full heap.
	phShape* AddShape(const phShapeDef& def);
	// Removes the shape with its contacts and proxy and recomputes the mass.
	void RemoveShape(phShape* shape);
	// Removes every shape, its proxy and the body's contacts; the mass data stay as they were.
	void RemoveAllShapes();

	// Places the body (angle in radians about axis, used as given) and moves its proxies there.
	void SetTransform(const phVec3& position, const phVec3& axis, float angle);
	// Recomputes mass, centre of mass and inertia from the shapes.
	void ResetMassData();
	void SynchronizeProxies();
	void SynchronizeTransform();
	// The pose at the sweep's start (c0, a0).
	phTransform GetStartTransform() const;
	// Moves the sweep start to fraction alpha of the step (continuous collision).
	void Advance(float alpha);

	void PutToSleep();
	void WakeUp();

	// Cuts the first hull shape by count random planes near point (world; each plane's offset
	// uniform in [-spread, spread] per axis), makes one body per piece, calls onPiece (may be
	// null) with each and removes this body. count is clamped to 1..10; without a hull shape, or
	// when the first plane misses the hull, nothing happens.
	void Shatter(const phVec3& point, float spread, int count, void (*onPiece)(phBody*));

	bool IsAwake() const { return (flags & e_awakeFlag) != 0; }
	bool IsStatic() const { return (flags & e_staticFlag) != 0; }
	bool IsDynamic() const { return (flags & e_dynamicFlag) != 0; }
	bool IsKinematic() const { return (flags & e_kinematicFlag) != 0; }
	phBodyType GetType() const
	{
		return IsDynamic() ? e_dynamicBody : (IsKinematic() ? e_kinematicBody : e_staticBody);
	}
	// World position of the body origin.
	const phVec3& GetPosition() const { return transform.position; }
	const phVec3& GetWorldCenter() const { return sweep.c; }
	void ApplyForce(const phVec3& inForce) { force += inForce; }
	void ApplyTorque(const phVec3& inTorque) { torque += inTorque; }

	// First: the step's walks over every body read the flags and clear the forces, one cache line.
	// The force and the torque stay adjacent: the scan reads both with two loads.
	unsigned flags = 0;
	phVec3 force;
	phVec3 torque;
	// Place in the scene's body array.
	int sceneIndex = -1;
	// Place in the scene's array of dynamic and kinematic bodies; -1 for a static body.
	int moverIndex = -1;
	// A static body in the scene's list of static bodies that may be awake.
	bool listedStatic = false;
	phMat3 invI;       // inverse inertia about the centre of mass, body frame
	phMat3 invIWorld;  // the same in world axes, refreshed by every island solve
	float mass = 0.0f; // kg
	float invMass = 1.0f;
	phSweep sweep;
	phVec3 linearVelocity;
	phVec3 angularVelocity;
	phTransform transform;
	float sleepTime = 0.0f;
	// Pose at the start of the current still spell (while sleepTime > 0): sleep is judged by how far
	// the body drifts from it, so a stack's sway and jitter around a resting pose does not keep it awake.
	phVec3 sleepCenter;
	phQuat sleepRotation;
	float gravityScale = 1.0f;
	int layers = 1;
	phShape* spheres = nullptr;
	phShape* capsules = nullptr;
	phShape* hulls = nullptr;
	phShape* meshes = nullptr;
	void* userData = nullptr;
	phScene* scene = nullptr;
	phBody* next = nullptr;
	phBody* prev = nullptr;
	int islandIndex = 0;
	phContactEdge* contactList = nullptr;
	// The touching ones of contactList, in its order: island building walks only these.
	phContactEdge* touchingList = nullptr;

private:
	phShape** GetList(int kind);
	void DestroyShapeList(phShape*& head);
};
