#include "Game/C_TimedOrbSlot.h"

#include "Core/Core_Registration.h"

using Vireo::CTimedOrbSlot;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CTimedOrbSlot, "Handle<CTimedOrbSlot>")

// "ReleaseTime" goes through its setter, so a value written by a file or the editor restarts the count.
VIREO_REGISTER_TYPE(CTimedOrbSlot, "CTimedOrbSlot")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::COrbSlot>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_TimedOrbSlot", true);
    AddProperty("EjectionSpeed", &CTimedOrbSlot::EjectionSpeed);
    AddProperty("Recall", &CTimedOrbSlot::Recall);
    AddProperty("ReleaseTime", &CTimedOrbSlot::GetReleaseTime, &CTimedOrbSlot::SetReleaseTime);
}
