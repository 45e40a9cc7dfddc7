#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// The outer node of a power-node puzzle, to be hit twice within a window.
// Run-time state only: nothing of it is stored in files.
class CPowerNodeOuter : public Component
{
public:
    CPowerNodeOuter() = default;
    CPowerNodeOuter(const CPowerNodeOuter& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPowerNodeOuter>(); }

    // The activation window is open.
    bool Active = false;
    // Seconds left in the window.
    float WindowTimer = 1.0f;
};
}
