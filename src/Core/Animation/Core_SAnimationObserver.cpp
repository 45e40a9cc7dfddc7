/*
 * Compares the position of each playing animation with the marks on the same entity's observer and
 * hands over those newly reached. The table i_Reported remembers, by space and entity, which marks
 * were reported and in which direction. UpdateSpace adds and forgets marks there, and TupleRemoved
 * drops the whole entry when the entity leaves.
 */
#include "Core/Animation/Core_SAnimationObserver.h"

#include <utility>

#include "Core/Core_Registration.h"

using Vireo::SAnimationObserver;

VIREO_REGISTER_TYPE(SAnimationObserver, "SAnimationObserver")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SAnimationObserver.cpp", false);
    // Keeps the lists current while paused, so no stale marks arrive on resume.
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
void SAnimationObserver::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    const UniqueId spaceId = space->GetId();
    for (const auto entry : tuples)
    {
        const Handle<const CAnimationController>& controller = entry.Get<0>();
        const Handle<CAnimationObserver>& observer = entry.Get<1>();
        if (!controller.IsValid() || !observer.IsValid())
            continue;
        CAnimationObserver::InstanceList reached;
        const float speed = controller->PlaybackSpeed;
        // A stopped or zero-speed animation reaches nothing, but its remembered marks stay, so
        // resuming at the same place does not report them again.
        if (controller->Playing && speed != 0.0f)
        {
            const float t = controller->GetCurrentPosition();
            const bool forward = speed > 0.0f;
            ReportedMarks& reported = i_Reported[RenderableKey{spaceId, entry.GetId()}];
            for (const AnimationEvent& mark : observer->GetRegisteredEvents())
            {
                const auto found = reported.find(mark.Id);
                // For a mark at 2.0 reported forward, t = 2.5 keeps it, t = 1.0 forgets it and a
                // later t = 2.1 reports it again. The stored direction decides, not the present
                // one: after a turn to backward play the mark is forgotten once t is below 2.0,
                // and the next update can report it as backward.
                if (found != reported.end())
                {
                    // Forgotten once seen strictly on its near side; reported again only when reached anew.
                    const bool nearSide = found->second == AnimationEventInst::d_Forward ? mark.Position > t
                                                                                           : mark.Position < t;
                    if (nearSide)
                        reported.erase(found);
                    continue;
                }
                // The test needs no previous position, so a step from 0.9 to 1.4 still reaches a
                // mark at 1.0.
                const bool passed = forward ? mark.Position <= t : mark.Position >= t;
                if (!passed)
                    continue;
                const int direction = forward ? AnimationEventInst::d_Forward : AnimationEventInst::d_Backward;
                reached.push_back({mark.Id, mark.Position, t, direction});
                reported.emplace(mark.Id, direction);
            }
        }
        // Done for stopped animations too, so an empty list replaces the marks of the last update.
        observer->SetEventInstances(std::move(reached));
    }
}

void SAnimationObserver::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                      Handle<const CAnimationController>&, Handle<CAnimationObserver>&)
{
    i_Reported.erase(RenderableKey{space->GetId(), id});
}

Handle<Class> SAnimationObserver::GetType() const
{
    return GetStaticType<SAnimationObserver>();
}
}
