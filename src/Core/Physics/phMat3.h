#pragma once

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "phVec3.h"

// 3x3 matrix stored as three columns; M·v = ex·v.x + ey·v.y + ez·v.z.
struct phMat3
{
	phVec3 ex{1.0f, 0.0f, 0.0f};
	phVec3 ey{0.0f, 1.0f, 0.0f};
	phVec3 ez{0.0f, 0.0f, 1.0f};

	constexpr phMat3() = default;
	constexpr phMat3(const phVec3& c1, const phVec3& c2, const phVec3& c3) : ex(c1), ey(c2), ez(c3) {}

	void SetIdentity() { ex.Set(1, 0, 0); ey.Set(0, 1, 0); ez.Set(0, 0, 1); }
	void SetZero() { ex.SetZero(); ey.SetZero(); ez.SetZero(); }

	// Rotation by angle (radians) about axis; the axis is used as given, not normalised.
	void Set(const phVec3& axis, float angle)
	{
		float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
		float x = axis.x, y = axis.y, z = axis.z;
		ex.Set(t * x * x + c, t * x * y + s * z, t * x * z - s * y);
		ey.Set(t * x * y - s * z, t * y * y + c, t * y * z + s * x);
		ez.Set(t * x * z + s * y, t * y * z - s * x, t * z * z + c);
	}

	// The nine elements in storage order: ex, then ey, then ez.
	void Set(float a11, float a21, float a31, float a12, float a22, float a32, float a13, float a23, float a33)
	{
		ex.Set(a11, a21, a31);
		ey.Set(a12, a22, a32);
		ez.Set(a13, a23, a33);
	}

	phVec3 operator*(const phVec3& v) const { return v.x * ex + v.y * ey + v.z * ez; }
	void operator+=(const phMat3& m) { ex += m.ex; ey += m.ey; ez += m.ez; }
	void operator-=(const phMat3& m) { ex -= m.ex; ey -= m.ey; ez -= m.ez; }

	phMat3 Transposed() const
	{
		return phMat3(phVec3(ex.x, ey.x, ez.x), phVec3(ex.y, ey.y, ez.y), phVec3(ex.z, ey.z, ez.z));
	}

	// Inverse by cofactors over the determinant; a singular matrix gives zero.
	phMat3 GetInverse() const
	{
		float det = phDot(ex, phCross(ey, ez));
		if (std::fabs(det) >= FLT_MIN)
			return CofactorInverse(*this, det);
		// The inertia of a body of a few millimetres has a determinant below the float range:
		// invert the matrix scaled to unit size and scale back, instead of dividing by nothing.
		float largest = 0.0f;
		for (const phVec3* column : {&ex, &ey, &ez})
			for (int k = 0; k < 3; ++k)
				largest = std::fmax(largest, std::fabs((*column)[k]));
		if (largest == 0.0f)
			return Zero();
		float up = 1.0f / largest;
		phMat3 scaled(up * ex, up * ey, up * ez);
		float scaledDet = phDot(scaled.ex, phCross(scaled.ey, scaled.ez));
		if (std::fabs(scaledDet) < FLT_MIN)
			return Zero();
		phMat3 inverse = CofactorInverse(scaled, scaledDet);
		return phMat3(up * inverse.ex, up * inverse.ey, up * inverse.ez);
	}

private:
	static phMat3 Zero()
	{
		phMat3 r;
		r.SetZero();
		return r;
	}

	static phMat3 CofactorInverse(const phMat3& m, float det)
	{
		float inv = 1.0f / det;
		phVec3 r0 = phCross(m.ey, m.ez), r1 = phCross(m.ez, m.ex), r2 = phCross(m.ex, m.ey);
		// Rows of the inverse are the cross products above; store as columns.
		phMat3 r;
		r.ex.Set(r0.x * inv, r1.x * inv, r2.x * inv);
		r.ey.Set(r0.y * inv, r1.y * inv, r2.y * inv);
		r.ez.Set(r0.z * inv, r1.z * inv, r2.z * inv);
		return r;
	}
};

inline phMat3 operator*(float s, const phMat3& m) { return phMat3(s * m.ex, s * m.ey, s * m.ez); }
inline phMat3 operator+(const phMat3& a, const phMat3& b) { return phMat3(a.ex + b.ex, a.ey + b.ey, a.ez + b.ez); }
inline phMat3 operator-(const phMat3& a, const phMat3& b) { return phMat3(a.ex - b.ex, a.ey - b.ey, a.ez - b.ez); }

inline phVec3 phMul(const phMat3& a, const phVec3& v) { return a * v; }
inline phMat3 phMul(const phMat3& a, const phMat3& b) { return phMat3(a * b.ex, a * b.ey, a * b.ez); }
// Transposed rotation applied to a vector.
inline phVec3 phMulT(const phMat3& a, const phVec3& v) { return phVec3(phDot(a.ex, v), phDot(a.ey, v), phDot(a.ez, v)); }
// Aᵀ·B.
inline phMat3 phMulT(const phMat3& a, const phMat3& b) { return phMat3(phMulT(a, b.ex), phMulT(a, b.ey), phMulT(a, b.ez)); }

// Outer product a·bᵀ.
inline phMat3 phOuter(const phVec3& a, const phVec3& b) { return phMat3(b.x * a, b.y * a, b.z * a); }
inline phMat3 phDiagonal(float d) { return phMat3(phVec3(d, 0, 0), phVec3(0, d, 0), phVec3(0, 0, d)); }
