#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An invisible sphere that reveals the materializable models of its id;
// SMaterializer hands it to the renderer every frame.
class CMaterializer : public Component
{
public:
    CMaterializer() = default;
    CMaterializer(const CMaterializer& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CMaterializer>(); }

    // Centre offset from the entity's own position, neither rotated nor scaled.
    ZRV_Math::Vector3 Offset{0.0f, 0.0f, 0.0f};
    // Added to the own x scale while UseScaleAsRadius is set; unused otherwise.
    float Radius = 10.0f;
    // Set: radius = Radius + scale x; clear: radius = scale x.
    bool UseScaleAsRadius = false;
    // Models with this materializer id are revealed by the sphere.
    int ID = 0;
};
}
