/*
 * Registers CMotionTrail and its handle type, and exposes the switch and the two timings of the
 * trail.
 */
#include "Game/C_MotionTrail.h"

#include "Core/Core_Registration.h"

using Vireo::CMotionTrail;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CMotionTrail, "Handle<CMotionTrail>")

VIREO_REGISTER_TYPE(CMotionTrail, "CMotionTrail")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_MotionTrail", true);
    // TimeSinceClone, CloneSeparateFaces and CloneFaceDisplacementScale have no property, so only
    // code changes them.
    AddProperty("Activated", &CMotionTrail::Activated);
    AddProperty("CloneLifeTime", &CMotionTrail::CloneLifeTime);
    AddProperty("InstanceInterval", &CMotionTrail::InstanceInterval);
}
