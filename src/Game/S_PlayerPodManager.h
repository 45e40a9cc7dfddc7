#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CSpotLight.h"
#include "Game/C_GameManager.h"
#include "Game/C_PlayerPod.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using PodManagerTuple = EntityComponentTuple<CGameManager>;
using PodTuple = EntityComponentTuple<CPlayerPod, CTransform>;
using PodLightTuple = EntityComponentTuple<TupleTags<tag_PlayerPodLight>, CSpotLight>;

// Gives every player pod a spotlight 50 above it, counts the pods once per
// game manager and keeps the first PodsRemaining of them lit; the others'
// lights fade out.
class SPlayerPodManager : public ISystem<11, PodManagerTuple, PodTuple, PodLightTuple>
{
public:
    SPlayerPodManager();

    using PodManagerTuple::TupleAdded;
    using PodLightTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CPlayerPod>& pod,
                    Handle<CTransform>& transform) override;
    void UpdateSpace(Handle<Space> space, PodManagerTuple::Range managers, PodTuple::Range pods,
                     PodLightTuple::Range lights) override;
    Handle<Class> GetType() const override;

    // Every pod's spotlight is a copy of this.
    Archetype SpotlightArchetype;
    // What a lit pod's spotlight approaches.
    float LitIntensity = 3.0f;

private:
    Handle<CTransform> SpotlightTransform;
};
}
