#pragma once

// The maths types the renderer's interface is written in.

#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Plane.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace ZRV_Engine
{
using ZRV_Math::AABB;
using ZRV_Math::Matrix4;
using ZRV_Math::Plane;
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;
}

namespace ZRV_CORE
{
using ZRV_Math::AABB;
using ZRV_Math::Matrix4;
using ZRV_Math::Plane;
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;
}
