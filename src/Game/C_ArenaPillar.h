#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks an arena's pillar; the arena's spawners create it like any other
// arena object and the wave counts it until it is broken.
class CArenaPillar : public Component
{
public:
    CArenaPillar() = default;
    CArenaPillar(const CArenaPillar& other) = default;
    CArenaPillar& operator=(const CArenaPillar& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CArenaPillar>(); }

    // Kept with the pillar's data; nothing reads them yet.
    float Height = 0.5f;
    float Width = 0.5f;
};
}
