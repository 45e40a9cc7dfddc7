#pragma once

#include "phContactSolver.h"
#include "phVec3.h"

class phBody;
class phScene;
class phStackAllocator;
class phThreadPool;
struct phContact;

// One island's share of a batch: its bodies and contacts are runs of the batch's arrays.
struct phIslandRange
{
	int bodyBegin = 0;
	int bodyEnd = 0;
	int contactBegin = 0;
	int contactEnd = 0;
	bool positionSolved = false;
	bool fellAsleep = false;
};

// Bodies joined by touching contacts, solved on their own; all arrays come from the stack allocator.
struct phIsland
{
	phStackAllocator* stack = nullptr;
	phBody** bodies = nullptr;
	phVelocity* velocities = nullptr;
	phPosition* positions = nullptr;
	int bodyCapacity = 0;
	int bodyCount = 0;
	phContact** contacts = nullptr;
	phVelocityConstraint* velocityConstraints = nullptr;
	phPositionConstraint* positionConstraints = nullptr;
	int contactCount = 0;
	int contactCapacity = 0;
	float timeStep = 0.0f;
	phVec3 gravity;
	int velocityIterations = 8;
	int positionIterations = 2;
	bool allowSleep = true;
	bool enableFriction = true;
	// Set by Solve when the island fell asleep; its static bodies are put to sleep by the caller.
	bool fellAsleep = false;
	// When set, Prepare and Solve spread their per-body and per-contact stages over the pool's
	// workers; they must then run on the thread that owns the pool, outside any job.
	phThreadPool* pool = nullptr;

	// Allocations Init made, which Release gives back.
	int allocationCount = 0;

	// Takes the six arrays from the scene's stack allocator; false when memory ran out.
	bool Init(phScene* scene, int bodyCapacity, int contactCapacity);
	// Gives back what Init took; islands are released in reverse order of Init.
	void Release();
	void Prepare();
	// The two halves of Prepare. A static body is in every island it touches, and its island
	// index is that of the island built last: the indices are taken as each island is built,
	// the rest may wait until the island is solved.
	void AssignIndices();
	void PrepareAssigned();
	void Solve();
	// Solves several islands held one after another in this one's arrays (a batch of small ones),
	// each as Solve would on its own: the iterations run over all contacts at once, the position
	// correction and the sleep test island by island. Sets each range's fellAsleep.
	void SolveRanges(phIslandRange* ranges, int rangeCount);
	// AssignIndices for the contacts [first, last) only.
	void AssignIndices(int first, int last);
	void SolveSubStep(int toiIndexA, int toiIndexB);
	// Puts the island's static bodies to sleep after a solve that slept the island.
	void SleepStaticBodies();

	void Add(phBody* body);
	void Add(phContact* contact) { contacts[contactCount++] = contact; }

private:
	phContactSolverDef MakeSolverDef() const;
	// Runs body(begin, end) over [0, count): on the pool when one is set and the count is worth it.
	template <typename Body>
	void ForRange(int count, const Body& body);
	void Prepare(int first, int last);
	// Velocities, forces and world inertia at the start of a solve.
	void StartBodies(int first, int last);
	void Integrate(int first, int last);
	void WriteBack(int index);
	// The still spells of bodies [first, last).
	void UpdateSleep(int first, int last);
};
