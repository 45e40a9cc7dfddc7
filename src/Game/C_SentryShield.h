#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A marker that files and the editor may attach; no system reads it.
class CSentryShield : public Component
{
public:
    CSentryShield() = default;
    CSentryShield(const CSentryShield& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CSentryShield>(); }
};
}
