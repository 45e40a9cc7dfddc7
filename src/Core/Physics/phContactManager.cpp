#include "phContactManager.h"

#include <cmath>
#include <cstring>

#include "phBody.h"
#include "phContactFilter.h"
#include "phContactListener.h"
#include "phDistance.h"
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

struct UpdateJob
{
	phContact** contacts;
	int count;
	int changed; // contacts whose touching state or list link changed, moved to the front
};

void RunUpdateJob(void* argument)
{
	UpdateJob* job = static_cast<UpdateJob*>(argument);
	job->changed = 0;
	for (int i = 0; i < job->count; ++i)
	{
		phContact* c = job->contacts[i];
		phContactManager::Update(c);
		bool touching = c->IsTouching();
		bool wasTouching = (c->flags & phContact::e_wasTouchingFlag) != 0;
		// The job owns its slice: entries before i are done and may be overwritten.
		if (touching != wasTouching || touching != c->listed)
			job->contacts[job->changed++] = c;
	}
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
}

bool phContactManager::ShouldCollide(phShape* a, phShape* b) const
{
	phBody* bodyA = a->body;
	phBody* bodyB = b->body;
	if (bodyA == bodyB)
		return false;
	if (!bodyA->IsDynamic() && !bodyB->IsDynamic())
		return false;
	if ((bodyA->layers & bodyB->layers) == 0)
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
	void* memory = contactAllocator.Allocate();
	if (!memory)
		return nullptr;
	phContact* c = new (memory) phContact();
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

phAABB phContactManager::ComputeMeshBox(const phMeshContact* mc) const
{
	auto localBox = [mc](const phTransform& bodyA, const phTransform& bodyB) {
		phTransform local = phMulT(phMul(bodyB, mc->meshShape->transform), bodyA);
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
	phAABB end = localBox(mc->bodyA->transform, mc->bodyB->transform);
	return phCombine(localBox(mc->bodyA->GetStartTransform(), mc->bodyB->GetStartTransform()), end);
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
	for (phMeshContact* mc = meshContactList; mc; mc = mc->next)
		if (mc->shapeA == shapeA && mc->meshShape == meshShape)
			return;
	void* memory = meshContactAllocator.Allocate();
	if (!memory)
		return;
	phMeshContact* mc = new (memory) phMeshContact();
	mc->shapeA = shapeA;
	mc->bodyA = bodyA;
	mc->meshShape = meshShape;
	mc->bodyB = bodyB;
	mc->routine = phGetTriangleRoutine(shapeA->kind);
	mc->next = meshContactList;
	if (meshContactList)
		meshContactList->prev = mc;
	meshContactList = mc;
	GrowMeshBox(mc, ComputeMeshBox(mc));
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

void phContactManager::RefreshTriangles(phMeshContact* mc)
{
	phAABB box = ComputeMeshBox(mc);
	if (!mc->box.Contains(box))
	{
		GrowMeshBox(mc, box);
		QueryTriangles(mc);
	}

	const phMeshData* mesh = mc->meshShape->mesh;
	for (int i = 0; i < mc->triangleCount; ++i)
	{
		int leaf = mc->triangles[i];
		bool known = false;
		for (int k = 0; k < mc->childCount; ++k)
			if (mc->children[k] == leaf)
			{
				known = true;
				break;
			}
		if (known)
			continue;
		int triangle = mesh->tree.nodes[leaf].child2;
		if (mesh->triangles[triangle].IsDegenerate())
			continue;
		for (phContactEdge* edge = mc->bodyA->contactList; edge; edge = edge->next)
		{
			phContact* c = edge->contact;
			if (c->triangle == triangle && c->shapeA == mc->shapeA && c->shapeB == mc->meshShape)
			{
				known = true;
				break;
			}
		}
		if (known)
			continue;
		phContact* c = Create(mc->shapeA, mc->bodyA, mc->meshShape, mc->bodyB);
		if (!c)
			return;
		c->routine = mc->routine;
		c->triangle = triangle;
		c->treeLeaf = leaf;
		c->parent = mc;
		if (mc->childCount < phMeshContact::kMaxChildren)
			mc->children[mc->childCount++] = leaf;
	}
}

void phContactManager::RefreshTriangles()
{
	for (phMeshContact* mc = meshContactList; mc; mc = mc->next)
		RefreshTriangles(mc);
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

	// Touching hull pairs whose bodies barely moved against each other since the manifold was
	// made keep it: its points are in the bodies' frames, and the solver measures them anew.
	bool hulls = c->routine == phCollideHulls && !c->shapeA->sensor && !c->shapeB->sensor;
	phTransform pose;
	if (hulls)
	{
		pose = phMulT(c->bodyA->transform, c->bodyB->transform);
		if (c->reusable && c->IsTouching() && IsSamePose(pose, c->evaluatedPose))
		{
			c->flags |= phContact::e_wasTouchingFlag;
			return;
		}
	}
	c->Update(nullptr);
	if (hulls && c->IsTouching())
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

void phContactManager::Collide()
{
	if (contactCount == 0)
		return;

	phContact** array = static_cast<phContact**>(stack->Allocate(int(sizeof(phContact*)) * contactCount));
	if (!array)
		return;
	int n = 0;
	phContact* c = contactList;
	while (c)
	{
		phContact* next = c->next;
		phShape* shapeA = c->shapeA;
		phShape* shapeB = c->shapeB;
		if (!ShouldCollide(shapeA, shapeB))
		{
			Destroy(c);
			c = next;
			continue;
		}
		if (!c->bodyA->IsAwake() && !c->bodyB->IsAwake())
		{
			c = next;
			continue;
		}
		if (c->parent)
		{
			const phMeshData* mesh = shapeB->mesh;
			if (!phTestOverlap(mesh->tree.nodes[c->treeLeaf].aabb, c->parent->box))
			{
				Destroy(c);
				c = next;
				continue;
			}
		}
		if (!broadPhase.TestOverlap(shapeA->proxyId, shapeB->proxyId))
		{
			Destroy(c);
			c = next;
			continue;
		}
		array[n++] = c;
		c = next;
	}

	// One more job than workers so the calling thread takes a share.
	int jobCount = workerCount + 1;
	UpdateJob jobs[16];
	if (jobCount > 16)
		jobCount = 16;
	int per = n / jobCount;
	for (int j = 0; j < jobCount; ++j)
	{
		jobs[j].contacts = array + j * per;
		jobs[j].count = j == jobCount - 1 ? per + n % jobCount : per;
		jobs[j].changed = 0;
		if (jobs[j].count == 0)
			continue;
		if (threadedNarrowPhase && pool)
			pool->Submit(RunUpdateJob, &jobs[j]);
		else
			RunUpdateJob(&jobs[j]);
	}
	if (pool)
		pool->HelpAndWait();

	// Only the changed contacts, in the order of the contact list, as the jobs kept them.
	for (int j = 0; j < jobCount; ++j)
	{
		for (int i = 0; i < jobs[j].changed; ++i)
		{
			phContact* contact = jobs[j].contacts[i];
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
	}
	stack->Free();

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
