/*
 * Moves each transition orb by a share of the way to its goal plus an offset gathered from the
 * left stick. The goal is worked out anew each frame, while the offset is stored in the orb's
 * component and carries over.
 */
#include "Game/S_TransitionOrb.h"

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"
#include "Util/Input.h"

VIREO_REGISTER_TYPE(Vireo::STransitionOrb, "STransitionOrb")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TransitionOrb", false);
}

namespace Vireo
{
void STransitionOrb::UpdateSpace(Handle<Space>, TransitionOrbTuple::Range orbs, TransitionGoalTuple::Range goals)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const auto entry : orbs)
    {
        const Handle<CTransform>& transform = entry.Get<CTransform>();
        const Handle<CTransitionOrb>& orb = entry.Get<CTransitionOrb>();
        if (!transform.IsValid() || !orb.IsValid())
            continue;
        const ZRV_Math::Vector3 p = transform->GetWorldPosition();
        ZRV_Math::Vector3 goal = orb->TargetPosition;
        for (const auto marker : goals)
            if (marker.Get<CTransform>().IsValid())
                goal = marker.Get<CTransform>()->GetWorldPosition();
        const float inputX = -Input::GamepadLeftXAxis(0) * dt * orb->InputStrength;
        const float inputY = Input::GamepadLeftYAxis(0) * dt * orb->InputStrength;
        // Stick right moves the orb toward -x, stick up toward -z.
        orb->InputOffset.x += inputX;
        orb->InputOffset.z -= inputY;
        // The pull covers dt of the gap: 10 away at dt 0.02, it closes 0.2. The offset is added
        // whole each frame, so an offset of 0.01 at that dt balances the pull 0.5 from the goal.
        transform->SetPosition(p + (goal - p) * dt + orb->InputOffset);
    }
}

Handle<Class> STransitionOrb::GetType() const
{
    return GetStaticType<STransitionOrb>();
}
}
