/*
 * Lets a gamepad player lock on to a targetable entity and shows the lock as a marker entity
 * parented to it. UpdateSpace ranks the candidates through i_RankLockOnTargets and hands a
 * non-empty result to i_PlaceMarker, which replaces the old marker and keeps the ranked list.
 * CPlayerTargeting holds the lock between frames, and its LockMarkerId serves both as the marker's
 * id and as the sign that a lock exists. The marker archetype is loaded once in the constructor;
 * if that fails, no lock can start.
 */
#include "Game/S_PlayerTargeting.h"

#include <cstdio>
#include <string>
#include <utility>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/TargetQuery.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "ZRV_Math/Quaternion.h"

using Vireo::SPlayerTargeting;

VIREO_REGISTER_TYPE(SPlayerTargeting, "SPlayerTargeting")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerTargeting", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_MarkerName = "PlayerTargetLock";
constexpr const char* k_MarkerFile = "PlayerTargetLock.archetype";
// 60 degrees in radians, passed to the query as its largest angle.
constexpr float k_ConeAngle = 1.0471976f;
constexpr float k_SteeringScale = 50.0f;
constexpr float k_Pi = 3.14159265f;

unsigned Pad(std::int32_t controlIndex)
{
    // A negative index from a file names no gamepad rather than a huge one.
    return controlIndex < 0 ? Input::k_MaxGamepads : static_cast<unsigned>(controlIndex);
}
}

SPlayerTargeting::SPlayerTargeting()
{
    LockMarkerArchetype = Resources::Load<Archetype>(k_MarkerFile, k_MarkerName, false, UniqueId::Generate());
    const std::string path =
        Resources::GetRootDirectory() + Resources::GetDirectory(ResourceType::Archetype) + k_MarkerFile;
    // Both failures below end with an empty handle, the one condition i_PlaceMarker tests before
    // it makes a marker.
    if (!LockMarkerArchetype.IsValid())
    {
        std::fprintf(stderr, "Game: cannot load the archetype \"%s\" from \"%s\"; the player cannot lock on\n",
                     k_MarkerName, path.c_str());
        return;
    }
    // Checked here because i_PlaceMarker uses the copied transform without a test of its own.
    if (!LockMarkerArchetype->GetComponent<CTransform>().IsValid())
    {
        std::fprintf(stderr, "Game: the archetype \"%s\" in \"%s\" lacks CTransform; the player cannot lock on\n",
                     k_MarkerName, path.c_str());
        LockMarkerArchetype.Reset();
    }
}

void SPlayerTargeting::UpdateSpace(Handle<Space> space, Players::Range players, Cameras::Range cameras,
                                   Targetables::Range targetables, Markers::Range markers)
{
    // A space without a camera leaves the view out of the score.
    ZRV_Math::Vector3 cameraForward(0.0f, 0.0f, 0.0f);
    // Only the first camera in the range counts, for all players alike.
    if (cameras.begin() != cameras.end())
        cameraForward = (*cameras.begin()).Get<const CTransform>()->GetForward();

    for (const auto player : players)
    {
        const CTransform& transform = *player.Get<const CTransform>();
        const CInputHandler& input = *player.Get<const CInputHandler>();
        CPlayerTargeting& targeting = *player.Get<CPlayerTargeting>();
        const ZRV_Math::Vector3 position = transform.GetWorldPosition();

        // Captures by reference and is called only within this player's turn of the loop. The
        // steering argument is the one part that differs between a first lock and a steered one.
        const auto search = [&](const ZRV_Math::Vector3& steering) {
            TargetQuery query;
            query.Origin = position;
            query.Forward = transform.GetWorldForward();
            query.Velocity = player.Get<const CRigidBody>()->GetLinearVelocity();
            query.ViewDirection = cameraForward;
            query.Steering = steering;
            query.MaxAngle = k_ConeAngle;
            query.MaxDistance = targeting.MaxTargetDistance;
            query.Candidates = targetables;
            return i_RankLockOnTargets(query);
        };

        // Starting, moving and ending a lock all need a connected gamepad; the marker's spin
        // further down does not.
        if (input.GamepadConnected)
        {
            const unsigned pad = Pad(input.ControlIndex);
            if (Input::GamepadButtonTriggered(btn_LeftShoulder, pad))
            {
                // Zero steering leaves the stick out of the first choice. An empty result changes
                // nothing, so a lock already held stays.
                std::vector<UniqueId> found = search(ZRV_Math::Vector3(0.0f, 0.0f, 0.0f));
                if (!found.empty())
                    i_PlaceMarker(space, targeting, std::move(found));
            }
            // Also runs in the frame of the press, so a stick already pushed can move the new lock
            // at once.
            if (targeting.HasLock())
            {
                if (Input::GamepadButtonHeld(btn_LeftShoulder, pad))
                {
                    const ZRV_Math::Vector3 aim = input.GetAim(position);
                    // A zero aim keeps the present target instead of ranking again without
                    // steering.
                    if (aim.LengthSq() > 0.0f)
                    {
                        std::vector<UniqueId> found = search(aim * k_SteeringScale);
                        if (!found.empty())
                            i_PlaceMarker(space, targeting, std::move(found));
                    }
                }
                else
                {
                    // The marker may be gone already with its target: the lock ends all the same.
                    space->RemoveEntity(targeting.LockMarkerId);
                    targeting.TargetCandidates.clear();
                    // Clearing the id is what ends the lock for HasLock; the next press starts
                    // afresh.
                    targeting.LockMarkerId = k_ObjectInvalid;
                }
            }
        }

        if (targeting.HasLock())
        {
            // A marker made this frame joins the tuple at the frame's end and turns from the next.
            const Markers::Entry marker = static_cast<const Markers&>(*this).Find(targeting.LockMarkerId);
            if (marker.IsValid())
            {
                CTransform& markerTransform = *marker.Get<CTransform>();
                // Scaled by frame time to keep the rate steady: at 1/60 s the marker turns by 3
                // degrees.
                markerTransform.SetRotation(ZRV_Math::Quaternion::RotateZ(k_Pi * Frametime::GetDeltaTimeF()) *
                                            markerTransform.GetRotation());
            }
        }
    }
    (void)markers;
}

// Needs a non-empty list, since it reads the front entry as the best target; both callers check
// this first.
void SPlayerTargeting::i_PlaceMarker(const Handle<Space>& space, CPlayerTargeting& targeting,
                                     std::vector<UniqueId>&& found)
{
    // Without a marker there is no lock: its id is the lock.
    if (!LockMarkerArchetype.IsValid())
        return;
    // Parent and scale are set on a copy, which leaves the shared archetype unchanged for the next
    // lock.
    Archetype marker(*LockMarkerArchetype);
    const Handle<CTransform> markerTransform = marker.GetComponent<CTransform>();
    const Targetables::Entry target = static_cast<const Targetables&>(*this).Find(found.front());
    // If the target's lookup fails, the marker is still created, but without a parent.
    if (target.IsValid())
    {
        markerTransform->SetParent(target.Get<CTransform>());
        // The marker keeps its own size whatever the target's.
        markerTransform->SetWorldScale(markerTransform->GetScale());
    }
    // Moved only after found.front() has been read above, as the list may be empty afterwards.
    targeting.TargetCandidates = std::move(found);
    // The old marker has to go before its id is overwritten, or no id would be left to remove it
    // by.
    if (targeting.HasLock())
        space->RemoveEntity(targeting.LockMarkerId);
    targeting.LockMarkerId = Space::CreateEntity(space, k_MarkerName, marker);
}

Handle<Class> SPlayerTargeting::GetType() const
{
    return GetStaticType<SPlayerTargeting>();
}
}
