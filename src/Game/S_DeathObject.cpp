/*
 * Keeps a timer and a starting scale per entity, made in TupleAdded and erased in TupleRemoved.
 * UpdateSpace turns the timer into a progress t from 0 to 1 and derives scale, face separation and
 * light from it. Nothing accumulates from frame to frame except the timer.
 */
#include "Game/S_DeathObject.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/FaceSeparation.h"
#include "Util/Frametime.h"

using Vireo::SDeathObject;

VIREO_REGISTER_TYPE(SDeathObject, "SDeathObject")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_DeathObject", false);
}

namespace Vireo
{
void SDeathObject::TupleAdded(Handle<Space>, const UniqueId& id, const EntityTags&, Handle<CTransform>& transform,
                              Handle<CModel>& model, Handle<CPointLight>&, Handle<CDeathObject>& settings,
                              Handle<CDeathObjectTag>&)
{
    // A model that already has the entry keeps it, and that material is driven instead.
    AddFaceSeparation(*model);
    DeathObjectState& state = DeathObjectStates[id];
    state.Timer = settings->DeathTimerMax;
    state.StartScale = transform->GetScale();
}

void SDeathObject::TupleRemoved(Handle<Space>, const UniqueId& id, const EntityTags&, Handle<CTransform>&,
                                Handle<CModel>&, Handle<CPointLight>&, Handle<CDeathObject>&, Handle<CDeathObjectTag>&)
{
    DeathObjectStates.erase(id);
}

void SDeathObject::UpdateSpace(Handle<Space> space, Remains::Range remains)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const Remains::Entry entry : remains)
    {
        DeathObjectState& state = DeathObjectStates[entry.GetId()];
        const CDeathObject& settings = *entry.Get<CDeathObject>();
        // Exactly no life would divide by zero: the end state, and gone in this update.
        const float t = settings.DeathTimerMax != 0.0f ? 1.0f - state.Timer / settings.DeathTimerMax : 1.0f;
        // Counted down after t is taken, so the first update still shows the starting look.
        state.Timer -= deltaTime;
        // EndScaleMultiplier is the scale arrived at, not a factor: from 2 to 0.5, halfway gives
        // 1.25.
        entry.Get<CTransform>()->SetScale(state.StartScale + (settings.EndScaleMultiplier - state.StartScale) * t);
        SetFaceSeparation(*entry.Get<CModel>(), settings.FaceSeparationMax * t);
        const Handle<CPointLight>& light = entry.Get<CPointLight>();
        if (settings.LightEnabled && light.IsValid())
        {
            // A tent over the life: 0 at t = 0, 1 at t = 0.5, 0.5 at t = 0.75 and 0 at the end.
            const float f = 1.0f - std::fabs(t - 0.5f) * 2.0f;
            light->Intensity = settings.LightIntensityMax * f;
            light->Radius = settings.LightRadiusMax * f;
        }
        // Removal leads to TupleRemoved, which erases the entry, so state must not be used after
        // this call.
        if (state.Timer <= 0.0f)
            space->RemoveEntity(entry.GetId());
    }
}
}
