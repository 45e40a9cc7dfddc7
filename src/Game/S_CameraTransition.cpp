/*
 * Translates numbered game events into settings on the game cameras. For each camera, UpdateSpace
 * may first broadcast a debug event, then walks the space's events and hands those with the right
 * sender to one handler per number. The handlers set focus, node, shader channels and tweens on
 * the camera, and apart from the death handler they note their number in the shared CameraState.
 * That note lets a spawn tell whether it follows a transition.
 */
#include "Game/S_CameraTransition.h"

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/GameCameraState.h"
#include "Game/GameEntityTags.h"
#include "Game/PlayerSpawnEvent.h"
#include "Util/Input.h"

VIREO_REGISTER_TYPE(Vireo::SCameraTransition, "SCameraTransition")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_CameraTransition", false);
}

namespace Vireo
{
namespace
{
// Yields an empty handle when the space or the player is missing or already removed. The handlers
// pass the result straight to SetFocus.
Handle<CTransform> PlayerTransform()
{
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    if (!gameplay.IsValid() || gameplay.IsRemoved())
        return Handle<CTransform>();
    const Handle<Entity> player = gameplay->GetEntity("Player");
    if (!player.IsValid() || player.IsRemoved())
        return Handle<CTransform>();
    return player->GetComponent<CTransform>();
}

// Sets where a channel is heading and how fast, and leaves its present value alone.
void SetChannel(CGameCamera& camera, int channel, float target, float rate)
{
    camera.shaderChannels[channel].target = target;
    camera.shaderChannels[channel].rate = rate;
}

// The debug event's type from the keys held with Left Control; 0 for none.
unsigned DebugEventType()
{
    // The order is a priority: with several of these keys down, the first one tested wins.
    if (Input::KeyDown(key_B))
        return 15;
    if (Input::KeyDown(key_V))
        return 13;
    if (Input::KeyDown(key_C))
        return 24;
    if (Input::KeyDown(key_X))
        return 22;
    return 0;
}

void Handle13(CGameCamera& camera)
{
    // A spawn straight after a 22 is swallowed, so the camera stays on the orbs instead of jumping
    // to the new player. The note changes to 13 all the same, so this happens once: in the
    // sequence 22, 13, 13 the first spawn changes nothing and the second refocuses.
    if (CameraState.lastTransitionEvent == 22)
    {
        CameraState.lastTransitionEvent = 13;
        return;
    }
    camera.SetFocus(PlayerTransform());
    camera.RequestNode(-1, -1.0f);
    SetChannel(camera, 0, 1.0f, 0.1f);
    SetChannel(camera, 1, 0.0f, 0.01f);
    SetChannel(camera, 2, 0.0f, 0.01f);
    CameraState.lastTransitionEvent = 13;
}

void Handle15(CGameCamera& camera, const Event* record)
{
    // A bare 15 carries no tags: the death of something that is not the player.
    const DeathEvent* death = EventAs<DeathEvent>(record);
    if (death == nullptr || !death->EntityTags.HasTag(tag_Player))
        return;
    SetChannel(camera, 0, 0.1f, 0.1f);
    camera.dataFinal.DistFromFocus = 300.0f;
    camera.dataFinal.TweenTime = 10.0f;
    // The tween's progress goes back to zero along with the new target distance, so the full 10
    // seconds lie ahead even if an earlier tween was under way.
    camera.currentDataTween = 0.0f;
    camera.dataTweenTime = 10.0f;
}

void Handle22(CGameCamera& camera, TransitionOrbTuple::Range orbs)
{
    bool any = false;
    for (const auto orb : orbs)
    {
        if (!orb.GetEntity().IsValid())
            continue;
        // Repeated for each live orb, so with several orbs the last focus request is the one that
        // stands.
        camera.RequestNode(1, -1.0f);
        camera.SetFocus(orb.GetEntity()->GetComponent<CTransform>());
        camera.CurrentShader = 0;
        SetChannel(camera, 0, 0.5f, 0.1f);
        camera.LerpSpeed = 0.08f;
        any = true;
    }
    // Noted only if an orb took the focus. Without one the camera has not moved, and the next
    // spawn must refocus on the player as usual.
    if (any)
        CameraState.lastTransitionEvent = 22;
}

void Handle24(CGameCamera& camera)
{
    // Returns node, focus and channel 0 to the values a spawn sets, but leaves channels 1 and 2 as
    // they are.
    camera.RequestNode(-1, -1.0f);
    camera.SetFocus(PlayerTransform());
    camera.CurrentShader = 0;
    SetChannel(camera, 0, 1.0f, 0.1f);
    CameraState.lastTransitionEvent = 24;
}
}

void SCameraTransition::UpdateSpace(Handle<Space> space, TransitionCameraTuple::Range cameras,
                                    TransitionOrbTuple::Range orbs)
{
    for (const auto entry : cameras)
    {
        const Handle<CGameCamera>& handle = entry.Get<CGameCamera>();
        if (!handle.IsValid())
            continue;
        CGameCamera& camera = *handle;
        // Comes before the event loop, and is sent at once with all channel bits set so that no
        // channel filter holds it back.
        if (Input::KeyTriggered(key_LeftControl))
            if (const unsigned type = DebugEventType(); type != 0)
            {
                Event debug;
                debug.Id = type;
                debug.Channels = 0xFFFFFFFFu;
                EventDispatcher::BroadcastImmediate(debug);
            }
        for (const Event* record : EventDispatcher::GetEvents(space->GetName(), 0xFFFFFFFFu))
        {
            // Numbers overlap (MIDI notes of the arena's music): only the senders' records count.
            const bool plain = IsPlainEvent(record);
            switch (record->Id)
            {
            case 13:
                // The debug key sends a bare 13.
                if (plain || EventAs<PlayerSpawnEvent>(record) != nullptr)
                    Handle13(camera);
                break;
            case 15:
                // Needs no sender check here, because the handler itself rejects records that are
                // not a DeathEvent.
                Handle15(camera, record);
                break;
            case 22:
                if (plain)
                    Handle22(camera, orbs);
                break;
            case 24:
                if (plain)
                    Handle24(camera);
                break;
            default:
                break;
            }
        }
    }
}

Handle<Class> SCameraTransition::GetType() const
{
    return GetStaticType<SCameraTransition>();
}
}
