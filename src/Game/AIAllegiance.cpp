/*
 * Registers the allegiance enum as an int-backed type, with its three constants under their code
 * names.
 */
#include "Game/AIAllegiance.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::AIAllegiance, "AIAllegiance")
{
    AddValueLifetime();
    SetIntegralType<int>();
    AddEnumConstant("aia_Neutral", Vireo::aia_Neutral);
    AddEnumConstant("aia_Friendly", Vireo::aia_Friendly);
    AddEnumConstant("aia_Enemy", Vireo::aia_Enemy);
}
