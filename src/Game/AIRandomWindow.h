#pragma once

#include <cfloat>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// A range a value is rolled from. Min is not tied to Max: a reversed window
// rolls between the two all the same.
struct AIRandomWindow final
{
    AIRandomWindow() = default;
    AIRandomWindow(float min, float max) : Min(min), Max(max) {}
    AIRandomWindow(const AIRandomWindow& other) = default;
    AIRandomWindow& operator=(const AIRandomWindow& other) = default;

    virtual Handle<Class> GetType() const { return KindOf<AIRandomWindow>(); }

    // A value from the engine's random generator between Min and Max.
    float Roll() const;

    float Min = 0.0f;
    float Max = FLT_MAX;
};
}
