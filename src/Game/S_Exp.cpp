/*
 * Steers each experience orb with forces that scale with its offset from the player. The
 * sleepCountdown of CExp picks the branch: at zero or above the orb rests, below zero it is
 * pulled. Collecting an orb sends it back to the resting branch with a countdown that never runs
 * out, so the same field also marks it as used up. Player and camera are looked up by name in the
 * "Gameplay" space; without a player the fallback target is used, without a camera the shake is
 * skipped.
 */
#include "Game/S_Exp.h"

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/C_GameCamera.h"
#include "Util/Frametime.h"

#include <limits>

VIREO_REGISTER_TYPE(Vireo::SExpController, "SExpController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Exp", false);
}

namespace Vireo
{
namespace
{
constexpr float k_FarLimit = 10000.0f;
constexpr float k_WakePush = 100.1f;
constexpr float k_RestPush = -0.1f;
constexpr float k_Pull = 1.0f;
constexpr float k_CollectDistance = 2.0f;
const ZRV_Math::Vector3 k_Parked(0.0f, 100.0f, 0.0f);
const ZRV_Math::Vector3 k_Centre(0.0f, 0.0f, 0.0f);

// Folds a missing or removed space and a missing or removed entity into one empty handle, so
// callers need a single IsValid test.
Handle<Entity> GameplayEntity(const char* name)
{
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    if (!gameplay.IsValid() || gameplay.IsRemoved())
        return Handle<Entity>();
    const Handle<Entity> entity = gameplay->GetEntity(name);
    if (!entity.IsValid() || entity.IsRemoved())
        return Handle<Entity>();
    return entity;
}

void ShakeCamera()
{
    const Handle<Entity> camera = GameplayEntity("Camera");
    if (!camera.IsValid())
        return;
    const Handle<CGameCamera> g = camera->GetComponent<CGameCamera>();
    if (!g.IsValid())
        return;
    g->Shake();
    g->PulseShaderChannel(2, 0.1f, 0.0f, 0.05f);
}
}

void SExpController::UpdateSpace(Handle<Space>, ExpTuple::Range orbs)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const auto orb : orbs)
    {
        const Handle<CTransform>& transform = orb.Get<CTransform>();
        const Handle<CRigidBody>& body = orb.Get<CRigidBody>();
        const Handle<CExp>& exp = orb.Get<CExp>();
        if (!transform.IsValid() || !body.IsValid() || !exp.IsValid())
            continue;
        const Handle<Entity> player = GameplayEntity("Player");
        const Handle<CTransform> playerTransform =
            player.IsValid() ? player->GetComponent<CTransform>() : Handle<CTransform>();
        const ZRV_Math::Vector3 position = transform->GetWorldPosition();
        const ZRV_Math::Vector3 target = playerTransform.IsValid() ? playerTransform->GetPosition() : fallbackTarget;
        const ZRV_Math::Vector3 offset = target - position;
        const float distance = offset.Length();
        // A stray orb holds up itself and every orb after it this frame.
        if (distance > k_FarLimit)
            return;
        CExp& e = *exp;
        if (e.sleepCountdown >= 0.0f)
        {
            // With 0.01 left and a frame of 0.016 the countdown falls to -0.006: the wake push
            // fires now and the next frame takes the pull branch.
            e.sleepCountdown -= dt;
            if (e.sleepCountdown <= 0.0f)
                body->ApplyForce(offset * k_WakePush, k_Centre);
            // Also applied in the waking frame, so the net push there is 100.1 - 0.1 = 100 times
            // the offset.
            body->ApplyForce(offset * k_RestPush, k_Centre);
            continue;
        }
        body->ApplyForce(offset * k_Pull, k_Centre);
        if (distance < k_CollectDistance)
        {
            transform->SetPosition(k_Parked);
            // Held there: a moving body would fall back into the level, or the
            // weak push would carry it past the far limit, where it would hold
            // up every orb after it.
            body->SetLinearVelocity(0.0f, 0.0f, 0.0f);
            body->SetAngularVelocity(0.0f, 0.0f, 0.0f);
            body->SetRigidBodyType(rbt_Kinematic);
            // Taking a frame time from the largest float rounds back to the same value, so the
            // countdown never reaches zero and the parked orb neither wakes nor is collected
            // again.
            e.sleepCountdown = std::numeric_limits<float>::max();
            ShakeCamera();
        }
    }
}

Handle<Class> SExpController::GetType() const
{
    return GetStaticType<SExpController>();
}
}
