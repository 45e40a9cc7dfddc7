/*
 * Registers the blast marker by name; it has no fields, so no property follows.
 */
#include "Game/C_SpiderBotExplosion.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CSpiderBotExplosion, "CSpiderBotExplosion")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_SpiderBotExplosion", true);
}
