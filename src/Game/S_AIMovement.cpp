/*
 * Turns queued movement commands into rigid-body velocities and transform rotations. UpdateSpace
 * empties each unit's queue in one pass and i_Execute picks the handler by command type; a later
 * command starts from the velocity or rotation an earlier one left. Seek, flee and circle all end
 * in i_Steer, which steers in the horizontal plane. Both i_Steer and i_Stop hand the vertical
 * speed back unchanged, and i_Face writes only the rotation.
 */
#include "Game/S_AIMovement.h"

#include <algorithm>
#include <cmath>

#include "Core/Core_Registration.h"
#include "Game/HeadingDelta.h"
#include "ZRV_Math/Quaternion.h"

using Vireo::SAIMovement;

VIREO_REGISTER_TYPE(SAIMovement, "SAIMovement")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_AIMovement", false);
}

namespace Vireo
{
namespace
{
constexpr float k_SmallestTurn = 1.1920929e-07f;
constexpr float k_CircleInward = 0.6f;
}

void SAIMovement::UpdateSpace(Handle<Space>, Units::Range units)
{
    for (const Units::Entry unit : units)
    {
        CAIMovement& movement = *unit.Get<CAIMovement>();
        CRigidBody& body = *unit.Get<CRigidBody>();
        CTransform& transform = *unit.Get<CTransform>();
        while (movement.HasCommands())
            i_Execute(movement.PopCommand(), movement.Config, body, transform);
    }
}

void SAIMovement::i_Execute(const AIMovementCommand& command, const AIMovementConfig& config, CRigidBody& body,
                            CTransform& transform)
{
    switch (command.CommandType)
    {
    case amt_Circle:
        i_Circle(command, config, body, transform);
        break;
    case amt_Seek:
        // Passes the whole offset rather than a unit direction, because i_Steer takes the arrival
        // distance from its length.
        i_Steer(command.Target - transform.GetPosition(), config, body, command.Mode == amm_Arrive);
        break;
    case amt_Flee:
        i_Steer(transform.GetPosition() - command.Target, config, body, command.Mode == amm_Arrive);
        break;
    case amt_Face:
        i_Face(command, config, body, transform);
        break;
    case amt_Stop:
        i_Stop(command, config, body);
        break;
    // The command has already been popped, so an unknown type is dropped without effect.
    default:
        break;
    }
}

void SAIMovement::i_Steer(ZRV_Math::Vector3 direction, const AIMovementConfig& config, CRigidBody& body, bool arrive)
{
    const float verticalSpeed = body.GetLinearVelocity().y;
    // Flattened before measuring, so a height difference affects neither the distance nor the
    // direction. The length must in turn be read before Normalize discards it.
    direction.y = 0.0f;
    const float distanceSq = direction.LengthSq();
    direction.Normalize();
    ZRV_Math::Vector3 velocity = body.GetLinearVelocity() + direction * config.Acceleration;
    // MovementSpeed is a damping scale; without a positive one nothing is damped.
    if (config.MovementSpeed > 0.0f)
    {
        // With MovementSpeed 10, a speed of 5 gives damping 0.25 and keeps 0.75 of the velocity;
        // at 10 or more the horizontal velocity drops to zero.
        const float damping =
            std::clamp(velocity.LengthSq() / (config.MovementSpeed * config.MovementSpeed), 0.0f, 1.0f);
        velocity *= 1.0f - damping;
    }
    // Without a positive arrival distance there is nothing to slow down for.
    const float m = config.MinimumTargetDistance;
    // With a minimum distance of 2 the factor is 0 at distance 2 or closer, about 0.56 at 2.5 and
    // 1 from roughly 2.83 outward.
    if (arrive && m > 0.0f)
        velocity *= std::clamp((distanceSq - m * m) / (m * m), 0.0f, 1.0f);
    body.SetLinearVelocity(ZRV_Math::Vector3(velocity.x, verticalSpeed, velocity.z));
}

void SAIMovement::i_Circle(const AIMovementCommand& command, const AIMovementConfig& config, CRigidBody& body,
                           const CTransform& transform)
{
    const ZRV_Math::Vector3 centre = command.Target - transform.GetPosition();
    ZRV_Math::Vector3 tangent;
    // Swapping x and z and negating one gives a horizontal perpendicular: an offset of (3, 0, 4)
    // becomes (4, 0, -3). The other mode negates the opposite component and so circles the other
    // way.
    if (command.Mode == amm_Clockwise)
        tangent = ZRV_Math::Vector3(centre.z, centre.y, -centre.x);
    else if (command.Mode == amm_CounterClockwise)
        tangent = ZRV_Math::Vector3(-centre.z, centre.y, centre.x);
    // Drawn in while outside the radius, pushed straight out inside it.
    if (centre.LengthSq() > command.Radius * command.Radius)
        tangent = tangent + centre * k_CircleInward;
    else
        tangent = -centre;
    // The direction is normalized in i_Steer, so only the mix of tangent and inward pull matters,
    // not its length.
    i_Steer(tangent, config, body, false);
}

void SAIMovement::i_Face(const AIMovementCommand& command, const AIMovementConfig& config, const CRigidBody& body,
                         CTransform& transform)
{
    ZRV_Math::Vector3 forward = transform.GetForward();
    forward.Normalize();
    const ZRV_Math::Vector3 position = transform.GetPosition();
    ZRV_Math::Vector3 aim = command.Mode == amm_AlongVelocity ? (position + body.GetLinearVelocity()) - position
                                                               : command.Target - position;
    aim.y = 0.0f;
    aim.Normalize();
    // Not std::clamp: a negative TurnSpeed from a file would give it reversed bounds.
    const float delta = HeadingDelta(Heading(aim.x, aim.z), Heading(forward.x, forward.z));
    // TurnSpeed caps the radians turned per command, with no frame time involved: a cap of 0.1
    // cuts a delta of -0.5 to -0.1.
    const float turn = std::max(-config.TurnSpeed, std::min(config.TurnSpeed, delta));
    // HeadingDelta compares whole degrees, so headings that truncate to the same degree give zero
    // and the rotation is not rewritten.
    if (std::fabs(turn) > k_SmallestTurn)
        transform.SetRotation(transform.GetRotation() * ZRV_Math::Quaternion::RotateY(turn));
}

void SAIMovement::i_Stop(const AIMovementCommand& command, const AIMovementConfig& config, CRigidBody& body)
{
    const ZRV_Math::Vector3 current = body.GetLinearVelocity();
    ZRV_Math::Vector3 velocity;
    if (command.Mode == amm_Damped)
    {
        // A gradual stop without a positive divisor stops at once.
        if (config.Acceleration > 0.0f)
            velocity = current * (1.0f / config.Acceleration);
    }
    body.SetLinearVelocity(ZRV_Math::Vector3(velocity.x, current.y, velocity.z));
}
}
