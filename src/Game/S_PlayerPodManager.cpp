/*
 * Hangs a spotlight from each pod that joins a space and fades the lights with the number of pods
 * remaining. TupleAdded builds the light from one shared template and stores the new entity's id
 * in the pod; UpdateSpace uses that id to reach the light again. The pod count is taken in the
 * first update that meets a manager with PodsInitialized unset, so later pods do not raise it.
 */
#include "Game/S_PlayerPodManager.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerPodManager, "SPlayerPodManager")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_PlayerPodManager", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_SpotlightName = "PlayerPodSpotlight";
}

// SpotlightTransform points into the archetype, so moving or parenting it changes what the next
// created light starts with.
SPlayerPodManager::SPlayerPodManager()
{
    SpotlightTransform = SpotlightArchetype.AddComponent<CTransform>();
    SpotlightTransform->SetPosition(0.0f, 50.0f, 0.0f);
    const Handle<CSpotLight> light = SpotlightArchetype.AddComponent<CSpotLight>();
    light->Color = ZRV_Math::Vector3(0.2f, 0.2f, 1.0f);
    light->Intensity = 1.0f;
    light->Direction = ZRV_Math::Vector3(0.0f, -1.0f, 0.0f);
    light->Falloff = 1.0f;
    light->InnerAngle = 0.4363323f;
    light->OuterAngle = 1.0f;
    light->Range = 50.0f;
    light->ShadowCaster = true;
    SpotlightArchetype.GetTags().AddTag(tag_PlayerPodLight);
}

void SPlayerPodManager::TupleAdded(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<CPlayerPod>& pod,
                                   Handle<CTransform>& transform)
{
    if (!pod.IsValid() || !transform.IsValid())
        return;
    // Parenting must come before CreateEntity, as the new light takes its parent from the
    // template.
    SpotlightTransform->SetParent(transform);
    pod->SpotlightId = Space::CreateEntity(space, k_SpotlightName, SpotlightArchetype);
    // The template leaves the pod's children again, or copying or removing
    // that pod would reach an object outside the space.
    SpotlightTransform->SetParent(Handle<CTransform>());
}

void SPlayerPodManager::UpdateSpace(Handle<Space>, PodManagerTuple::Range managers, PodTuple::Range pods,
                                    PodLightTuple::Range)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const auto entry : managers)
    {
        const Handle<CGameManager>& manager = entry.Get<CGameManager>();
        if (!manager.IsValid())
            continue;
        if (!manager->PodsInitialized)
        {
            int count = 0;
            for (const auto pod : pods)
            {
                (void)pod;
                ++count;
            }
            manager->PodCount = count;
            manager->PodsRemaining = count;
            manager->PodsInitialized = true;
        }
        int index = 0;
        for (const auto pod : pods)
        {
            const Handle<CPlayerPod>& p = pod.Get<CPlayerPod>();
            if (!p.IsValid())
                continue;
            // With PodsRemaining at 2 and four valid pods, indexes 0 and 1 are lit and 2 and 3 go
            // dark.
            p->Lit = index < manager->PodsRemaining;
            // Advanced before the light lookup, so a pod without a usable light still takes its
            // place in the order.
            ++index;
            const auto light = PodLightTuple::Find(p->SpotlightId);
            if (!light.IsValid() || !light.Get<CSpotLight>().IsValid())
                continue;
            CSpotLight& spot = *light.Get<CSpotLight>();
            const float target = p->Lit ? LitIntensity : 0.0f;
            // Covers the fraction dt of the remaining gap: from 1.0 towards 3.0 at dt 0.1 gives
            // 1.2, then 1.38.
            spot.Intensity = spot.Intensity + dt * (target - spot.Intensity);
        }
    }
}

Handle<Class> SPlayerPodManager::GetType() const
{
    return GetStaticType<SPlayerPodManager>();
}
}
