/*
 * Drives each turret from its own MIDI channel. A turret that enters gets a state machine, a
 * stored home position and a face-separation material; each update then steps the machine and
 * applies the channel's automations to glow, light, bob, flare and camera focus. When Dormant
 * begins, the turret also receives its AI configs and a flare entity is made for it. FlareIds
 * links the two: i_MakeFlare writes the flare's id there, and later updates use it to pick the
 * right sprite out of the flares range.
 */
#include "Game/S_MasterTurretState.h"

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/FaceSeparation.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"

VIREO_REGISTER_TYPE(Vireo::SMasterTurretState, "SMasterTurretState")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_MasterTurretState", false);
    // Both configs are read when a turret's Dormant state begins, so a value set later does not
    // reach turrets that are already past that point.
    AddProperty("TargetConfig", &Vireo::SMasterTurretState::GetTargetConfig,
                &Vireo::SMasterTurretState::SetTargetConfig);
    AddProperty("MovementConfig", &Vireo::SMasterTurretState::GetMovementConfig,
                &Vireo::SMasterTurretState::SetMovementConfig);
}

namespace Vireo
{
namespace
{
constexpr const char* k_FireMarker = "Fire";
constexpr float k_LightIntensity = 10.0f;
constexpr float k_FlareOpacity = 10.0f;
// Relative to the turret, because the flare's transform is parented to it.
const ZRV_Math::Vector3 k_FlareOffset(0.0f, 10.0f, 28.0f);
// Starting scale only: once the flare turns up in the flares range, UpdateSpace overwrites it with
// the width and height below times automation 2.
const ZRV_Math::Vector3 k_FlareScale(100.0f, 100.0f, 1.0f);
constexpr float k_FlareWidth = 200.0f;
constexpr float k_FlareHeight = 50.0f;

// The index must lie within the channel's automations; the callers here use 0 to 3.
float Automation(const MidiChannel& channel, int index)
{
    return channel.automations[index].value;
}
}

Handle<Class> SMasterTurretState::GetType() const
{
    return GetStaticType<SMasterTurretState>();
}

void SMasterTurretState::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>& transform,
                                    Handle<CPointLight>&, Handle<CModel>& model,
                                    Handle<CStateMachineManager>& machines, Handle<CMidiController>&,
                                    Handle<CSoundEmitter>&, Handle<CAIMovement>&, Handle<CAITargeting>&,
                                    Handle<CMasterTurret>& turret)
{
    machines->CreateStateMachine(k_MasterTurretMachine, mts_Dormant);
    // Taken before any bob is applied. i_Activate adds the bob to this fixed point and not to the
    // current position, so the offset cannot build up from frame to frame.
    turret->HomePosition = transform->GetPosition();
    // Its remains push the faces apart through this material.
    AddFaceSeparation(*model);
}

void SMasterTurretState::UpdateSpace(Handle<Space> space, MasterTurretTuple::Range turrets,
                                     MasterTurretFlareTuple::Range flares, MasterTurretPlayerTuple::Range players)
{
    for (const auto entry : turrets)
    {
        StateMachine* machine = entry.Get<CStateMachineManager>()->GetStateMachine(k_MasterTurretMachine);
        if (machine == nullptr)
            continue;
        const MidiChannel& channel = entry.Get<CMidiController>()->GetChannel(0);
        switch (machine->GetState())
        {
        case mts_Dormant:
            if (entry.Get<CAITargeting>()->HasTarget())
                machine->SetState(mts_Active);
            break;
        case mts_Active:
            i_Activate(entry, channel);
            break;
        default:
            break;
        }
        // Nothing in this system sets Dormant again, so here this block belongs to the machine's
        // first state and gives each turret one flare.
        if (machine->GetStateBegin() == mts_Dormant)
        {
            entry.Get<CAITargeting>()->SetConfig(TargetConfig);
            entry.Get<CAIMovement>()->SetConfig(MovementConfig);
            i_MakeFlare(space, entry);
        }

        const float swell = Automation(channel, 2);
        // Looked up after i_MakeFlare may have run, so an id stored in this same pass is already
        // found.
        const auto flareId = FlareIds.find(entry.GetId());
        for (const auto flare : flares)
        {
            // The range holds the flares of all turrets; comparing ids keeps one turret's music
            // from driving another's flare.
            if (flareId == FlareIds.end() || flare.GetId() != flareId->second)
                continue;
            // A swell of 0.5 gives opacity 5 and a scale of 100 by 25; at 0 the flare vanishes.
            flare.Get<CSprite>()->Opacity = k_FlareOpacity * swell;
            flare.Get<CTransform>()->SetScale(k_FlareWidth * swell, k_FlareHeight * swell, 1.0f);
        }

        const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
        // Only the camera work below needs the renderer, so the state and flare steps have already
        // run for this turret.
        if (!api.IsValid())
            continue;
        const float focus = Automation(channel, 3);
        const ZRV_Math::Vector3& turretPosition = entry.Get<CTransform>()->GetPosition();
        for (const auto player : players)
        {
            const ZRV_Math::Vector3 camera = api->CameraAPI.GetPosition();
            const float toPlayer = (camera - player.Get<CTransform>()->GetPosition()).Length();
            const float toTurret = (camera - turretPosition).Length();
            // A linear blend: focus 0 gives the player's distance and 1 the turret's. With the
            // player at 20, the turret at 60 and focus 0.25 the result is 30. There is one camera,
            // so with several turrets the last one visited decides.
            api->CameraAPI.SetDOFDist(toPlayer + (toTurret - toPlayer) * focus);
        }
    }
}

void SMasterTurretState::i_Activate(const MasterTurretTuple::Entry& entry, const MidiChannel& channel)
{
    const float glow = Automation(channel, 0);
    const float pulse = Automation(channel, 1);
    // A model without a Phong glow material keeps its look; the rest still follows the music.
    const Handle<PhongMaterial> material = entry.Get<CModel>()->GetMaterial(k_GlowKey).DynamicCast<PhongMaterial>();
    if (material.IsValid())
        material->SetEmissiveIntensity(glow);
    // Squaring makes the light drop faster than the bob: a pulse of 0.5 gives intensity 2.5, while
    // the bob still reaches half its height.
    entry.Get<CPointLight>()->SetIntensity(k_LightIntensity * pulse * pulse);
    CMasterTurret& turret = *entry.Get<CMasterTurret>();
    entry.Get<CTransform>()->SetPosition(turret.HomePosition + ZRV_Math::Vector3(0.0f, turret.BobHeight * pulse, 0.0f));
    entry.Get<CAIMovement>()->FaceTarget(entry.Get<CAITargeting>()->GetTarget());
    for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
    {
        // A title scene that cannot be loaded leaves the level running: the next marker tries again.
        if (trigger.Text == k_FireMarker)
            Core::LoadScene(k_TitleScene);
    }
}

void SMasterTurretState::i_MakeFlare(const Handle<Space>& space, const MasterTurretTuple::Entry& entry)
{
    Archetype prototype;
    const Handle<CTransform> transform = prototype.AddComponent<CTransform>();
    transform->SetPosition(k_FlareOffset);
    transform->SetScale(k_FlareScale);
    // Parenting makes the flare follow the turret's bob without being moved itself.
    transform->SetParent(entry.Get<CTransform>());
    const Handle<CSprite> sprite = prototype.AddComponent<CSprite>(srt_World, sbt_NoAlpha);
    sprite->SetTexture(Resources::Get<Texture>(k_FlareTexture));
    // This component, with the transform and sprite above, makes the new entity match the flares
    // tuple that UpdateSpace walks.
    prototype.AddComponent<CMasterTurretFlare>();
    // Assigning through the turret's id replaces an older entry, so the map holds at most one
    // flare per turret.
    FlareIds[entry.GetId()] = Space::CreateEntity(space, "MasterTurretFlare", prototype);
}
}
