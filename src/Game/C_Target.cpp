/*
 * Describes the floating target to the type system, with its three fields as properties whose
 * setters store the value unchecked.
 */
#include "Game/C_Target.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CTarget, "CTarget")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Target", true);
    // Setting the flag does not start hitTimer, which stays at its default 0 until written
    // separately.
    AddProperty("hit", &Vireo::CTarget::GetHit, &Vireo::CTarget::SetHit);
    AddProperty("hitTimer", &Vireo::CTarget::GetHitTimer, &Vireo::CTarget::SetHitTimer);
    AddProperty("lengthOfHitTimer", &Vireo::CTarget::GetLengthOfHitTimer, &Vireo::CTarget::SetLengthOfHitTimer);
}
