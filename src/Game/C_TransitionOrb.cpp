/*
 * Describes the transition orb to the type system; TargetPosition and InputOffset have no
 * property, unlike InputStrength.
 */
#include "Game/C_TransitionOrb.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CTransitionOrb, "CTransitionOrb")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_TransitionOrb", true);
    AddProperty("InputStrength", &Vireo::CTransitionOrb::InputStrength);
}
