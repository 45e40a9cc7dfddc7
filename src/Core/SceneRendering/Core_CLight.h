#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Base of the four light components: what every light has. Values are stored
// unchanged; the lighting system copies them into the renderer every frame.
class CLight : public Component
{
public:
    using Vector3 = ZRV_Math::Vector3;

    // No defaults of its own: each kind of light passes its own. A light of
    // this class itself is a component like any other but is never drawn.
    CLight(const Vector3& color, float intensity) : Color(color), Intensity(intensity) {}
    CLight(const CLight& other) = default;
    ~CLight() override = default;

    Vector3 GetColor() const { return Color; }
    void SetColor(const Vector3& color) { Color = color; }
    float GetIntensity() const { return Intensity; }
    void SetIntensity(float intensity) { Intensity = intensity; }

    Handle<Class> GetType() const override;

    // Red, green and blue in x, y and z; not clamped.
    Vector3 Color;
    // Not clamped.
    float Intensity;

};
}
