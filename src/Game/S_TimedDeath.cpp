/*
 * Refills, then lowers each entity's countdown by the frame time and asks the space to remove
 * entities that run out. The reset comes before the subtraction, so a refilled timer already pays
 * for the current frame.
 */
#include "Game/S_TimedDeath.h"

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::STimedDeath, "STimedDeath")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TimedDeath", false);
}

namespace Vireo
{
void STimedDeath::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const auto entry : tuples)
    {
        const Handle<CTimedDeath>& timer = entry.Get<0>();
        if (!timer.IsValid())
            continue;
        // With LifeTime 3 and a 0.1 s frame, a reset leaves 2.9.
        if (timer->ResetTimer)
        {
            timer->TimeLeft = timer->LifeTime;
            timer->ResetTimer = false;
        }
        timer->TimeLeft -= deltaTime;
        // Exactly 0 lives on; a negative life from a file goes in the first update.
        if (timer->TimeLeft < 0.0f)
            space->RemoveEntity(entry.GetId());
    }
}

Handle<Class> STimedDeath::GetType() const
{
    return GetStaticType<STimedDeath>();
}
}
