#pragma once

#include <cstdint>

#include "phBlockAllocator.h"
#include "phBroadPhase.h"
#include "phContact.h"
#include "phMeshContact.h"
#include "phMeshContactTable.h"

class phBody;
class phContactFilter;
class phContactListener;
class phHeap;
class phStackAllocator;
class phThreadPool;
struct phShape;

// Turns overlapping shape pairs into contacts, updates them every step and reports begin and end.
class phContactManager
{
public:
	phContactManager(float timeStep, phStackAllocator* stack, phHeap* heap, phThreadPool* pool);
	~phContactManager();
	phContactManager(const phContactManager&) = delete;
	phContactManager& operator=(const phContactManager&) = delete;

	// A new overlapping pair from the broad phase.
	void AddPair(phShape* a, phShape* b);
	phContact* Create(phShape* shapeA, phBody* bodyA, phShape* shapeB, phBody* bodyB);
	void Destroy(phContact* contact);
	void CreateMeshContact(phBody* bodyA, phShape* shapeA, phBody* bodyB, phShape* meshShape);
	void DestroyMeshContact(phMeshContact* meshContact);
	// The narrow phase of one step over every contact.
	void Collide();
	// The narrow phase of one step over the contacts of the awake bodies: bodies holds every body
	// awake when the step began, and *woken (when given) those woken since, which the filter's
	// removals may add to. A contact of two sleeping bodies keeps its manifold and is not looked at.
	void Collide(phBody* const* bodies, int bodyCount, phBody** const* woken, const int* wokenCount);
	// Refreshes every mesh contact's triangle list and creates its child contacts.
	void RefreshTriangles();
	void RefreshTriangles(phMeshContact* meshContact);
	void QueryTriangles(phMeshContact* meshContact);
	void RemoveContactsFromBody(phBody* body);
	// Updates one contact's manifold and touching flags (no listener call).
	static void Update(phContact* contact);
	// Links or unlinks the contact in its bodies' touching lists to match its touching flag.
	static void SyncTouching(phContact* contact);

	float timeStep = 0.0f;
	int workerCount = 0;
	phContact* contactList = nullptr;
	int contactCount = 0;
	phMeshContact* meshContactList = nullptr;
	int meshContactCount = 0;
	// Every contact and mesh contact also in an array, so the phases split them into jobs
	// without walking the lists; creation serials give back the lists' order where it counts.
	phContact** contactArray = nullptr;
	int contactArrayCapacity = 0;
	phMeshContact** meshContactArray = nullptr;
	int meshContactArrayCapacity = 0;
	uint64_t nextSerial = 0;
	phStackAllocator* stack = nullptr;
	phHeap* heap = nullptr;
	phThreadPool* pool = nullptr;
	phBlockAllocator contactAllocator;
	phBlockAllocator meshContactAllocator;
	phMeshContactTable meshContactTable;
	phBroadPhase broadPhase;
	phContactListener* listener = nullptr;
	phContactFilter* filter = nullptr;
	bool threadedNarrowPhase = true;
	// What the last narrow phase and triangle refresh would have taken one thread (s).
	double narrowPhaseSeconds = 0.0;
	double refreshSeconds = 0.0;

	// The narrow phase of one contact (thread-safe): prunes, updates and says what the owner's
	// thread must do with it afterwards.
	uint8_t Examine(phContact* contact) const;
	// The thread-safe part of a mesh contact's refresh: its boxes and its new near candidates.
	void ExamineTriangles(phMeshContact* meshContact) const;

private:
	// Asks the filter about every contact, in list order, and destroys those it turns down.
	void FilterContacts();
	// The narrow phase's update of the n contacts in array (scratch, reordered), with the
	// listener calls.
	void CollideContacts(phContact** array, int n);
	// Drops the mesh contacts whose pair no longer passes or whose proxies parted.
	void PruneMeshContacts();
	// Jobs to cut a phase of n items into, from what it cost last time.
	int JobCount(int n, double lastSeconds) const;
	// A leaf near the shape, of a proper triangle, not among the children.
	static bool WantsChild(const phMeshContact* meshContact, int leaf);
	// Creates the child of a leaf near the shape unless it has one; false when out of memory.
	bool AddChild(phMeshContact* meshContact, int leaf);
	// The owner's-thread part of a refresh, after ExamineTriangles: queries and new children.
	void AdoptTriangles(phMeshContact* meshContact);
	// Two shapes on different bodies, one of them dynamic, sharing a layer.
	static bool IsPairable(const phShape* a, const phShape* b);
	static bool IsPairable(const phBody* bodyA, const phBody* bodyB);
	// Whether a mesh leaf's triangle comes within reach of the mesh contact's convex shape.
	static bool IsNear(const phMeshContact* meshContact, int leaf);
	// Whether two relative poses differ by less than 1 mm and 2 degrees.
	static bool IsSamePose(const phTransform& a, const phTransform& b);
	bool ShouldCollide(phShape* a, phShape* b) const;
	// The convex shape's box over the step in the mesh frame; also sets the near box and reach.
	phAABB ComputeMeshBox(phMeshContact* meshContact) const;
	void GrowMeshBox(phMeshContact* meshContact, phAABB box) const;
};
