/*
 * Moves each door between StartPosition, recorded when it joins, and EndPosition. OpenerInRange
 * holds the direction and MoveTime the progress; a change of direction resets the progress, and
 * the slide lambda turns it into a position. Range is judged before sliding, so a door reacts in
 * the same frame an opener crosses the limit.
 */
#include "Game/S_ArenaDoor.h"

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SArenaDoor, "SArenaDoor")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaDoor", false);
}

namespace Vireo
{
void SArenaDoor::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CArenaDoor>& door,
                            Handle<CTransform>& transform)
{
    // The door must stand closed when it joins.
    if (door.IsValid() && transform.IsValid())
        door->StartPosition = transform->GetPosition();
}

void SArenaDoor::UpdateSpace(Handle<Space>, ArenaDoorTuple::Range doors, ArenaDoorOpenerTuple::Range openers)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const auto doorEntry : doors)
    {
        const Handle<CArenaDoor>& doorHandle = doorEntry.Get<CArenaDoor>();
        const Handle<CTransform>& transform = doorEntry.Get<CTransform>();
        if (!doorHandle.IsValid() || !transform.IsValid())
            continue;
        CArenaDoor& door = *doorHandle;
        const auto slide = [&] {
            // Once the time is used up the door is left where it is. A TimeOpening of 0 fails this
            // test as well, so the division below never sees zero.
            if (door.MoveTime < door.TimeOpening)
            {
                // The same share serves both directions. With TimeOpening 2 and MoveTime 0.5 it is
                // 0.25: an opening door stands a quarter of the way to EndPosition, a closing one
                // three quarters.
                const float share = door.MoveTime / door.TimeOpening;
                transform->SetPosition(
                    ZRV_Math::Lerp(door.StartPosition, door.EndPosition, door.OpenerInRange ? share : 1.0f - share));
                door.MoveTime += dt;
            }
        };
        // Stays false when there is no opener with a valid transform, which the block after the
        // loop handles.
        bool anyOpener = false;
        for (const auto openerEntry : openers)
        {
            const Handle<CTransform>& opener = openerEntry.Get<CTransform>();
            if (!opener.IsValid())
                continue;
            anyOpener = true;
            // Measured from the closed position, wherever the door is now.
            const float distance = (opener->GetPosition() - door.StartPosition).Length();
            // Acts only on the change from out of range to in range. Resetting MoveTime in every
            // frame spent in range would hold the door at the start of its movement.
            if (!door.OpenerInRange && distance < door.ActivationDistance)
            {
                door.OpenerInRange = true;
                door.MoveTime = 0.0f;
            }
            else if (door.OpenerInRange && !(distance < door.ActivationDistance))
            {
                door.OpenerInRange = false;
                door.MoveTime = 0.0f;
            }
            slide();
        }
        // An opener that is gone (the player taken away or dead) counts as one out of range: the door shuts.
        if (!anyOpener)
        {
            if (door.OpenerInRange)
            {
                door.OpenerInRange = false;
                door.MoveTime = 0.0f;
            }
            // Closing has to go on in the frames after the opener vanished, not just in the one
            // that noticed it.
            slide();
        }
    }
}
}
