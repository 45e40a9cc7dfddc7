#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A marker that files and the editor may attach; no system reads it.
class CSentryAttackShieldHitbox : public Component
{
public:
    CSentryAttackShieldHitbox() = default;
    CSentryAttackShieldHitbox(const CSentryAttackShieldHitbox& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CSentryAttackShieldHitbox>(); }
};
}
