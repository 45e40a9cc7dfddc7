#pragma once

#include <cfloat>

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A door that slides from where it stood when it joined the game to
// EndPosition while a door opener (tag 9) is near, and back once it leaves.
class CArenaDoor : public Component
{
public:
    CArenaDoor() = default;
    CArenaDoor(const CArenaDoor& other) = default;
    CArenaDoor& operator=(const CArenaDoor& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CArenaDoor>(); }

    // Local position when fully open (a position, not an offset).
    ZRV_Math::Vector3 EndPosition;
    // Local position when the door joined the system: the closed position.
    ZRV_Math::Vector3 StartPosition;
    // An opener nearer than this to the closed position opens the door.
    float ActivationDistance = 20.0f;
    // Seconds since the door last started opening or closing; the largest
    // float keeps a fresh door still until an opener first comes near.
    float MoveTime = FLT_MAX;
    // Seconds an opening or a closing takes.
    float TimeOpening = 5.0f;
    bool OpenerInRange = false;
};
}
