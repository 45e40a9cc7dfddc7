/*
 * Animates beacon sprites and monoliths by rewriting their scales, with BeaconsActivated choosing
 * between a steady pulse and a one-way change. Only the sprites move before activation; afterwards
 * both do.
 */
#include "Game/S_Beacon.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SBeacon, "SBeacon")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Beacon", false);
}

namespace Vireo
{
namespace
{
// Seconds of pulse since the module was loaded, summed once per beacon sprite.
float s_BeaconPulseClock = 0.0f;

constexpr float k_PulseWidth = 10.0f;
constexpr float k_PulseHeight = 200.0f;
constexpr float k_NarrowRate = 1.5f;
constexpr float k_MonolithHeight = 1000.0f;
constexpr float k_RiseRate = 0.1f;
}

void SBeacon::UpdateSpace(Handle<Space>, BeaconLightTuple::Range, MonolithTuple::Range monoliths,
                          BeaconSpriteTuple::Range sprites)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const BeaconSpriteTuple::Entry entry : sprites)
    {
        CTransform& transform = *entry.Get<CTransform>();
        const ZRV_Math::Vector3 scale = transform.GetScale();
        if (BeaconsActivated)
        {
            // Loses a share of the current width, so it shrinks ever more slowly: width 10 with a
            // frame time of 0.1 becomes 8.5.
            transform.SetScale(scale.x + dt * -scale.x * k_NarrowRate, scale.y, scale.z);
            continue;
        }
        // Advanced inside the loop, so two sprites make the pulse run twice as fast and stand one
        // frame time apart in phase.
        s_BeaconPulseClock += dt;
        transform.SetScale(std::sin(s_BeaconPulseClock) + k_PulseWidth, k_PulseHeight, scale.z);
    }
    if (!BeaconsActivated)
        return;
    for (const MonolithTuple::Entry entry : monoliths)
    {
        CTransform& transform = *entry.Get<CTransform>();
        const ZRV_Math::Vector3 scale = transform.GetScale();
        // Closes a tenth of the remaining gap per second: from height 0, a frame of 0.1 seconds
        // adds 10.
        transform.SetScale(scale.x, scale.y + dt * (k_MonolithHeight - scale.y) * k_RiseRate, scale.z);
    }
}
}
