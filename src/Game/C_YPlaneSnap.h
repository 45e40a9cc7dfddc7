#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// The height of a horizontal plane recorded for an entity. Data only:
// nothing reads it at run time, so attaching it moves nothing.
class CYPlaneSnap : public Component
{
public:
    CYPlaneSnap() = default;
    CYPlaneSnap(const CYPlaneSnap& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CYPlaneSnap>(); }

    float GetYPosToSnap() const { return YPosToSnap; }
    void SetYPosToSnap(float value) { YPosToSnap = value; }

    // World units.
    float YPosToSnap = 0.0f;
};
}
