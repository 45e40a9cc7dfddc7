#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A door held shut until the target spawners of its space are finished.
// Its fields are the pose recorded when it joined STargetSpawnerDoor; they
// are not stored in files.
class CTargetSpawnerDoor : public Component
{
public:
    CTargetSpawnerDoor() = default;
    CTargetSpawnerDoor(const CTargetSpawnerDoor& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTargetSpawnerDoor>(); }

    ZRV_Math::Vector3 closedPosition{0.0f, 0.0f, 0.0f};
    ZRV_Math::Quaternion closedRotation;
};
}
