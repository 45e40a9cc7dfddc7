/*
 * Lowers each death plane for the ascend events found under the space's name, then removes the
 * players strictly below it. The lowering comes first so that players are judged against the new
 * height in the same update.
 */
#include "Game/S_PlayerDeathPlane.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/EventAs.h"

using Vireo::SPlayerDeathPlane;

VIREO_REGISTER_TYPE(SPlayerDeathPlane, "SPlayerDeathPlane")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerDeathPlane", false);
}

namespace Vireo
{
namespace
{
constexpr unsigned k_AscendEvent = 22;
constexpr unsigned k_AscendChannels = 1;
const ZRV_Math::Vector3 k_AscendDrop{0.0f, -300.0f, 0.0f};
}

void SPlayerDeathPlane::UpdateSpace(Handle<Space> space, Players::Range players, Planes::Range planes)
{
    for (const auto plane : planes)
    {
        CTransform& planeTransform = *plane.Get<CTransform>();
        // The events are fetched again for each plane, so one ascend event moves them all. The
        // drops add up: an unparented plane at y = -20 ends at -320 after one event, sparing a
        // player at -50, and at -620 after two.
        for (Event* event : EventDispatcher::GetEvents(space->GetName(), k_AscendChannels))
        {
            // A MIDI note or controller 22 of the arena's music is not the ascend.
            if (IsPlainEvent(event) && event->Id == k_AscendEvent)
                planeTransform.SetPosition(planeTransform.GetWorldPosition() + k_AscendDrop);
        }
        const float height = planeTransform.GetPosition().y;
        for (const auto player : players)
        {
            // Standing exactly on the plane is still inside the level.
            if (height > player.Get<CTransform>()->GetPosition().y)
                space->RemoveEntity(player.GetId());
        }
    }
}

Handle<Class> SPlayerDeathPlane::GetType() const
{
    return GetStaticType<SPlayerDeathPlane>();
}
}
