/*
 * Describes the limited-life component to the type system with all its fields as properties.
 */
#include "Game/C_TimedDeath.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CTimedDeath, "CTimedDeath")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_TimedDeath", true);
    // Has a lasting effect only with ResetTimer false; otherwise the next update starts again from
    // LifeTime.
    AddProperty("TimeLeft", &Vireo::CTimedDeath::TimeLeft);
    AddProperty("LifeTime", &Vireo::CTimedDeath::LifeTime);
    AddProperty("ResetTimer", &Vireo::CTimedDeath::ResetTimer);
}
