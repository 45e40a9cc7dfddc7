/*
 * Registers the settings of the ambient swing: for intensity, colour, scale and position a switch
 * and the two ends, then the speed and phase they share. Elapsed time, tint and the HSV saturation
 * and value stay outside the properties.
 */
#include "Game/C_AmbientFx.h"

#include "Core/Core_Registration.h"

using Vireo::CAmbientFx;

VIREO_REGISTER_TYPE(CAmbientFx, "CAmbientFx")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_AmbientFx", true);
    AddProperty("UpdateIntensity", &CAmbientFx::UpdateIntensity);
    AddProperty("Intensity1", &CAmbientFx::Intensity1);
    AddProperty("Intensity2", &CAmbientFx::Intensity2);
    AddProperty("UpdateColor", &CAmbientFx::UpdateColor);
    AddProperty("RollHSVColor", &CAmbientFx::RollHSVColor);
    AddProperty("Color1", &CAmbientFx::Color1);
    AddProperty("Color2", &CAmbientFx::Color2);
    AddProperty("UpdateScale", &CAmbientFx::UpdateScale);
    // Both capture flags start true, so data that gives its own Scale1 and Scale2 must also turn
    // these off, or the current local scale replaces them.
    AddProperty("MakeScale1", &CAmbientFx::MakeScale1);
    AddProperty("MakeScale2", &CAmbientFx::MakeScale2);
    AddProperty("Scale1", &CAmbientFx::Scale1);
    AddProperty("Scale2", &CAmbientFx::Scale2);
    AddProperty("UpdatePosition", &CAmbientFx::UpdatePosition);
    AddProperty("MakePos1", &CAmbientFx::MakePos1);
    AddProperty("MakePos2", &CAmbientFx::MakePos2);
    AddProperty("Pos1", &CAmbientFx::Pos1);
    AddProperty("Pos2", &CAmbientFx::Pos2);
    AddProperty("speed", &CAmbientFx::speed);
    // An offset of about 1.5708 starts the swing at sin = 1 instead of 0, which puts entities of
    // equal speed out of step.
    AddProperty("SinOffset", &CAmbientFx::SinOffset);
}
