#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// The inner node of a power-node puzzle; active once the puzzle is complete.
// Run-time state only: nothing of it is stored in files.
class CPowerNodeInner : public Component
{
public:
    CPowerNodeInner() = default;
    CPowerNodeInner(const CPowerNodeInner& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPowerNodeInner>(); }

    // Set by the second hit in the window; never cleared.
    bool Active = false;
};
}
