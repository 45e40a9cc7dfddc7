/*
 * Registers the game's counters without properties and implements the loss of a pod.
 */
#include "Game/C_GameManager.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CGameManager, "CGameManager")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_GameManager", true);
}

namespace Vireo
{
void CGameManager::LosePod()
{
    // 3 becomes 2, 0 stays 0, and a negative count would be raised to 0.
    PodsRemaining = PodsRemaining > 0 ? PodsRemaining - 1 : 0;
}
}
