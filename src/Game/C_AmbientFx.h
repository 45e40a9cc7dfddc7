#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One entity's ambient swing: a light's colour and intensity, a sprite's
// colour, the local scale and position of sprites and models, each blended
// between two ends along sin(ElapsedTime x speed + SinOffset). SAmbientFX
// applies it.
class CAmbientFx : public Component
{
public:
    CAmbientFx() = default;
    CAmbientFx(const CAmbientFx& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CAmbientFx>(); }

    bool UpdateIntensity = false;
    float Intensity1 = 1.0f;
    float Intensity2 = 1.0f;
    bool UpdateColor = false;
    // The colour rolls through the hues instead of blending Color1 and Color2.
    bool RollHSVColor = false;
    ZRV_Math::Vector3 Color1{1.0f, 1.0f, 1.0f};
    ZRV_Math::Vector3 Color2{1.0f, 1.0f, 1.0f};
    bool UpdateScale = false;
    // One-shot: the next sprite or model pass takes the end from the current local scale.
    bool MakeScale1 = true;
    bool MakeScale2 = true;
    ZRV_Math::Vector3 Scale1{1.0f, 1.0f, 1.0f};
    ZRV_Math::Vector3 Scale2{1.0f, 1.0f, 1.0f};
    bool UpdatePosition = false;
    // One-shot: the next sprite or model pass takes the end from the current local position.
    bool MakePos1 = true;
    bool MakePos2 = true;
    ZRV_Math::Vector3 Pos1{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 Pos2{0.0f, 0.0f, 0.0f};
    // Radians per second.
    float speed = 1.0f;
    // Radians.
    float SinOffset = 0.0f;

    // Seconds summed over every pass this entity took part in.
    float ElapsedTime = 0.0f;
    // Multiplied into every colour written.
    ZRV_Math::Vector3 ColorTint{1.0f, 1.0f, 1.0f};
    float HSVSaturation = 1.0f;
    float HSVValue = 1.0f;
};
}
