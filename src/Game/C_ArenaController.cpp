/*
 * Registers the controller with its lifetime, base and file attribute; no property is added.
 */
#include "Game/C_ArenaController.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CArenaController, "CArenaController")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_ArenaController", true);
}
