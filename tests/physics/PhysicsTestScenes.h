#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "phHull.h"
#include "phScene.h"

// Scene-building helpers shared by the physics suites.
namespace PhysicsTest
{
constexpr float kTimeStep = 1.0f / 60.0f;

inline phTransform Identity()
{
	phTransform xf;
	xf.SetIdentity();
	return xf;
}

// A box hull of the given full extents, owned by the scene heap.
inline phHull* MakeBoxHull(phScene& scene, const phVec3& size)
{
	phHull* hull = scene.CreateBoxHull();
	hull->Scale(size);
	return hull;
}

inline phBody* AddBody(phScene& scene, phBodyType type, const phVec3& position, const phVec3& axis = phVec3(),
                       float angle = 0.0f)
{
	phBodyDef def;
	def.bodyType = type;
	def.position = position;
	def.axis = axis;
	def.angle = angle;
	return scene.CreateBody(def);
}

inline phShape* AddBox(phBody* body, phHull* hull, float friction = 0.6f, float restitution = 0.0f,
                       float density = 1.0f)
{
	phShapeDef def;
	def.SetHull(Identity(), hull);
	def.SetFriction(friction);
	def.SetRestitution(restitution);
	def.SetDensity(density);
	return body->AddShape(def);
}

inline phShape* AddSphere(phBody* body, float radius, float friction = 0.6f, float restitution = 0.0f)
{
	phShapeDef def;
	def.SetSphere(radius, phVec3());
	def.SetFriction(friction);
	def.SetRestitution(restitution);
	return body->AddShape(def);
}

inline phShape* AddCapsule(phBody* body, float radius, const phVec3& a, const phVec3& b, float friction = 0.6f)
{
	phShapeDef def;
	def.SetCapsule(radius, a, b);
	def.SetFriction(friction);
	def.SetRestitution(0.0f);
	return body->AddShape(def);
}

// A static ground slab whose top face is y = 0.
inline phBody* AddGround(phScene& scene, float halfSize = 50.0f)
{
	phHull* hull = MakeBoxHull(scene, phVec3(2 * halfSize, 1.0f, 2 * halfSize));
	phBody* ground = AddBody(scene, e_staticBody, phVec3(0, -0.5f, 0));
	AddBox(ground, hull);
	return ground;
}

// A triangle soup of n x n squares of the given size from (x0, z0), each cut along its diagonal,
// at the heights height(x, z) gives.
template <typename Height>
std::vector<phVec3> GridSoup(int n, float x0, float z0, float cell, Height height)
{
	std::vector<phVec3> soup;
	for (int i = 0; i < n; ++i)
		for (int j = 0; j < n; ++j)
		{
			float xa = x0 + cell * float(i), za = z0 + cell * float(j), xb = xa + cell, zb = za + cell;
			phVec3 a(xa, height(xa, za), za), b(xa, height(xa, zb), zb), c(xb, height(xb, zb), zb), e(xb, height(xb, za), za);
			for (const phVec3& p : {a, b, c, a, c, e})
				soup.push_back(p);
		}
	return soup;
}

inline void StepFor(phScene& scene, int steps)
{
	for (int i = 0; i < steps; ++i)
		scene.Step();
}

inline bool AllAsleep(const phScene& scene)
{
	for (phBody* b = scene.bodyList; b; b = b->next)
		if (b->IsDynamic() && b->IsAwake())
			return false;
	return true;
}

// Bytes that define a body's motion state, for bit-exact comparisons.
inline void AppendState(const phBody* b, std::vector<uint8_t>& out)
{
	auto append = [&out](const void* data, size_t size) {
		const uint8_t* bytes = static_cast<const uint8_t*>(data);
		out.insert(out.end(), bytes, bytes + size);
	};
	append(&b->sweep, sizeof(b->sweep));
	append(&b->linearVelocity, sizeof(b->linearVelocity));
	append(&b->angularVelocity, sizeof(b->angularVelocity));
	append(&b->transform, sizeof(b->transform));
	append(&b->flags, sizeof(b->flags));
	append(&b->sleepTime, sizeof(b->sleepTime));
}
}
