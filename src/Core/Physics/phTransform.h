#pragma once

#include "phMat3.h"

// A frame: maps a local point p to rotation·p + position.
struct phTransform
{
	phVec3 position;
	phMat3 rotation;

	constexpr phTransform() = default;
	constexpr phTransform(const phVec3& inPosition, const phMat3& inRotation) : position(inPosition), rotation(inRotation) {}

	void SetIdentity() { position.SetZero(); rotation.SetIdentity(); }
};

inline phVec3 phMul(const phTransform& t, const phVec3& p) { return t.rotation * p + t.position; }
inline phVec3 phMulT(const phTransform& t, const phVec3& p) { return phMulT(t.rotation, p - t.position); }

// A·B: B's frame placed inside A's.
inline phTransform phMul(const phTransform& a, const phTransform& b)
{
	return phTransform(a.rotation * b.position + a.position, phMul(a.rotation, b.rotation));
}

// Aᵀ·B: B's frame expressed in A's.
inline phTransform phMulT(const phTransform& a, const phTransform& b)
{
	return phTransform(phMulT(a.rotation, b.position - a.position), phMulT(a.rotation, b.rotation));
}
