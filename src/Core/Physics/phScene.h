#pragma once

#include <cstdio>

#include "phBody.h"
#include "phBodyDef.h"
#include "phContactManager.h"
#include "phHeap.h"
#include "phHull.h"
#include "phIsland.h"
#include "phMeshData.h"
#include "phQueryCallback.h"
#include "phRayCastRecord.h"
#include "phShape.h"
#include "phShapeDef.h"
#include "phStackAllocator.h"
#include "phThreadPool.h"

class phRender;
struct phHull;
struct phMeshData;

// The physics world: bodies, shapes, contacts, the worker pool and the engine's own memory.
class phScene
{
public:
	// timeStep (s) of every Step, gravity (m/s^2); workerCount below 0 takes the hardware threads minus one.
	phScene(float timeStep, const phVec3& gravity, int workerCount = -1);
	~phScene();
	phScene(const phScene&) = delete;
	phScene& operator=(const phScene&) = delete;

	// A body from the scene heap, linked at the head of the body list; null when the heap is full.
	phBody* CreateBody(const phBodyDef& def);
	void RemoveBody(phBody* body);
	void RemoveAllBodies();
	// Advances the scene by timeStep.
	void Step();
	// The continuous time step: stops bodies at their first impact with static or kinematic geometry.
	void SolveTOI();

	void SetGravity(const phVec3& value) { gravity = value; }
	const phVec3& GetGravity() const { return gravity; }
	void SetAllowSleep(bool value) { allowSleep = value; }
	void SetEnableFriction(bool value) { enableFriction = value; }
	void SetEnableThreading(bool value) { enableThreading = value; }
	void SetEnableContinuous(bool value) { enableContinuous = value; }
	void SetDrawContacts(bool value) { drawContacts = value; }
	void SetDrawTree(bool value) { drawTree = value; }
	void SetContactListener(phContactListener* listener) { contactManager.listener = listener; }
	void SetContactFilter(phContactFilter* filter) { contactManager.filter = filter; }

	void Render(phRender& renderer);
	// Writes the scene as source text that rebuilds it (a replay); the file stays open.
	void Dump(FILE* file) const;

	// The unit cube (side 1, centred on the origin) as a hull in the scene heap; null when full.
	phHull* CreateBoxHull();
	// Mesh data from indexed vertices in the scene heap; null for bad input or a full heap.
	phMeshData* AllocateMeshData(const phVec3* vertices, int vertexCount, const int* indices, int indexCount);
	phMeshData* AllocateMeshData(const phVec3* vertices, const int* indices, int indexCount);
	// Mesh data from a triangle soup: every three vertices are one triangle (the form a dump replays).
	phMeshData* AllocateMeshData(const phVec3* vertices, int vertexCount);
	// Returns both blocks of mesh data to the heap.
	void FreeMeshData(phMeshData* mesh);

	// Offers every shape the ray hits to callback, in tree order, until it returns false.
	void RayCast(phQueryCallback* callback, phRayCastRecord& ray) const;
	// The nearest shape the ray hits (ray holds that hit), or null.
	phShape* RayCastClosest(phRayCastRecord& ray) const;
	// Offers every shape whose world box overlaps box (touching counts) until callback returns false.
	void QueryAABB(phQueryCallback* callback, const phAABB& box) const;

	int GetWorkerCount() const { return pool.GetWorkerCount(); }
	phBody* GetBodyList() const { return bodyList; }
	int GetBodyCount() const { return bodyCount; }

	phContactManager contactManager;
	phThreadPool pool;
	phIsland* islands = nullptr;
	int islandCount = 0;
	int islandCapacity = 0;
	int bodyCount = 0;
	phBody* bodyList = nullptr;
	// Every body, oldest first (the body list read backwards), so a step's walks over all bodies
	// read one flag word each in order; a removed body leaves a null that the next step closes.
	phBody** bodyArray = nullptr;
	int bodyArrayCount = 0;
	int bodyArrayCapacity = 0;
	bool bodyArrayHoles = false;
	// The dynamic and kinematic bodies in the same order: the step's scan reads only these, so
	// static bodies cost nothing while nothing moves them.
	phBody** moverArray = nullptr;
	int moverCount = 0;
	int moverCapacity = 0;
	bool moverHoles = false;
	// Static bodies that may be awake (woken, made awake or moved while awake), each once; those
	// found asleep leave at the next scan. An awake static body brings its contacts to the narrow
	// phase until they settle.
	phBody** awakeStatics = nullptr;
	int awakeStaticCount = 0;
	int awakeStaticCapacity = 0;
	// The continuous step left marks on bodies or contacts that its next run clears first.
	bool continuousMarks = false;
	// Bodies the engine woke during the step under way, so that its later phases take them up.
	phBody** wokenBodies = nullptr;
	int wokenCount = 0;
	int wokenCapacity = 0;
	bool stepping = false;

	// Records a body that woke during a step.
	void NoteWoken(phBody* body);
	// Lists a static body that may be awake.
	void NoteStaticAwake(phBody* body);
	phStackAllocator stack;
	phHeap heap;
	phVec3 gravity;
	float timeStep = 0.0f;
	int velocityIterations = 10;
	int positionIterations = 8;
	bool shapesAdded = false;
	bool allowSleep = true;
	bool enableFriction = true;
	bool enableThreading = true;
	bool enableContinuous = true;
	bool drawContacts = false;
	bool drawTree = false;

private:
	// What the step's first walk over the bodies found, in body list order, for its later phases;
	// void once a body is removed during the step.
	struct StepBodies
	{
		phBody** awake = nullptr; // awake bodies of every type
		int awakeCount = 0;
		phBody** restless = nullptr; // pushed bodies, and sleeping ones whose proxies are not at rest
		int restlessCount = 0;
		phBody** members = nullptr; // bodies of the islands, static ones aside
		int memberCount = 0;
		int scanned = 0; // bodies in the array at the walk; those after it were made during the step
		bool valid = false;
	};
	StepBodies stepBodies;

	// Fills stepBodies from one walk over the body array; false when out of scratch memory.
	bool ScanBodies();
	// Closes the holes removed bodies left in the body array.
	void CompactBodyArray();
	// Whether a dynamic or kinematic body is awake after the island phase (true when unsure).
	bool AnyMoverAwake() const;
	// Moves the proxies of every body that moved, clears the forces of the step.
	void UpdateProxies();
	void SolveIslands();
	phIsland* AddIslandRecord();
	void DrawShape(phRender& renderer, const phShape* shape);
};
