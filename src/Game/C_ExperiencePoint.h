/*
 * Declares a component without state of its own: what it tells is its presence on an entity.
 */
#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks an experience pick-up; no fields.
class CExperiencePoint : public Component
{
public:
    CExperiencePoint() = default;
    CExperiencePoint(const CExperiencePoint& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CExperiencePoint>(); }
};
}
