/*
 * Drives colours, intensities, scales and positions from one sine per entity. BlendWeight turns
 * the entity's clock into a weight, and the Blend helpers, Tinted and SwingTransform apply it to
 * whatever the component's flags ask for. The weight is read before the clock advances, so an
 * entity's first frame shows its starting phase.
 */
#include "Game/S_AmbientFx.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Game/HSVColor.h"
#include "Util/Frametime.h"

using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::SAmbientFX, "SAmbientFX")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_AmbientFx", false);
}

namespace Vireo
{
namespace
{
// Weight of the first end, 0..1, from the entity's phase.
float BlendWeight(const CAmbientFx& fx)
{
    // Maps the sine from -1..1 to 0..1. With ElapsedTime and SinOffset both 0 the weight is 0.5,
    // halfway between the ends; speed is in radians per unit of ElapsedTime.
    const float s = std::sin(fx.ElapsedTime * fx.speed + fx.SinOffset);
    return (s + 1.0f) * 0.5f;
}

float Blend(float a, float b, float w)
{
    // A weight of 1 gives a, and 0 gives b. For a = 10, b = 20 and w = 0.25 the result is 2.5 + 15
    // = 17.5.
    return a * w + b * (1.0f - w);
}

Vector3 Blend(const Vector3& a, const Vector3& b, float w)
{
    return a * w + b * (1.0f - w);
}

Vector3 Tinted(const CAmbientFx& fx, float w)
{
    // The hue goes once round the circle for each swing of the sine.
    Vector3 color = fx.RollHSVColor ? HSVToRGB(w * 360.0f, fx.HSVSaturation, fx.HSVValue)
                                    : Blend(fx.Color1, fx.Color2, w);
    // The tint multiplies both kinds of colour, rolled hue and blended pair alike.
    color *= fx.ColorTint;
    return color;
}

// Takes the ends still asked for, then scales and moves the entity.
void SwingTransform(CAmbientFx& fx, CTransform& transform, float w)
{
    // An end that is asked for is taken from where the entity stands now, and clearing the flag
    // makes this happen once. It must come before the setters below, or the end would be a
    // position already swung. If both ends are asked for in the same pass they are equal, and the
    // entity stays put.
    if (fx.MakePos1)
    {
        fx.Pos1 = transform.GetPosition();
        fx.MakePos1 = false;
    }
    if (fx.MakePos2)
    {
        fx.Pos2 = transform.GetPosition();
        fx.MakePos2 = false;
    }
    if (fx.MakeScale1)
    {
        fx.Scale1 = transform.GetScale();
        fx.MakeScale1 = false;
    }
    if (fx.MakeScale2)
    {
        fx.Scale2 = transform.GetScale();
        fx.MakeScale2 = false;
    }
    if (fx.UpdateScale)
        transform.SetScale(Blend(fx.Scale1, fx.Scale2, w));
    if (fx.UpdatePosition)
        transform.SetPosition(Blend(fx.Pos1, fx.Pos2, w));
}
}

void SAmbientFX::UpdateSpace(Handle<Space>, AmbientLightTuple::Range lights, AmbientSpriteTuple::Range sprites,
                             AmbientModelTuple::Range models)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const AmbientLightTuple::Entry entry : lights)
    {
        CAmbientFx& fx = *entry.Get<CAmbientFx>();
        CLight& light = *entry.Get<CLight>();
        const float w = BlendWeight(fx);
        // Lights get no SwingTransform, so this loop leaves any request for position or scale ends
        // pending.
        if (fx.UpdateColor)
            light.Color = Tinted(fx, w);
        if (fx.UpdateIntensity)
            light.Intensity = Blend(fx.Intensity1, fx.Intensity2, w);
        fx.ElapsedTime += dt;
    }
    for (const AmbientSpriteTuple::Entry entry : sprites)
    {
        CAmbientFx& fx = *entry.Get<CAmbientFx>();
        const float w = BlendWeight(fx);
        if (fx.UpdateColor)
            entry.Get<CSprite>()->Color = Tinted(fx, w);
        SwingTransform(fx, *entry.Get<CTransform>(), w);
        fx.ElapsedTime += dt;
    }
    for (const AmbientModelTuple::Entry entry : models)
    {
        CAmbientFx& fx = *entry.Get<CAmbientFx>();
        SwingTransform(fx, *entry.Get<CTransform>(), BlendWeight(fx));
        fx.ElapsedTime += dt;
    }
}
}
