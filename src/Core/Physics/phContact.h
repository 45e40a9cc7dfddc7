#pragma once

#include <cstdint>

#include "phCollision.h"
#include "phManifold.h"
#include "phTransform.h"

class phBody;
class phContactListener;
struct phShape;
struct phContact;
struct phMeshContact;

// A contact's link in one body's contact list.
struct phContactEdge
{
	phBody* other = nullptr;
	phContact* contact = nullptr;
	phContactEdge* next = nullptr;
	phContactEdge* prev = nullptr;
	// The body's touching contacts, a sub-list in the same order as the full list.
	phContactEdge* nextTouching = nullptr;
	phContactEdge* prevTouching = nullptr;
};

// Two shapes whose broad-phase boxes overlap; shape A has the lower kind.
struct phContact
{
	enum Flags : unsigned
	{
		e_touchingFlag = 0x1,
		e_wasTouchingFlag = 0x2,
		e_islandFlag = 0x4,
		e_toiFlag = 0x8,
		e_toiStopFlag = 0x10, // the continuous step ends the dynamic body's motion at this impact
	};

	// Flags and both edges share the record's first cache line: island building walks edges and
	// reads only these.
	unsigned flags = 0;
	int triangle = -1;             // mesh triangle of a mesh contact's child, else -1
	bool listed = false;           // edges linked in the bodies' touching lists
	uint8_t action = 0;            // narrow-phase result for the owner's thread
	// Last looked at with its static body still and its other body asleep at rest: an awake
	// static body need not bring it to the narrow phase again.
	bool settled = false;
	int denseIndex = -1;           // place in the manager's array of contacts
	uint64_t serial = 0;           // creation order: the contact list runs from the highest down
	phContactEdge edgeA;           // in bodyA's list
	phContactEdge edgeB;           // in bodyB's list
	phShape* shapeA = nullptr;
	phShape* shapeB = nullptr;
	phBody* bodyA = nullptr;
	phBody* bodyB = nullptr;
	int treeLeaf = -1;             // mesh-tree leaf of that triangle, else -1
	phMeshContact* parent = nullptr;
	phContact* next = nullptr;
	phContact* prev = nullptr;
	float friction = 0.0f;
	float restitution = 0.0f;
	phCollideRoutine routine = nullptr;
	float toi = 0.0f;
	int toiCount = 0;
	// Body B's pose in body A's frame when the manifold was last computed by the narrow phase;
	// valid while reusable is set (cleared by every evaluation).
	bool reusable = false;
	phTransform evaluatedPose;
	// Last: the walks over contacts read the links and flags above, not the points.
	phManifold manifold;

	bool IsTouching() const { return (flags & e_touchingFlag) != 0; }

	// Recomputes the manifold (margin: separation still accepted by hull pairs) and the touching flags.
	void Evaluate(float margin = 0.0f);
	// Evaluate, carry impulses over by point id, then tell the listener (if any) of a change.
	void Update(phContactListener* listener, float margin = 0.0f);
};
