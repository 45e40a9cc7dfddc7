#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// An experience orb: rests, is pushed toward the player and is collected near it.
class CExp : public Component
{
public:
    CExp() = default;
    CExp(const CExp& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CExp>(); }

    // Stored in files and editable; the orb's timing does not read it.
    float sleepTime = 10.2f;
    // Rest left (frame-time seconds); always starts at 2, whatever sleepTime holds.
    float sleepCountdown = 2.0f;
};
}
