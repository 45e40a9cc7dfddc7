#pragma once

// The whole maths library.

#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Intersection.h"
#include "ZRV_Math/Matrix3.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Plane.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Random.h"
#include "ZRV_Math/Rotation.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"
