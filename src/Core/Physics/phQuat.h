#pragma once

#include "phMat3.h"

// Orientation quaternion used by the solver: (x, y, z) vector part, w scalar part.
struct phQuat
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float w = 1.0f;

	constexpr phQuat() = default;
	constexpr phQuat(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

	static phQuat FromAxisAngle(const phVec3& axis, float angle)
	{
		float s = std::sin(0.5f * angle);
		return phQuat(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle));
	}

	// q += ½·(omega, 0)·q, the first-order change of q under angular displacement omega.
	void Integrate(const phVec3& omega)
	{
		float qx = x, qy = y, qz = z, qw = w;
		x += 0.5f * (omega.x * qw + omega.y * qz - omega.z * qy);
		y += 0.5f * (omega.y * qw + omega.z * qx - omega.x * qz);
		z += 0.5f * (omega.z * qw + omega.x * qy - omega.y * qx);
		w += 0.5f * (-omega.x * qx - omega.y * qy - omega.z * qz);
	}

	// Unit length again; a zero quaternion becomes the identity.
	void Normalize()
	{
		float lengthSquared = x * x + y * y + z * z + w * w;
		if (lengthSquared == 0.0f)
		{
			x = y = z = 0.0f;
			w = 1.0f;
			return;
		}
		float inv = 1.0f / std::sqrt(lengthSquared);
		if (inv > 1e-8f)
		{
			x *= inv; y *= inv; z *= inv; w *= inv;
		}
	}

	phMat3 GetRotation() const
	{
		return phMat3(phVec3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)),
		              phVec3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)),
		              phVec3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)));
	}

	// Axis and angle of a unit quaternion. The angle comes from atan2 of the vector part's length,
	// which keeps tiny rotations that acos(w) rounds away; the axis is the unit vector part.
	void GetAxisAngle(phVec3& outAxis, float& outAngle) const
	{
		float s = std::sqrt(x * x + y * y + z * z);
		outAngle = 2.0f * std::atan2(s, w);
		if (s == 0.0f)
			outAxis.SetZero();
		else
			outAxis = (1.0f / s) * phVec3(x, y, z);
	}
};
