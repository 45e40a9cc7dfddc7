/*
 * Registers COrbOrbit and its handle type, and exposes the shape and pace of the orbit. OrbSpawned
 * and OrbitAngle get no property, being progress kept at run time.
 */
#include "Game/C_OrbOrbit.h"

#include "Core/Core_Registration.h"

using Vireo::COrbOrbit;

VIREO_REGISTER_HANDLE_TYPE(Vireo::COrbOrbit, "Handle<COrbOrbit>")

VIREO_REGISTER_TYPE(COrbOrbit, "COrbOrbit")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_OrbOrbit", true);
    // At the default 2, a frame of 0.1 s closes a fifth of the remaining gap.
    AddProperty("SmoothSpeed", &COrbOrbit::SmoothSpeed);
    AddProperty("BobSpeed", &COrbOrbit::BobSpeed);
    AddProperty("BobAmplitude", &COrbOrbit::BobAmplitude);
    AddProperty("Radius", &COrbOrbit::Radius);
    AddProperty("Speed", &COrbOrbit::Speed);
    AddProperty("Offset", &COrbOrbit::Offset);
}
