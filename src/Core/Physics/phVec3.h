/*
 * Supplies the small vector type and the free functions that the rest of the physics code computes
 * with. State is just the three floats, zero by default. The compound operators, Set, SetZero and
 * Normalize change the vector in place, while the free functions build a new one. Lengths go
 * through LengthSquared, so comparing squared values avoids the square root.
 */
#pragma once

#include <cmath>

// Three-component single-precision vector of the physics engine.
struct phVec3
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;

	constexpr phVec3() = default;
	constexpr phVec3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

	void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
	void SetZero() { x = y = z = 0.0f; }

	// Index 0, 1 or 2 reaches x, y or z by their order in memory, so the fields must stay adjacent
	// and in this order. The index is not checked.
	float& operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }

	phVec3 operator-() const { return phVec3(-x, -y, -z); }
	void operator+=(const phVec3& v) { x += v.x; y += v.y; z += v.z; }
	void operator-=(const phVec3& v) { x -= v.x; y -= v.y; z -= v.z; }
	void operator*=(float s) { x *= s; y *= s; z *= s; }

	float LengthSquared() const { return x * x + y * y + z * z; }
	float Length() const { return std::sqrt(LengthSquared()); }

	// Scales to unit length and returns the old length; a zero vector stays zero.
	float Normalize()
	{
		float length = Length();
		// Guards the division below: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while a
		// zero vector skips the scaling and returns 0.
		if (length > 0.0f)
		{
			float inv = 1.0f / length;
			x *= inv; y *= inv; z *= inv;
		}
		return length;
	}
};

inline phVec3 operator+(const phVec3& a, const phVec3& b) { return phVec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline phVec3 operator-(const phVec3& a, const phVec3& b) { return phVec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline phVec3 operator*(float s, const phVec3& v) { return phVec3(s * v.x, s * v.y, s * v.z); }
inline phVec3 operator*(const phVec3& v, float s) { return phVec3(s * v.x, s * v.y, s * v.z); }
// Exact comparison with no tolerance, so results that differ by rounding are unequal.
inline bool operator==(const phVec3& a, const phVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float phDot(const phVec3& a, const phVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline phVec3 phCross(const phVec3& a, const phVec3& b)
{
	return phVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float phLength(const phVec3& v) { return v.Length(); }
inline float phDistanceSquared(const phVec3& a, const phVec3& b) { return (b - a).LengthSquared(); }
// A zero input comes back as zero, so callers can't assume a unit result unless they rule that
// out.
inline phVec3 phNormalize(const phVec3& v)
{
	phVec3 r = v;
	r.Normalize();
	return r;
}
inline phVec3 phMin(const phVec3& a, const phVec3& b)
{
	return phVec3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline phVec3 phMax(const phVec3& a, const phVec3& b)
{
	return phVec3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline phVec3 phAbs(const phVec3& v) { return phVec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Tangent basis of a unit normal: the first tangent avoids the normal's largest axis.
inline void phComputeBasis(const phVec3& n, phVec3& outT1, phVec3& outT2)
{
	// The bound is about 1/sqrt(3). A unit vector has a component at least that large, so the
	// chosen branch never builds a zero tangent. For n = (0, 1, 0) the second branch gives T1 =
	// (0, 0, -1) and T2 = (-1, 0, 0).
	if (std::fabs(n.x) >= 0.57735026f)
		outT1.Set(n.y, -n.x, 0.0f);
	else
		outT1.Set(0.0f, n.z, -n.y);
	outT1.Normalize();
	outT2 = phCross(n, outT1);
}
