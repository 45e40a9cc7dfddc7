/*
 * Registers COrbLauncher and its handle type, exposes the tunables for draw, lock-on, launch and
 * recall, and defines GetType.
 */
#include "Game/C_OrbLauncher.h"

#include "Core/Core_Registration.h"

using Vireo::COrbLauncher;

VIREO_REGISTER_HANDLE_TYPE(Vireo::COrbLauncher, "Handle<COrbLauncher>")

VIREO_REGISTER_TYPE(COrbLauncher, "COrbLauncher")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_OrbLauncher.cpp", true);
    // DrawTimer, InSweetSpot, AimDirection and OrbId are left out of this list because they are
    // live state.
    AddProperty("RecallTime", &COrbLauncher::RecallTime);
    AddProperty("DrawTimeMin", &COrbLauncher::DrawTimeMin);
    AddProperty("DrawTimeMax", &COrbLauncher::DrawTimeMax);
    AddProperty("SweetSpotStart", &COrbLauncher::SweetSpotStart);
    // DrawTimer stops at DrawTimeMax, so an end beyond that adds nothing: by default both are 0.75
    // and a full draw still counts as sweet.
    AddProperty("SweetSpotEnd", &COrbLauncher::SweetSpotEnd);
    AddProperty("LockOnFieldOfView", &COrbLauncher::LockOnFieldOfView);
    AddProperty("LockOnDistance", &COrbLauncher::LockOnDistance);
    AddProperty("FireSpeedNormal", &COrbLauncher::FireSpeedNormal);
    AddProperty("FireSpeedSweetSpot", &COrbLauncher::FireSpeedSweetSpot);
}

namespace Vireo
{
Handle<Class> COrbLauncher::GetType() const
{
    return GetStaticType<COrbLauncher>();
}
}
