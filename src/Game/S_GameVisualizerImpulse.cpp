#include "Game/S_GameVisualizerImpulse.h"

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/EventAs.h"
#include "Game/ExplosionEvent.h"

using Vireo::SGameVisualizerImpulse;

VIREO_REGISTER_TYPE(SGameVisualizerImpulse, "SGameVisualizerImpulse")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GameVisualizerImpulse", false);
}

namespace Vireo
{
namespace
{
constexpr unsigned k_ExplosionEvent = 14;
// Explosions push the springs harder than they push bodies.
constexpr float k_ImpulseScale = 10.0f;
}

void SGameVisualizerImpulse::UpdateSpace(Handle<Space> space, Visualizers::Range visualizers)
{
    for (const auto entry : visualizers)
    {
        GameVisualizerGrid& grid = entry.Get<CGameVisualizer>()->GridData;
        for (const Event* record : EventDispatcher::GetEvents(space->GetName(), 1))
        {
            if (record->Id != k_ExplosionEvent)
                continue;
            const ExplosionEvent* explosion = EventAs<ExplosionEvent>(record);
            if (explosion == nullptr)
                continue;
            // World X and Z over an unrotated grid: columns along +X, rows along -Z from Corner0.
            const ZRV_Math::Vector3 d = explosion->Position - grid.Corner0;
            const float side = 2.0f * grid.HalfSize;
            if (!(d.x > 0.0f && d.x < side && d.z < 0.0f && d.z > -side))
                continue;
            // Divided rather than multiplied by 1 / side, so a vanishing side cannot make the share infinite.
            const int x = int(d.x / side * 24.0f);
            const int y = int(-d.z / side * 24.0f);
            grid.AddImpulse(x, y, explosion->Magnitude * k_ImpulseScale, explosion->Radius);
        }
    }
}

Handle<Class> SGameVisualizerImpulse::GetType() const
{
    return GetStaticType<SGameVisualizerImpulse>();
}
}
