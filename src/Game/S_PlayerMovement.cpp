/*
 * Works out each player's speed, direction and facing from the body state, then writes them to the
 * transform and rigid body. The results live in CPlayerMovement between updates, so a state that
 * leaves a value alone carries on with the previous one. The camera basis is stored first because
 * the steering is built from it.
 */
#include "Game/S_PlayerMovement.h"

#include <cmath>

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerMovement, "SPlayerMovement")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerMovement", false);
}

namespace Vireo
{
namespace
{
// Smaller world-space steering leaves the facing as it was.
constexpr float k_FacingThreshold = 0.25f;
// Multiplies the sliding factor, so idling slows the player faster than drawing or recalling does.
constexpr float k_IdleSlideScale = 0.9f;

// The length is not restored after dropping y: a unit axis pitched down 60 degrees keeps a
// horizontal length of 0.5, and steering along it shrinks with it.
ZRV_Math::Vector3 i_Flattened(ZRV_Math::Vector3 axis)
{
    axis.y = 0.0f;
    return axis;
}

// The move axes turned into world steering: forward input (negative z) along
// the camera's forward, right input (positive x) against the camera's +x axis,
// which a camera looking down +z shows on the left of the screen.
ZRV_Math::Vector3 i_Steering(const CPlayerMovement& movement, const CInputHandler& input)
{
    const ZRV_Math::Vector3 n = input.GetMovement().Normalized();
    return movement.CameraForward * -n.z + movement.CameraRight * -n.x;
}

// One component over the threshold is enough: (0.3, 0, 0.1) turns the player, while (0.2, 0, 0.2)
// keeps the old facing.
void i_Face(CPlayerMovement& movement, const ZRV_Math::Vector3& steering)
{
    if (std::fabs(steering.x) > k_FacingThreshold || std::fabs(steering.z) > k_FacingThreshold)
        movement.FacingDirection = steering;
}
}

void SPlayerMovement::UpdateSpace(Handle<Space>, PlayerMoverTuple::Range movers, PlayerCameraTuple::Range cameras)
{
    for (const auto entry : movers)
    {
        const Handle<CTransform>& transform = entry.Get<CTransform>();
        const Handle<CRigidBody>& body = entry.Get<CRigidBody>();
        const Handle<CPlayerMovement>& movement = entry.Get<CPlayerMovement>();
        const Handle<const CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        const Handle<const CInputHandler>& input = entry.Get<CInputHandler>();
        if (!transform.IsValid() || !body.IsValid() || !movement.IsValid() || !machines.IsValid() ||
            !input.IsValid())
            continue;

        // The camera later in the list decides; none keeps the last basis.
        for (const auto camera : cameras)
        {
            const Handle<const CTransform>& cameraTransform = camera.Get<1>();
            if (!cameraTransform.IsValid())
                continue;
            movement->CameraForward = i_Flattened(cameraTransform->GetWorldForward());
            movement->CameraRight = i_Flattened(cameraTransform->GetWorldRight());
        }

        if (const StateMachine* state = machines->GetStateMachine(k_PlayerBodyMachine))
        {
            // Entry values are set once, before the per-update switch below, so the first update
            // of a walk or run already moves at its full speed.
            switch (state->GetStateBegin())
            {
            case pbs_Walk:
                movement->CurrentSpeed = movement->WalkSpeed;
                break;
            case pbs_Run:
                movement->CurrentSpeed = movement->RunSpeed;
                break;
            case pbs_Dive:
                movement->CurrentSpeed = movement->DiveSpeed;
                // Taken once on entry. The switch below has no dive case, so the stick cannot bend
                // the dive's path.
                movement->MoveDirection = transform->GetForward();
                break;
            case pbs_Ascend:
                movement->CurrentSpeed = 0.0f;
                movement->MoveDirection = ZRV_Math::Vector3(0.0f, 0.0f, 0.0f);
                break;
            default:
                break;
            }

            switch (state->GetState())
            {
            case pbs_Idle:
                // The decay is per update, not per second: with a sliding factor of 0.9, a speed
                // of 10 becomes 8.1, then about 6.56. MoveDirection stays, so the slide continues
                // the way the player was going.
                movement->CurrentSpeed *= movement->SlidingFactor * k_IdleSlideScale;
                break;
            case pbs_Walk:
            case pbs_Run:
            {
                const ZRV_Math::Vector3 steering = i_Steering(*movement, *input);
                movement->MoveDirection = steering;
                i_Face(*movement, steering);
                break;
            }
            case pbs_Draw:
                // Aiming: the stick turns the player, the slide keeps its way.
                movement->CurrentSpeed *= movement->SlidingFactor;
                i_Face(*movement, i_Steering(*movement, *input));
                break;
            case pbs_Recall:
                movement->CurrentSpeed *= movement->SlidingFactor;
                break;
            default:
                break;
            }
        }

        // Reached even without a body machine; the stored facing, speed and direction then apply
        // unchanged.
        transform->SetForward(movement->FacingDirection, ZRV_Math::Vector3(0.0f, 1.0f, 0.0f));
        const ZRV_Math::Vector3& velocity = body->GetLinearVelocity();
        // The setter takes all three components, so the body's current y is handed back to keep a
        // fall going.
        body->SetLinearVelocity(movement->CurrentSpeed * movement->MoveDirection.x, velocity.y,
                                movement->CurrentSpeed * movement->MoveDirection.z);
    }
}

Handle<Class> SPlayerMovement::GetType() const
{
    return GetStaticType<SPlayerMovement>();
}
}
