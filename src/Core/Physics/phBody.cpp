#include "phBody.h"

#include <initializer_list>
#include <new>

#include "phContact.h"
#include "phContactManager.h"
#include "phHeap.h"
#include "phScene.h"
#include "phShape.h"

phBody::phBody(const phBodyDef& def, phScene* inScene)
{
	linearVelocity = def.linearVelocity;
	angularVelocity = def.angularVelocity;

	phVec3 axis = def.axis;
	axis.Normalize();
	transform.rotation.Set(axis, def.angle);
	transform.position = def.position;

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

	ResetMassData();

	shape->proxyId = scene->contactManager.broadPhase.AddProxy(box, shape);
	scene->shapesAdded = true;
	return shape;
}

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
	phMeshContact* mc = manager.meshContactList;
	while (mc)
	{
		phMeshContact* next = mc->next;
		if (mc->shapeA == shape || mc->meshShape == shape)
			manager.DestroyMeshContact(mc);
		mc = next;
	}

	manager.broadPhase.RemoveProxy(shape->proxyId);
	ResetMassData();
	shape->~phShape();
	scene->heap.Free(shape);
}

void phBody::DestroyShapeList(phShape*& head)
{
	phContactManager& manager = scene->contactManager;
	phShape* shape = head;
	while (shape)
	{
		phShape* next = shape->next;
		manager.broadPhase.RemoveProxy(shape->proxyId);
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
	sweep.c0 = sweep.c = transform.rotation * sweep.localCenter + position;
	sweep.a0 = sweep.a = angle;
	sweep.axis = axis;
	SynchronizeProxies();
}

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
		phMat3 central = inertia - totalMass * (phDiagonal(c.LengthSquared()) - phOuter(c, c));
		invI = central.GetInverse();
		if (flags & e_lockAxisXFlag)
			invI.ex.SetZero();
		if (flags & e_lockAxisYFlag)
			invI.ey.SetZero();
		if (flags & e_lockAxisZFlag)
			invI.ez.SetZero();
	}
	else
	{
		mass = 0.0f;
		invMass = 1.0f;
	}
	sweep.c0 = sweep.c = transform.rotation * sweep.localCenter + transform.position;
}

void phBody::SynchronizeProxies()
{
	phTransform start;
	start.rotation.Set(sweep.axis, sweep.a0);
	start.position = sweep.c0 - start.rotation * sweep.localCenter;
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
	transform.position = sweep.c - transform.rotation * sweep.localCenter;
}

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
	linearVelocity.SetZero();
	angularVelocity.SetZero();
	force.SetZero();
	torque.SetZero();
}

void phBody::WakeUp()
{
	if (!(flags & e_awakeFlag))
	{
		flags |= e_awakeFlag;
		sleepTime = 0.0f;
	}
}
