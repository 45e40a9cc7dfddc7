#pragma once

#include <cstdint>
#include <cstring>

#include "phVec3.h"

// Four bytes naming the features that produced a contact point.
struct phContactId
{
	uint8_t bytes[4] = {0, 0, 0, 0};

	uint32_t Key() const
	{
		uint32_t key;
		std::memcpy(&key, bytes, 4);
		return key;
	}
	void SetKey(uint32_t key) { std::memcpy(bytes, &key, 4); }
	bool operator==(const phContactId& other) const { return Key() == other.Key(); }
};

struct phManifoldPoint
{
	phVec3 localPoint;
	float normalImpulse = 0.0f;
	float tangentImpulse[2] = {0.0f, 0.0f};
	phContactId id;
};

enum phManifoldType : int
{
	e_spheres = 0,
	e_faceA = 1,
	e_faceB = 2,
	e_edgeA = 3,
	e_edgeB = 4,
};

// Up to four contact points in the bodies' own frames, matched step to step by id.
struct phManifold
{
	static constexpr int kMaxPoints = 4;

	phManifoldPoint points[kMaxPoints];
	phVec3 localNormal;
	phVec3 localPoint;
	int type = e_spheres;
	int pointCount = 0;
};
