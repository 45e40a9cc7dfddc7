#include "phContactManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "phBody.h"
#include "phContactFilter.h"
#include "phContactListener.h"
#include "phDistance.h"
#include "phGrowArray.h"
#include "phHeap.h"
#include "phHull.h"
#include "phMeshData.h"
#include "phShape.h"
#include "phStackAllocator.h"
#include "phThreadPool.h"

namespace
{
// How far a mesh contact's box reaches beyond its shape (m): each triangle in the box costs a
// child contact, so it is kept small; the box is queried again once the shape leaves it.
constexpr float kMeshBoxMargin = 0.1f;

// What the narrow phase found for one contact; the owner's thread acts on it after the jobs.
enum : uint8_t
{
	e_pruneAction = 0x1,   // destroyed before any listener call
	e_changedAction = 0x2, // touching state or touching-list link changed
	e_farAction = 0x4,     // a mesh child apart from its shape: destroyed after the listener calls
};

// A phase's items go out in chunks to whichever thread asks next, so that a worker the machine
// is slow to run holds back one chunk at most. Who ran what changes no result.
constexpr int kMaxPhaseJobs = phThreadPool::kMaxWorkers + 1;
constexpr int kContactChunk = 32;
constexpr int kMeshContactChunk = 8;

// One thread's share of a phase: the phase's shared state, the items the thread took and the
// time it spent on them.
struct PhaseSlot
{
	void* shared;
	int items;
	double seconds;
};

// Newest first, as the lists run.
template <typename T>
void SortAsListed(T** items, int count)
{
	std::sort(items, items + count, [](const T* a, const T* b) { return a->serial > b->serial; });
}

double Now()
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct CollidePhase
{
	const phContactManager* manager;
	phContact** contacts;
	int count;
	int* chunkMarked; // per chunk: its contacts with an action, moved to the chunk's front
	std::atomic<int> nextChunk{0};
};

// A thread's part of a phase: takes chunks of the phase's count items until none are left, runs
// doChunk(chunk, begin, end) on each and records its items and time in the slot.
template <typename Phase, typename DoChunk>
void RunChunks(PhaseSlot* slot, Phase* phase, int chunkSize, DoChunk doChunk)
{
	double start = Now();
	int chunks = (phase->count + chunkSize - 1) / chunkSize;
	for (int k = phase->nextChunk.fetch_add(1, std::memory_order_relaxed); k < chunks;
	     k = phase->nextChunk.fetch_add(1, std::memory_order_relaxed))
	{
		int begin = k * chunkSize;
		int end = begin + chunkSize < phase->count ? begin + chunkSize : phase->count;
		doChunk(k, begin, end);
		slot->items += end - begin;
	}
	slot->seconds = Now() - start;
}

void RunCollideJob(void* argument)
{
	PhaseSlot* slot = static_cast<PhaseSlot*>(argument);
	CollidePhase* phase = static_cast<CollidePhase*>(slot->shared);
	RunChunks(slot, phase, kContactChunk, [phase](int k, int begin, int end) {
		int marked = 0;
		for (int i = begin; i < end; ++i)
		{
			phContact* c = phase->contacts[i];
			c->action = phase->manager->Examine(c);
			// The chunk is this thread's: entries before i are done and may be overwritten.
			if (c->action)
				phase->contacts[begin + marked++] = c;
		}
		phase->chunkMarked[k] = marked;
	});
}

// Runs a phase of n items on jobCount threads, the caller one of them. Returns what the phase
// would take one thread, from the quickest thread's pace: a thread the machine held up, or one
// that came too late for any work, would swell a plain sum and call for ever more threads.
double RunPhase(phThreadPool* pool, int jobCount, void (*job)(void*), void* shared, int n)
{
	PhaseSlot slots[kMaxPhaseJobs];
	for (int j = 0; j < jobCount; ++j)
		slots[j] = {shared, 0, 0.0};
	if (jobCount == 1)
	{
		job(&slots[0]);
	}
	else
	{
		for (int j = 0; j < jobCount; ++j)
			pool->Submit(job, &slots[j]);
		pool->HelpAndWait();
	}
	double pace = -1.0;
	for (int j = 0; j < jobCount; ++j)
		if (slots[j].items > 0 && (pace < 0.0 || slots[j].seconds < pace * slots[j].items))
			pace = slots[j].seconds / slots[j].items;
	return pace > 0.0 ? pace * n : 0.0;
}

// Links the edge after the nearest listed edge before it in the full list, keeping the order.
void LinkTouchingEdge(phContactEdge& edge, phBody* body)
{
	phContactEdge* before = edge.prev;
	while (before && !before->contact->listed)
		before = before->prev;
	phContactEdge*& link = before ? before->nextTouching : body->touchingList;
	edge.prevTouching = before;
	edge.nextTouching = link;
	if (link)
		link->prevTouching = &edge;
	link = &edge;
}

void UnlinkTouchingEdge(phContactEdge& edge, phBody* body)
{
	if (edge.prevTouching)
		edge.prevTouching->nextTouching = edge.nextTouching;
	else
		body->touchingList = edge.nextTouching;
	if (edge.nextTouching)
		edge.nextTouching->prevTouching = edge.prevTouching;
	edge.prevTouching = nullptr;
	edge.nextTouching = nullptr;
}

void LinkEdge(phContactEdge& edge, phContact* contact, phBody* body, phBody* other)
{
	edge.contact = contact;
	edge.other = other;
	edge.prev = nullptr;
	edge.next = body->contactList;
	if (body->contactList)
		body->contactList->prev = &edge;
	body->contactList = &edge;
}

void UnlinkEdge(phContactEdge& edge, phBody* body)
{
	if (edge.prev)
		edge.prev->next = edge.next;
	if (edge.next)
		edge.next->prev = edge.prev;
	if (body->contactList == &edge)
		body->contactList = edge.next;
}

}

phContactManager::phContactManager(float inTimeStep, phStackAllocator* inStack, phHeap* inHeap, phThreadPool* inPool)
	: timeStep(inTimeStep),
	  stack(inStack),
	  heap(inHeap),
	  pool(inPool),
	  contactAllocator(int(sizeof(phContact)), 256),
	  meshContactAllocator(int(sizeof(phMeshContact)), 256),
	  broadPhase(this)
{
}

phContactManager::~phContactManager()
{
	contactAllocator.Clear();
	meshContactAllocator.Clear();
	std::free(contactArray);
	std::free(meshContactArray);
}

bool phContactManager::IsPairable(const phShape* a, const phShape* b) { return IsPairable(a->body, b->body); }

bool phContactManager::IsPairable(const phBody* bodyA, const phBody* bodyB)
{
	if (bodyA == bodyB)
		return false;
	if (!bodyA->IsDynamic() && !bodyB->IsDynamic())
		return false;
	return (bodyA->layers & bodyB->layers) != 0;
}

bool phContactManager::ShouldCollide(phShape* a, phShape* b) const
{
	if (!IsPairable(a, b))
		return false;
	if (filter && !filter->ShouldCollide(a, b))
		return false;
	return true;
}

void phContactManager::AddPair(phShape* a, phShape* b)
{
	if (!ShouldCollide(a, b))
		return;
	if (phShouldSwap(a->kind, b->kind))
	{
		phShape* swap = a;
		a = b;
		b = swap;
	}
	if (a->kind == e_meshShape)
		return;
	if (b->kind == e_meshShape)
	{
		CreateMeshContact(a->body, a, b->body, b);
		return;
	}
	for (phContactEdge* edge = a->body->contactList; edge; edge = edge->next)
	{
		if (edge->other != b->body)
			continue;
		phContact* c = edge->contact;
		if ((c->shapeA == a && c->shapeB == b) || (c->shapeA == b && c->shapeB == a))
			return;
	}
	Create(a, a->body, b, b->body);
}

phContact* phContactManager::Create(phShape* shapeA, phBody* bodyA, phShape* shapeB, phBody* bodyB)
{
	if (contactCount == contactArrayCapacity && !phGrowArray(contactArray, contactArrayCapacity))
		return nullptr;
	void* memory = contactAllocator.Allocate();
	if (!memory)
		return nullptr;
	phContact* c = new (memory) phContact();
	c->denseIndex = contactCount;
	c->serial = nextSerial++;
	contactArray[contactCount] = c;
	c->shapeA = shapeA;
	c->shapeB = shapeB;
	c->bodyA = bodyA;
	c->bodyB = bodyB;
	c->routine = phGetCollideRoutine(shapeA->kind, shapeB->kind);
	c->friction = std::sqrt(shapeA->friction * shapeB->friction);
	c->restitution = shapeA->restitution > shapeB->restitution ? shapeA->restitution : shapeB->restitution;

	c->prev = nullptr;
	c->next = contactList;
	if (contactList)
		contactList->prev = c;
	contactList = c;
	LinkEdge(c->edgeA, c, bodyA, bodyB);
	LinkEdge(c->edgeB, c, bodyB, bodyA);
	bodyA->WakeUp();
	bodyB->WakeUp();
	++contactCount;
	return c;
}

void phContactManager::Destroy(phContact* c)
{
	if (c->listed)
	{
		UnlinkTouchingEdge(c->edgeA, c->bodyA);
		UnlinkTouchingEdge(c->edgeB, c->bodyB);
		c->listed = false;
	}
	UnlinkEdge(c->edgeA, c->bodyA);
	UnlinkEdge(c->edgeB, c->bodyB);
	c->bodyA->WakeUp();
	c->bodyB->WakeUp();
	if (c->prev)
		c->prev->next = c->next;
	if (c->next)
		c->next->prev = c->prev;
	if (contactList == c)
		contactList = c->next;
	phContact* last = contactArray[contactCount - 1];
	contactArray[c->denseIndex] = last;
	last->denseIndex = c->denseIndex;
	--contactCount;
	if (phMeshContact* parent = c->parent)
	{
		for (int i = 0; i < parent->childCount; ++i)
		{
			if (parent->children[i] == c->treeLeaf)
			{
				parent->children[i] = parent->children[--parent->childCount];
				break;
			}
		}
	}
	c->~phContact();
	contactAllocator.Free(c);
}

phAABB phContactManager::ComputeMeshBox(phMeshContact* mc) const
{
	auto localFrame = [mc](const phTransform& bodyA, const phTransform& bodyB) {
		return phMulT(phMul(bodyB, mc->meshShape->transform), bodyA);
	};
	auto localBox = [mc](const phTransform& local) {
		if (mc->shapeA->kind != e_sphereShape)
			return mc->shapeA->ComputeAABB(local);
		phAABB box;
		phVec3 c = phMul(local, mc->shapeA->transform.position);
		phVec3 r(mc->shapeA->radius, mc->shapeA->radius, mc->shapeA->radius);
		box.lower = c - r;
		box.upper = c + r;
		return box;
	};
	// The whole step's motion, start to end: a fast shape must find the triangles it crossed.
	// A static body's start is where it stands.
	auto startOf = [](const phBody* body) { return body->IsStatic() ? body->transform : body->GetStartTransform(); };
	const bool sphere = mc->shapeA->kind == e_sphereShape;
	phVec3 c0, c1; // a sphere's centre at the start and the end, mesh frame
	phAABB box;
	if (sphere && mc->bodyB->IsStatic())
	{
		// A sphere on a still mesh needs only its centre's two places; a sphere at its body's
		// centre of mass starts at the sweep's start, with no turn to build.
		phTransform meshXf = phMul(mc->bodyB->transform, mc->meshShape->transform);
		const phBody* body = mc->bodyA;
		const phVec3& p = mc->shapeA->transform.position;
		phVec3 endWorld = phMul(body->transform, p);
		phVec3 startWorld = endWorld;
		if (!body->IsStatic())
			startWorld = p == body->sweep.localCenter ? body->sweep.c0 : phMul(body->GetStartTransform(), p);
		c0 = phMulT(meshXf, startWorld);
		c1 = phMulT(meshXf, endWorld);
		phVec3 r(mc->shapeA->radius, mc->shapeA->radius, mc->shapeA->radius);
		box.lower = phMin(c0, c1) - r;
		box.upper = phMax(c0, c1) + r;
	}
	else
	{
		phTransform start = localFrame(startOf(mc->bodyA), startOf(mc->bodyB));
		phTransform end = localFrame(mc->bodyA->transform, mc->bodyB->transform);
		box = phCombine(localBox(start), localBox(end));
		if (sphere)
		{
			c0 = phMul(start, mc->shapeA->transform.position);
			c1 = phMul(end, mc->shapeA->transform.position);
		}
	}

	// A millimetre more than the routines' reach, so rounding between the mesh frame and the world
	// frame never leaves out a triangle the shape touches.
	constexpr float kNearSlack = 0.001f;
	float reach = mc->meshShape->radius + kNearSlack;
	if (mc->shapeA->kind == e_hullShape)
		reach += mc->shapeA->radius;
	mc->near = box;
	// A turning capsule or hull sweeps corners out of its start and end boxes: those keep the
	// mesh box's margin. A sphere's path is its centre's.
	mc->near.Grow(sphere ? reach : reach + kMeshBoxMargin);
	if (sphere)
	{
		mc->nearMid = 0.5f * (c0 + c1);
		// Every point of the path lies within half its length of the midpoint.
		mc->nearReach = mc->shapeA->radius + reach + 0.5f * std::sqrt(phDistanceSquared(c0, c1));
	}
	return box;
}

bool phContactManager::IsNear(const phMeshContact* mc, int leaf)
{
	const phMeshData* mesh = mc->meshShape->mesh;
	const phMeshNode& node = mesh->tree.nodes[leaf];
	if (!phTestOverlap(node.aabb, mc->near))
		return false;
	if (mc->shapeA->kind != e_sphereShape)
		return true;
	const phMeshTriangle& t = mesh->triangles[node.child2];
	// The plane first: most triangles out of reach are tilted away or lie below the sphere.
	float planeDistance = t.front.Distance(mc->nearMid);
	if (planeDistance > mc->nearReach || planeDistance < -mc->nearReach)
		return false;
	const phVec3* v = t.vertices;
	return phDistanceSquared(mc->nearMid, phClosestPointOnTriangle(mc->nearMid, v[0], v[1], v[2])) <=
	       mc->nearReach * mc->nearReach;
}

void phContactManager::GrowMeshBox(phMeshContact* mc, phAABB box) const
{
	box.Grow(kMeshBoxMargin);
	const phVec3& v = mc->bodyA->linearVelocity;
	for (int k = 0; k < 3; ++k)
	{
		float g = 2.0f * timeStep * v[k];
		if (g < 0.0f)
			box.lower[k] += g;
		else
			box.upper[k] += g;
	}
	mc->box = box;
}

void phContactManager::CreateMeshContact(phBody* bodyA, phShape* shapeA, phBody* bodyB, phShape* meshShape)
{
	// One mesh contact per shape pair, so every shape of a compound body meets the mesh.
	if (meshContactTable.Find(shapeA, meshShape))
		return;
	if (meshContactCount == meshContactArrayCapacity && !phGrowArray(meshContactArray, meshContactArrayCapacity))
		return;
	void* memory = meshContactAllocator.Allocate();
	if (!memory)
		return;
	phMeshContact* mc = new (memory) phMeshContact();
	mc->shapeA = shapeA;
	mc->bodyA = bodyA;
	mc->meshShape = meshShape;
	mc->bodyB = bodyB;
	if (!meshContactTable.Insert(mc))
	{
		mc->~phMeshContact();
		meshContactAllocator.Free(mc);
		return;
	}
	mc->routine = phGetTriangleRoutine(shapeA->kind);
	mc->next = meshContactList;
	if (meshContactList)
		meshContactList->prev = mc;
	meshContactList = mc;
	mc->denseIndex = meshContactCount;
	mc->serial = nextSerial++;
	meshContactArray[meshContactCount] = mc;
	++meshContactCount;
	phAABB box = ComputeMeshBox(mc);
	GrowMeshBox(mc, box);
	QueryTriangles(mc);
}

void phContactManager::DestroyMeshContact(phMeshContact* mc)
{
	if (mc->prev)
		mc->prev->next = mc->next;
	if (mc->next)
		mc->next->prev = mc->prev;
	if (meshContactList == mc)
		meshContactList = mc->next;
	phMeshContact* last = meshContactArray[meshContactCount - 1];
	meshContactArray[mc->denseIndex] = last;
	last->denseIndex = mc->denseIndex;
	--meshContactCount;
	meshContactTable.Remove(mc);
	// Children keep pointing at their parent until they die: detach them.
	for (phContactEdge* edge = mc->bodyA->contactList; edge; edge = edge->next)
		if (edge->contact->parent == mc)
			edge->contact->parent = nullptr;
	heap->Free(mc->triangles);
	mc->~phMeshContact();
	meshContactAllocator.Free(mc);
}

void phContactManager::QueryTriangles(phMeshContact* mc)
{
	const phMeshData* mesh = mc->meshShape->mesh;
	int nodeCount = mesh->tree.nodeCount;
	if (nodeCount <= 0)
	{
		mc->triangleCount = 0;
		return;
	}
	int32_t* scratch = static_cast<int32_t*>(stack->Allocate(int(sizeof(int32_t)) * nodeCount));
	if (!scratch)
		return;
	int32_t count = 0;
	mesh->Query(mc->box, scratch, count);
	if (count > mc->triangleCapacity)
	{
		int* grown = static_cast<int*>(heap->Allocate(int(sizeof(int)) * count));
		if (!grown)
		{
			// Keep what fits; the next refresh tries again.
			count = mc->triangleCapacity;
		}
		else
		{
			heap->Free(mc->triangles);
			mc->triangles = grown;
			mc->triangleCapacity = count;
		}
	}
	if (count > 0)
		std::memcpy(mc->triangles, scratch, sizeof(int) * size_t(count));
	mc->triangleCount = count;
	stack->Free();
}

void phContactManager::ExamineTriangles(phMeshContact* mc) const
{
	mc->newNear = 0;
	phAABB box = ComputeMeshBox(mc);
	const phMeshData* mesh = mc->meshShape->mesh;
	if (!mc->box.Contains(box))
	{
		// The query here when its answer fits the triangle list; the calling thread grows it.
		phAABB old = mc->box;
		GrowMeshBox(mc, box);
		int32_t count = 0;
		mc->requery = mc->triangleCapacity == 0 || !mesh->Query(mc->box, mc->triangles, mc->triangleCapacity, count);
		if (mc->requery)
		{
			// The calling thread queries again from the old box; the list's content is void.
			mc->box = old;
			return;
		}
		mc->triangleCount = count;
	}
	mc->requery = mc->triangleCount > 64;
	if (mc->requery)
		return;
	for (int i = 0; i < mc->triangleCount; ++i)
		if (WantsChild(mc, mc->triangles[i]))
			mc->newNear |= uint64_t(1) << i;
}

bool phContactManager::WantsChild(const phMeshContact* mc, int leaf)
{
	for (int k = 0; k < mc->childCount; ++k)
		if (mc->children[k] == leaf)
			return false;
	// Only triangles within reach of the shape get a child: the others cannot touch it.
	const phMeshData* mesh = mc->meshShape->mesh;
	return IsNear(mc, leaf) && !mesh->triangles[mesh->tree.nodes[leaf].child2].IsDegenerate();
}

bool phContactManager::AddChild(phMeshContact* mc, int leaf)
{
	int triangle = mc->meshShape->mesh->tree.nodes[leaf].child2;
	for (phContactEdge* edge = mc->bodyA->contactList; edge; edge = edge->next)
	{
		phContact* c = edge->contact;
		if (c->triangle == triangle && c->shapeA == mc->shapeA && c->shapeB == mc->meshShape)
			return true;
	}
	phContact* c = Create(mc->shapeA, mc->bodyA, mc->meshShape, mc->bodyB);
	if (!c)
		return false;
	c->routine = mc->routine;
	c->triangle = triangle;
	c->treeLeaf = leaf;
	c->parent = mc;
	if (mc->childCount < phMeshContact::kMaxChildren)
		mc->children[mc->childCount++] = leaf;
	return true;
}

void phContactManager::RefreshTriangles(phMeshContact* mc)
{
	ExamineTriangles(mc);
	AdoptTriangles(mc);
}

void phContactManager::AdoptTriangles(phMeshContact* mc)
{
	if (mc->requery)
	{
		phAABB box = ComputeMeshBox(mc);
		if (!mc->box.Contains(box))
		{
			GrowMeshBox(mc, box);
			QueryTriangles(mc);
		}
		for (int i = 0; i < mc->triangleCount; ++i)
			if (WantsChild(mc, mc->triangles[i]) && !AddChild(mc, mc->triangles[i]))
				return;
		return;
	}
	for (uint64_t bits = mc->newNear; bits; bits &= bits - 1)
		if (!AddChild(mc, mc->triangles[__builtin_ctzll(bits)]))
			return;
}

namespace
{
struct RefreshPhase
{
	const phContactManager* manager;
	phMeshContact** meshContacts;
	int count;
	std::atomic<int> nextChunk{0};
};

void RunRefreshJob(void* argument)
{
	PhaseSlot* slot = static_cast<PhaseSlot*>(argument);
	RefreshPhase* phase = static_cast<RefreshPhase*>(slot->shared);
	RunChunks(slot, phase, kMeshContactChunk, [phase](int, int begin, int end) {
		for (int i = begin; i < end; ++i)
			phase->manager->ExamineTriangles(phase->meshContacts[i]);
	});
}
}

void phContactManager::RefreshTriangles()
{
	int n = meshContactCount;
	int jobCount = JobCount(n, refreshSeconds);
	phMeshContact** work =
		jobCount > 1 ? static_cast<phMeshContact**>(stack->Allocate(int(sizeof(phMeshContact*)) * n)) : nullptr;
	if (!work)
	{
		double start = Now();
		for (phMeshContact* mc = meshContactList; mc; mc = mc->next)
			RefreshTriangles(mc);
		refreshSeconds = Now() - start;
		return;
	}

	// The boxes and the near tests on the workers; queries and new children here, in list order.
	RefreshPhase phase;
	phase.manager = this;
	phase.meshContacts = meshContactArray;
	phase.count = n;
	refreshSeconds = RunPhase(pool, jobCount, RunRefreshJob, &phase, n);
	int count = 0;
	for (int i = 0; i < n; ++i)
		if (meshContactArray[i]->requery || meshContactArray[i]->newNear)
			work[count++] = meshContactArray[i];
	SortAsListed(work, count);
	for (int i = 0; i < count; ++i)
		AdoptTriangles(work[i]);
	stack->Free();
}

void phContactManager::Update(phContact* c)
{
	// Shapes whose current boxes are apart cannot touch; most pairs kept by the fat boxes are such.
	phAABB boxB = c->shapeB->aabb;
	if (c->triangle >= 0)
	{
		const phShape* mesh = c->shapeB;
		phTransform frame = phMul(c->bodyB->transform, mesh->transform);
		const phMeshTriangle& t = mesh->mesh->triangles[c->triangle];
		phVec3 p0 = phMul(frame, t.vertices[0]), p1 = phMul(frame, t.vertices[1]), p2 = phMul(frame, t.vertices[2]);
		boxB.lower = phMin(p0, phMin(p1, p2));
		boxB.upper = phMax(p0, phMax(p1, p2));
		boxB.Grow(mesh->radius);
	}
	if (!phTestOverlap(c->shapeA->aabb, boxB))
	{
		c->manifold.pointCount = 0;
		c->reusable = false;
		bool wasTouching = c->IsTouching();
		c->flags = (c->flags & ~(phContact::e_touchingFlag | phContact::e_wasTouchingFlag)) |
		           (wasTouching ? phContact::e_wasTouchingFlag : 0u);
		return;
	}

	// Touching convex pairs whose bodies barely moved against each other since the manifold was
	// made keep it: its points are in the bodies' frames, and the solver measures them anew.
	bool reuse = c->routine && !c->shapeA->sensor && !c->shapeB->sensor;
	phTransform pose;
	if (reuse)
	{
		pose = phMulT(c->bodyA->transform, c->bodyB->transform);
		if (c->reusable && c->IsTouching() && IsSamePose(pose, c->evaluatedPose))
		{
			c->flags |= phContact::e_wasTouchingFlag;
			return;
		}
	}
	c->Update(nullptr);
	if (reuse && c->IsTouching())
	{
		c->evaluatedPose = pose;
		c->reusable = true;
	}
}

bool phContactManager::IsSamePose(const phTransform& a, const phTransform& b)
{
	constexpr float kMaxShift = 0.001f;         // m
	constexpr float kMinTurnCosine = 0.9993908f; // cos(2 degrees)
	phVec3 shift = a.position - b.position;
	if (phDot(shift, shift) > kMaxShift * kMaxShift)
		return false;
	// cos of the turn between the two rotations: (trace(a^T b) - 1) / 2.
	float trace = phDot(a.rotation.ex, b.rotation.ex) + phDot(a.rotation.ey, b.rotation.ey) +
	              phDot(a.rotation.ez, b.rotation.ez);
	return 0.5f * (trace - 1.0f) >= kMinTurnCosine;
}

void phContactManager::SyncTouching(phContact* c)
{
	bool touching = c->IsTouching();
	if (touching == c->listed)
		return;
	if (touching)
	{
		LinkTouchingEdge(c->edgeA, c->bodyA);
		LinkTouchingEdge(c->edgeB, c->bodyB);
	}
	else
	{
		UnlinkTouchingEdge(c->edgeA, c->bodyA);
		UnlinkTouchingEdge(c->edgeB, c->bodyB);
	}
	c->listed = touching;
}

int phContactManager::JobCount(int n, double lastSeconds) const
{
	if (!threadedNarrowPhase || !pool || workerCount == 0 || n < 2)
		return 1;
	int most = workerCount + 1;
	if (most > kMaxPhaseJobs)
		most = kMaxPhaseJobs;
	if (most > n)
		most = n;
	// A lowered setting spreads even tiny phases (tests of the threaded paths).
	if (pool->minJobWork <= 1)
		return most;
	// Sized by what the phase cost last step: a job must outweigh waking the worker that runs it,
	// also on a busy machine where that worker may start late.
	// How the work is cut changes no result.
	constexpr double kMinJobSeconds = 100e-6;
	double jobs = lastSeconds / kMinJobSeconds;
	if (n < pool->minJobWork || jobs < 2.0)
		return 1;
	return jobs < double(most) ? int(jobs) : most;
}

uint8_t phContactManager::Examine(phContact* c) const
{
	// With a filter the owner's thread has already asked it.
	// The contact's bodies are its shapes' bodies, one load nearer.
	if (!filter && !IsPairable(c->bodyA, c->bodyB))
		return e_pruneAction;
	if (!c->bodyA->IsAwake() && !c->bodyB->IsAwake())
		return 0;
	if (c->parent && !phTestOverlap(c->shapeB->mesh->tree.nodes[c->treeLeaf].aabb, c->parent->box))
		return e_pruneAction;
	if (!broadPhase.TestOverlap(c->shapeA->proxyId, c->shapeB->proxyId))
		return e_pruneAction;
	Update(c);
	// Against a static body, a sleeper whose proxies are at its resting pose gives this result
	// again until one of them moves or wakes.
	auto resting = [](const phBody* b) {
		return (b->flags & (phBody::e_awakeFlag | phBody::e_proxiesAtRestFlag)) == phBody::e_proxiesAtRestFlag;
	};
	c->settled = (c->bodyA->IsStatic() && resting(c->bodyB)) || (c->bodyB->IsStatic() && resting(c->bodyA));
	bool touching = c->IsTouching();
	bool wasTouching = (c->flags & phContact::e_wasTouchingFlag) != 0;
	uint8_t action = (touching != wasTouching || touching != c->listed) ? e_changedAction : 0;
	if (c->parent && !touching && !IsNear(c->parent, c->treeLeaf))
		action |= e_farAction;
	return action;
}

void phContactManager::FilterContacts()
{
	// The filter is the owner's and is asked on its thread only, in list order.
	phContact* c = contactList;
	while (c)
	{
		phContact* next = c->next;
		if (!ShouldCollide(c->shapeA, c->shapeB))
			Destroy(c);
		c = next;
	}
}

void phContactManager::Collide()
{
	if (contactCount == 0)
		return;
	if (filter)
		FilterContacts();
	int n = contactCount;
	phContact** array = n > 0 ? static_cast<phContact**>(stack->Allocate(int(sizeof(phContact*)) * n)) : nullptr;
	if (array)
	{
		std::memcpy(array, contactArray, sizeof(phContact*) * size_t(n));
		CollideContacts(array, n);
		stack->Free();
	}
	PruneMeshContacts();
}

void phContactManager::Collide(phBody* const* bodies, int bodyCount, phBody** const* woken, const int* wokenCount)
{
	if (contactCount == 0)
		return;
	if (filter)
		FilterContacts();
	int n = contactCount;
	phContact** array = n > 0 ? static_cast<phContact**>(stack->Allocate(int(sizeof(phContact*)) * n)) : nullptr;
	if (array)
	{
		// Each contact once: from body A when both are awake, else from its awake body.
		int count = 0;
		int extra = woken ? *wokenCount : 0;
		for (int i = 0; i < bodyCount + extra; ++i)
		{
			const phBody* b = i < bodyCount ? bodies[i] : (*woken)[i - bodyCount];
			if (!b->IsAwake())
				continue;
			// A static body's settled contacts with sleepers would come out as they are.
			bool still = b->IsStatic();
			for (phContactEdge* edge = b->contactList; edge; edge = edge->next)
			{
				phContact* c = edge->contact;
				bool otherAwake = edge->other->IsAwake();
				if (still && c->settled && !otherAwake)
					continue;
				if (&c->edgeA == edge || !otherAwake)
					array[count++] = c;
			}
		}
		CollideContacts(array, count);
		stack->Free();
	}
	PruneMeshContacts();
}

void phContactManager::CollideContacts(phContact** array, int n)
{
	if (n == 0)
		return;
	int chunks = (n + kContactChunk - 1) / kContactChunk;
	int* chunkMarked = static_cast<int*>(stack->Allocate(int(sizeof(int)) * chunks));
	if (!chunkMarked)
		return;
	CollidePhase phase;
	phase.manager = this;
	phase.contacts = array;
	phase.count = n;
	phase.chunkMarked = chunkMarked;
	narrowPhaseSeconds = RunPhase(pool, JobCount(n, narrowPhaseSeconds), RunCollideJob, &phase, n);

	// The marked contacts in the order of the contact list: first those the walk prunes, then the
	// touching changes, then mesh children that ended apart from their shape.
	int marked = 0;
	for (int k = 0; k < chunks; ++k)
		for (int i = 0; i < chunkMarked[k]; ++i)
			array[marked++] = array[k * kContactChunk + i];
	stack->Free();
	SortAsListed(array, marked);
	for (int i = 0; i < marked; ++i)
		if (array[i]->action & e_pruneAction)
			Destroy(array[i]);
	for (int i = 0; i < marked; ++i)
	{
		phContact* contact = array[i];
		if (!(contact->action & e_changedAction))
			continue;
		SyncTouching(contact);
		if (!listener)
			continue;
		bool touching = (contact->flags & phContact::e_touchingFlag) != 0;
		bool wasTouching = (contact->flags & phContact::e_wasTouchingFlag) != 0;
		if (touching && !wasTouching)
			listener->BeginContact(contact);
		else if (!touching && wasTouching)
			listener->EndContact(contact);
	}
	for (int i = 0; i < marked; ++i)
		if (array[i]->action & e_farAction)
			Destroy(array[i]);
}

void phContactManager::PruneMeshContacts()
{
	phMeshContact* mc = meshContactList;
	while (mc)
	{
		phMeshContact* next = mc->next;
		bool remove = !ShouldCollide(mc->shapeA, mc->meshShape);
		if (!remove && mc->bodyA->IsAwake() && !broadPhase.TestOverlap(mc->shapeA->proxyId, mc->meshShape->proxyId))
			remove = true;
		if (remove)
			DestroyMeshContact(mc);
		mc = next;
	}
}

void phContactManager::RemoveContactsFromBody(phBody* body)
{
	phContactEdge* edge = body->contactList;
	while (edge)
	{
		phContactEdge* next = edge->next;
		Destroy(edge->contact);
		edge = next;
	}
	phMeshContact* mc = meshContactList;
	while (mc)
	{
		phMeshContact* next = mc->next;
		if (mc->bodyA == body || mc->bodyB == body)
			DestroyMeshContact(mc);
		mc = next;
	}
}
