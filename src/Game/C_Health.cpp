#include "Game/C_Health.h"

#include "Core/Core_Registration.h"

using Vireo::CHealth;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CHealth, "Handle<CHealth>")

// Maximum first: its setter refills Health, which a stored Health then lowers again.
VIREO_REGISTER_TYPE(CHealth, "CHealth")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_Health", true);
    AddProperty("MaxHealth", &CHealth::GetMaxHealth, &CHealth::SetMaxHealth);
    AddProperty("Health", &CHealth::GetCurrentHealth, &CHealth::SetCurrentHealth);
}
