#pragma once

// Conversions between quaternions, rotation matrices, axis-angle pairs and Euler angles.
// Euler angles here are those of the quaternion (x first, then z, then y, counter-clockwise);
// Matrix4::Rotate(x, y, z) uses another order and sense.

#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace ZRV_Math
{
// Rotation matrix of a unit quaternion, without translation.
Matrix4 ToMatrix4(const Quaternion& q);
// (cos(angle/2), axis·sin(angle/2)); the axis is not normalized.
Quaternion ToQuaternion(const Vector3& axis, float angle);
// Quaternion of the pure rotation in the upper-left 3x3 block of m.
Quaternion ToQuaternion(const Matrix4& m);
// Euler angles (radians) to quaternion: RotateY(y)·RotateZ(z)·RotateX(x).
Quaternion ToQuaternion(float x, float y, float z);
// Euler angles that ToQuaternion(x, y, z) takes; near z = ±pi/2 (singular band) x is 0.
Vector3 ToEuler(const Quaternion& q);
// Axis in x, y, z and angle (radians) in w of a rotation matrix; no rotation gives (1, 0, 0, 0).
Vector4 ToAxisAngle(const Matrix4& m);
}
