#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks the shell of a power-node puzzle, which turns all the time.
class CPowerNodeOuterShell : public Component
{
public:
    CPowerNodeOuterShell() = default;
    CPowerNodeOuterShell(const CPowerNodeOuterShell& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPowerNodeOuterShell>(); }
};
}
