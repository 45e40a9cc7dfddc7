#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks the remains SHealth leaves behind, which SDeathObject plays out.
class CDeathObjectTag : public Component
{
public:
    CDeathObjectTag() = default;
    CDeathObjectTag(const CDeathObjectTag& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CDeathObjectTag>(); }
};
}
