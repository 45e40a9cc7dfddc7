/*
 * Registers CPlayerMovement and its handle type, exposes the speeds and the dive length, and
 * defines GetType. Current speed, directions, camera axes and DiveTimer stay out as live state.
 */
#include "Game/C_PlayerMovement.h"

#include "Core/Core_Registration.h"

using Vireo::CPlayerMovement;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CPlayerMovement, "Handle<CPlayerMovement>")

VIREO_REGISTER_TYPE(CPlayerMovement, "CPlayerMovement")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_PlayerMovement", true);
    AddProperty("WalkSpeed", &CPlayerMovement::WalkSpeed);
    AddProperty("RunSpeed", &CPlayerMovement::RunSpeed);
    AddProperty("DiveSpeed", &CPlayerMovement::DiveSpeed);
    // At the default 0.92, drawing keeps 92% of the speed each frame and Idle 0.92 * 0.9 = 82.8%.
    AddProperty("SlidingFactor", &CPlayerMovement::SlidingFactor);
    AddProperty("DiveTime", &CPlayerMovement::DiveTime);
}

namespace Vireo
{
Handle<Class> CPlayerMovement::GetType() const
{
    return GetStaticType<CPlayerMovement>();
}
}
