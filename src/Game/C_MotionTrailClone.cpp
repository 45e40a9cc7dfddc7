/*
 * Registers CMotionTrailClone and its handle type without properties: age, life and face settings
 * are run-time values that code writes.
 */
#include "Game/C_MotionTrailClone.h"

#include "Core/Core_Registration.h"

using Vireo::CMotionTrailClone;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CMotionTrailClone, "Handle<CMotionTrailClone>")

VIREO_REGISTER_TYPE(CMotionTrailClone, "CMotionTrailClone")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_MotionTrailClone", true);
}
