#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A marker that files and the editor may attach; no system reads it.
class CSentryAttackShieldDebris : public Component
{
public:
    CSentryAttackShieldDebris() = default;
    CSentryAttackShieldDebris(const CSentryAttackShieldDebris& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CSentryAttackShieldDebris>(); }
};
}
