/*
 * Keeps a rigid body's pose, mass and shapes in step with each other and with the scene. The sweep
 * holds the centre of mass and angle at the start and end of a step, and transform is the pose
 * derived from its end. Shapes hang in one list per kind, and adding or removing one updates the
 * mass data and the broad phase. Contacts have to go before the shapes they refer to. Shapes and
 * split hulls come from the scene's heap, while Shatter takes its working arrays from the scene's
 * stack.
 */
#include "phBody.h"

#include <initializer_list>
#include <new>

#include "phContact.h"
#include "phContactManager.h"
#include "phHeap.h"
#include "phScene.h"
#include "phShape.h"
#include "phSplitHull.h"
#include "ZRV_Math/Random.h"

phBody::phBody(const phBodyDef& def, phScene* inScene)
{
	linearVelocity = def.linearVelocity;
	angularVelocity = def.angularVelocity;

	phVec3 axis = def.axis;
	axis.Normalize();
	transform.rotation.Set(axis, def.angle);
	transform.position = def.position;

	// Without shapes the centre of mass is the body origin, so both ends of the sweep start at the
	// position.
	sweep.localCenter.SetZero();
	sweep.c0 = sweep.c = def.position;
	sweep.axis = def.axis;
	sweep.a0 = sweep.a = def.angle;
	sweep.alpha0 = 0.0f;

	sleepTime = 0.0f;
	gravityScale = def.gravityScale;
	layers = def.layers;
	userData = def.userData;
	scene = inScene;

	mass = 0.0f;
	invMass = 1.0f;
	invI.SetZero();
	invIWorld.SetZero();

	flags = 0;
	switch (def.bodyType)
	{
	case e_dynamicBody: flags |= e_dynamicFlag; break;
	case e_kinematicBody: flags |= e_kinematicFlag; break;
	default:
		flags |= e_staticFlag;
		linearVelocity.SetZero();
		angularVelocity.SetZero();
		break;
	}
	if (def.allowSleep)
		flags |= e_allowSleepFlag;
	if (def.awake)
		flags |= e_awakeFlag;
	if (def.lockAxisX)
		flags |= e_lockAxisXFlag;
	if (def.lockAxisY)
		flags |= e_lockAxisYFlag;
	if (def.lockAxisZ)
		flags |= e_lockAxisZFlag;
}

// Returns the address of the list head, so callers can relink the first shape like any other. An
// unknown kind gives null, which AddShape turns into a refusal.
phShape** phBody::GetList(int kind)
{
	switch (kind)
	{
	case e_sphereShape: return &spheres;
	case e_capsuleShape: return &capsules;
	case e_hullShape: return &hulls;
	case e_meshShape: return &meshes;
	default: return nullptr;
	}
}

// Returns null and leaves the body as it was for an unknown kind, a hull or mesh shape without its
// data, or a full heap.
phShape* phBody::AddShape(const phShapeDef& def)
{
	phShape** list = GetList(def.kind);
	if (!list)
		return nullptr;
	if ((def.kind == e_hullShape && !def.hull) || (def.kind == e_meshShape && !def.mesh))
		return nullptr;
	void* memory = scene->heap.Allocate(int(sizeof(phShape)));
	if (!memory)
		return nullptr;
	phShape* shape = new (memory) phShape();
	switch (def.kind)
	{
	case e_sphereShape:
		shape->transform.position = def.center;
		shape->transform.rotation.SetIdentity();
		break;
	case e_capsuleShape:
		shape->transform.SetIdentity();
		shape->pointA = def.pointA;
		shape->pointB = def.pointB;
		break;
	case e_hullShape:
		shape->transform = def.transform;
		shape->hull = def.hull;
		break;
	default:
		shape->transform = def.transform;
		shape->mesh = def.mesh;
		break;
	}
	shape->kind = def.kind;
	shape->radius = def.radius;
	shape->next = *list;
	*list = shape;

	phAABB box = shape->ComputeAABB(transform);
	shape->aabb = shape->ComputeContactAABB(transform);
	shape->body = this;
	shape->friction = def.friction;
	shape->restitution = def.restitution;
	shape->density = def.density;
	shape->userData = def.userData;
	shape->sensor = def.sensor;

	// The shape is already linked and has its density, so the new totals include it.
	ResetMassData();

	shape->proxyId = scene->contactManager.broadPhase.AddProxy(box, shape);
	scene->shapesAdded = true;
	return shape;
}

// A null shape or one of another body is ignored. The shape's memory goes last, because its
// contacts and its proxy id are still needed on the way.
void phBody::RemoveShape(phShape* shape)
{
	if (!shape || shape->body != this)
		return;
	phShape** link = GetList(shape->kind);
	while (*link && *link != shape)
		link = &(*link)->next;
	if (*link != shape)
		return;
	*link = shape->next;

	phContactManager& manager = scene->contactManager;
	phContactEdge* edge = contactList;
	while (edge)
	{
		phContactEdge* next = edge->next;
		phContact* c = edge->contact;
		if (c->shapeA == shape || c->shapeB == shape)
		{
			// The successor may be the other edge of the same contact; skip it too.
			while (next && next->contact == c)
				next = next->next;
			manager.Destroy(c);
		}
		edge = next;
	}
	// Mesh contacts are kept in one list for the whole scene, and the shape may be on either side
	// of them.
	phMeshContact* mc = manager.meshContactList;
	while (mc)
	{
		phMeshContact* next = mc->next;
		if (mc->shapeA == shape || mc->meshShape == shape)
			manager.DestroyMeshContact(mc);
		mc = next;
	}

	manager.broadPhase.RemoveProxy(shape->proxyId);
	// The shape is out of its list by now, so its mass no longer counts.
	ResetMassData();
	// Only hulls made by Shatter belong to the shape; others stay with whoever supplied them.
	if (shape->ownsHull)
		scene->heap.Free(shape->hull);
	shape->~phShape();
	scene->heap.Free(shape);
}

// Leaves contacts alone, so the caller must have removed them first.
void phBody::DestroyShapeList(phShape*& head)
{
	phContactManager& manager = scene->contactManager;
	phShape* shape = head;
	while (shape)
	{
		phShape* next = shape->next;
		manager.broadPhase.RemoveProxy(shape->proxyId);
		if (shape->ownsHull)
			scene->heap.Free(shape->hull);
		shape->~phShape();
		scene->heap.Free(shape);
		shape = next;
	}
	head = nullptr;
}

void phBody::RemoveAllShapes()
{
	// Contacts first: destroying them reads the shapes.
	scene->contactManager.RemoveContactsFromBody(this);
	DestroyShapeList(spheres);
	DestroyShapeList(capsules);
	DestroyShapeList(hulls);
	DestroyShapeList(meshes);
}

void phBody::SetTransform(const phVec3& position, const phVec3& axis, float angle)
{
	transform.position = position;
	transform.rotation.Set(axis, angle);
	// Both ends of the sweep get the new pose, so the move counts as a jump: the proxies cover the
	// new place and not the path to it.
	sweep.c0 = sweep.c = transform.rotation * sweep.localCenter + position;
	sweep.a0 = sweep.a = angle;
	sweep.axis = axis;
	SynchronizeProxies();
	// A moved static body's contacts with sleepers are looked at again.
	if (IsStatic())
	{
		for (phContactEdge* edge = contactList; edge; edge = edge->next)
			edge->contact->settled = false;
		if (IsAwake())
			scene->NoteStaticAwake(this);
	}
}

// Adds up mass, first moment and inertia over spheres, capsules and hulls; meshes add nothing.
// Bodies that are not dynamic end with zero inverse mass and their centre at the origin.
void phBody::ResetMassData()
{
	invI.SetZero();
	invIWorld.SetZero();
	mass = 0.0f;
	invMass = 0.0f;
	sweep.localCenter.SetZero();

	if (!IsDynamic())
	{
		sweep.c0 = sweep.c = transform.position;
		sweep.a0 = sweep.a;
		return;
	}

	float totalMass = 0.0f;
	phVec3 moment;
	phMat3 inertia{phVec3(), phVec3(), phVec3()};
	for (phShape* list : {spheres, capsules, hulls})
	{
		for (phShape* shape = list; shape; shape = shape->next)
		{
			if (shape->density == 0.0f)
				continue;
			phMassData data = shape->ComputeMass();
			totalMass += data.mass;
			moment += data.mass * data.center;
			inertia += data.inertia;
		}
	}

	if (totalMass > 0.0f)
	{
		mass = totalMass;
		invMass = 1.0f / totalMass;
		phVec3 c = invMass * moment;
		sweep.localCenter = c;
		// Moves the inertia from the body origin to the centre of mass. For mass 2 and a centre at
		// (3, 0, 0) it subtracts 0 about x and 18 about y and z.
		phMat3 central = inertia - totalMass * (phDiagonal(c.LengthSquared()) - phOuter(c, c));
		invI = central.GetInverse();
		// Axes are locked after the inversion, since a matrix with a zeroed vector has no inverse.
		if (flags & e_lockAxisXFlag)
			invI.ex.SetZero();
		if (flags & e_lockAxisYFlag)
			invI.ey.SetZero();
		if (flags & e_lockAxisZFlag)
			invI.ez.SetZero();
	}
	else
	{
		// A dynamic body without mass still moves under forces, as if its mass were 1, but its
		// zero inverse inertia keeps torque from turning it.
		mass = 0.0f;
		invMass = 1.0f;
	}
	sweep.c0 = sweep.c = transform.rotation * sweep.localCenter + transform.position;
}

phTransform phBody::GetStartTransform() const
{
	phTransform start;
	start.rotation.Set(sweep.axis, sweep.a0);
	start.position = sweep.c0 - start.rotation * sweep.localCenter;
	return start;
}

// The proxy box spans the start and end poses, so that a fast body is not missed in between, while
// shape->aabb holds the end pose alone. A box from -1 to 1 carried 10 along x gets a proxy from -1
// to 11 and an aabb from 9 to 11.
void phBody::SynchronizeProxies()
{
	phTransform start = GetStartTransform();
	phVec3 displacement = transform.position - start.position;

	phBroadPhase& broadPhase = scene->contactManager.broadPhase;
	for (phShape* list : {spheres, capsules, hulls})
	{
		for (phShape* shape = list; shape; shape = shape->next)
		{
			phAABB now = shape->ComputeAABB(transform);
			phAABB box = phCombine(shape->ComputeAABB(start), now);
			shape->aabb = now;
			if (shape->kind == e_hullShape)
				shape->aabb.Grow(shape->radius);
			if (broadPhase.MoveProxy(shape->proxyId, box, displacement))
				broadPhase.MarkMoved(shape->proxyId);
		}
	}
	for (phShape* shape = meshes; shape; shape = shape->next)
	{
		shape->aabb = shape->ComputeContactAABB(transform);
		if (broadPhase.MoveProxy(shape->proxyId, shape->ComputeAABB(start), phVec3()))
			broadPhase.MarkMoved(shape->proxyId);
	}
}

void phBody::SynchronizeTransform()
{
	transform.rotation.Set(sweep.axis, sweep.a);
	// Undoes c = rotation * localCenter + position, so the rotation has to be set first.
	transform.position = sweep.c - transform.rotation * sweep.localCenter;
}

// Ends the sweep at the start point that sweep.Advance leaves, so no motion remains in it, and
// rebuilds the transform from there.
void phBody::Advance(float alpha)
{
	sweep.Advance(alpha);
	sweep.c = sweep.c0;
	sweep.a = sweep.a0;
	SynchronizeTransform();
}

void phBody::PutToSleep()
{
	flags &= ~e_awakeFlag;
	sleepTime = 0.0f;
	// A kinematic body's velocity is the game's to set; sleeping must not stop a lift.
	if (!IsKinematic())
	{
		linearVelocity.SetZero();
		angularVelocity.SetZero();
	}
	force.SetZero();
	torque.SetZero();
}

// Does nothing on a body that is awake, so its sleep time keeps running.
void phBody::WakeUp()
{
	if (!(flags & e_awakeFlag))
	{
		flags |= e_awakeFlag;
		sleepTime = 0.0f;
		if (scene && IsStatic())
			scene->NoteStaticAwake(this);
		if (scene && scene->stepping)
			scene->NoteWoken(this);
	}
}

// Cuts the first hull with count random planes and replaces this body by one body per piece; the
// body is gone afterwards. It stays untouched when it has no hull, count is below 1, the stack is
// full or the first cut fails.
void phBody::Shatter(const phVec3& point, float spread, int count, void (*onPiece)(phBody*))
{
	// The count comes from game data: 2^count pieces must stay reasonable.
	constexpr int kMaxCuts = 10;
	const phShape* cut = hulls;
	if (!cut || !cut->hull || count < 1)
		return;
	if (count > kMaxCuts)
		count = kMaxCuts;

	phStackAllocator& stack = scene->stack;
	phHeap& heap = scene->heap;
	phTransform w = phMul(transform, cut->transform);
	// Each cut at most doubles the pieces, so 3 cuts need room for 8.
	int maxPieces = 1 << count;
	phHalfSpace* planes = static_cast<phHalfSpace*>(stack.Allocate(int(sizeof(phHalfSpace)) * count));
	phHull** current = static_cast<phHull**>(stack.Allocate(int(sizeof(phHull*)) * maxPieces));
	phHull** next = static_cast<phHull**>(stack.Allocate(int(sizeof(phHull*)) * maxPieces));
	auto release = [&stack] {
		stack.Free();
		stack.Free();
		stack.Free();
	};
	if (!planes || !current || !next)
	{
		release();
		return;
	}

	const float scale = 3.051851e-05f;
	for (int i = 0; i < count; ++i)
	{
		phVec3 offset, normal;
		// With spread 2, a draw of 0 gives -2 and a draw of 32767 about 2. The order of the draws
		// decides which planes a given random sequence yields.
		offset.z = 2.0f * spread * (float(ZRV_Math::RandomInt()) * scale) - spread;
		offset.y = 2.0f * spread * (float(ZRV_Math::RandomInt()) * scale) - spread;
		offset.x = 2.0f * spread * (float(ZRV_Math::RandomInt()) * scale) - spread;
		normal.z = 2.0f * (float(ZRV_Math::RandomInt()) * scale) - 1.0f;
		normal.y = 2.0f * (float(ZRV_Math::RandomInt()) * scale) - 1.0f;
		normal.x = 2.0f * (float(ZRV_Math::RandomInt()) * scale) - 1.0f;
		normal.Normalize();
		float distance = phDot(normal, point + offset);
		planes[i].normal = phMulT(w.rotation, normal);
		// Planes are chosen in world space but cut in the hull's own. With normal (1, 0, 0),
		// distance 5 and the hull at x = 3, the local distance is 2.
		planes[i].distance = distance - phDot(normal, w.position);
	}

	phSplitHullInput input;
	input.hull = cut->hull;
	input.plane = planes[0];
	input.heap = &heap;
	input.stack = &stack;
	phSplitHullOutput output;
	// The first cut stands apart because its input is still the shape's hull and must not be
	// freed, unlike the pieces cut in the loop below.
	phSplitHull(input, output);
	if (!output.ok)
	{
		release();
		return;
	}
	int pieceCount = 2;
	current[0] = output.front;
	current[1] = output.back;
	for (int i = 1; i < count; ++i)
	{
		int nextCount = 0;
		for (int k = 0; k < pieceCount; ++k)
		{
			input.hull = current[k];
			input.plane = planes[i];
			phSplitHull(input, output);
			if (output.ok)
			{
				next[nextCount++] = output.front;
				next[nextCount++] = output.back;
				heap.Free(current[k]);
			}
			else
			{
				// A piece that is not split is carried over whole, so the final count can be below
				// the maximum.
				next[nextCount++] = current[k];
			}
		}
		phHull** swap = current;
		current = next;
		next = swap;
		pieceCount = nextCount;
	}

	phBodyDef def;
	def.bodyType = GetType();
	def.position = transform.position;
	def.axis = sweep.axis;
	def.angle = sweep.a;
	def.linearVelocity = linearVelocity;
	def.angularVelocity = angularVelocity;
	def.gravityScale = gravityScale;
	def.layers = layers;
	def.allowSleep = (flags & e_allowSleepFlag) != 0;
	def.awake = (flags & e_awakeFlag) != 0;
	def.lockAxisX = (flags & e_lockAxisXFlag) != 0;
	def.lockAxisY = (flags & e_lockAxisYFlag) != 0;
	def.lockAxisZ = (flags & e_lockAxisZFlag) != 0;

	phShapeDef shapeDef;
	shapeDef.kind = e_hullShape;
	// The pieces stay in the old hull's space, so the same local transform puts them where they
	// were.
	shapeDef.transform = cut->transform;
	shapeDef.friction = cut->friction;
	shapeDef.restitution = cut->restitution;
	shapeDef.density = cut->density;
	shapeDef.sensor = cut->sensor;
	shapeDef.radius = 0.0f;
	shapeDef.userData = nullptr;

	for (int k = 0; k < pieceCount; ++k)
	{
		shapeDef.hull = current[k];
		phBody* piece = scene->CreateBody(def);
		phShape* shape = piece ? piece->AddShape(shapeDef) : nullptr;
		if (!shape)
		{
			// Out of heap: the pieces not yet placed are dropped.
			if (piece)
				scene->RemoveBody(piece);
			// Starts at k, because the hull of the failed piece has no owning shape either.
			for (int j = k; j < pieceCount; ++j)
				heap.Free(current[j]);
			break;
		}
		// From here on the hull is freed together with its shape.
		shape->ownsHull = true;
		if (onPiece)
			onPiece(piece);
	}
	release();
	// Comes last, since cut points to a shape of this body.
	scene->RemoveBody(this);
}
