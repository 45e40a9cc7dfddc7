#pragma once

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// A pod that shows one of the player's remaining respawns: lit while its
// place among the pods is below the remaining count. Nothing is stored in files.
class CPlayerPod : public Component
{
public:
    CPlayerPod() = default;
    CPlayerPod(const CPlayerPod& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPlayerPod>(); }

    // Set every frame by the pod system.
    bool Lit = true;
    // The pod's "PlayerPodSpotlight" child.
    UniqueId SpotlightId;
};
}
