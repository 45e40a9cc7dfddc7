/*
 * Registers the component and turns movement requests into commands pushed at the back of one
 * deque, which PopCommand takes from the same end. Seeking, fleeing, facing, circling and stopping
 * differ in the type, point and mode they push. Patrol state is kept apart from that stack:
 * NextPatrolPoint changes the destination but queues no movement, so going there takes a separate
 * seek.
 */
#include "Game/C_AIMovement.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CAIMovement, "CAIMovement")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_AIMovement", true);
    AddProperty("Config", &Vireo::CAIMovement::GetConfig, &Vireo::CAIMovement::SetConfig);
}

namespace Vireo
{
void CAIMovement::CircleAround(const ZRV_Math::Vector3& centre, std::int32_t direction, float radius)
{
    // emplace_back returns the new element, so the radius, which is not among the constructor
    // arguments, is filled in where the command already lies.
    AIMovementCommand& command =
        Commands.emplace_back(amt_Circle, centre, direction >= 0 ? amm_CounterClockwise : amm_Clockwise);
    command.Radius = radius;
}

void CAIMovement::CircleTarget(const AITargetRecord& target, std::int32_t direction, float radius)
{
    CircleAround(target.Position, direction, radius);
}

void CAIMovement::SeekPosition(const ZRV_Math::Vector3& point)
{
    Commands.emplace_back(amt_Seek, point, amm_Arrive);
}

void CAIMovement::FleePosition(const ZRV_Math::Vector3& point)
{
    Commands.emplace_back(amt_Flee, point, amm_Arrive);
}

void CAIMovement::FacePosition(const ZRV_Math::Vector3& point)
{
    Commands.emplace_back(amt_Face, point, amm_None);
}

void CAIMovement::FaceVelocity()
{
    Commands.emplace_back(amt_Face, ZRV_Math::Vector3(), amm_AlongVelocity);
}

void CAIMovement::Stop(bool damped)
{
    Commands.emplace_back(amt_Stop, ZRV_Math::Vector3(), damped ? amm_Damped : amm_None);
}

ZRV_Math::Vector3& CAIMovement::SeekDestination(const ZRV_Math::Vector3& point)
{
    SeekPosition(point);
    Destination = point;
    DestinationSet = true;
    // Refers to the member itself, so a caller that writes through it changes the stored
    // destination.
    return Destination;
}

void CAIMovement::NextPatrolPoint()
{
    // Without this check the modulo below would divide by zero.
    if (PatrolPoints.empty())
        return;
    // Steps before reading: with three points, the first call from index 0 picks point 1, and
    // index 2 wraps to (2 + 1) % 3 = 0.
    PatrolIndex = (PatrolIndex + 1) % static_cast<std::int32_t>(PatrolPoints.size());
    Destination = PatrolPoints[static_cast<std::size_t>(PatrolIndex)];
}

void CAIMovement::SetConfig(const AIMovementConfig& config)
{
    Config.MovementSpeed = config.MovementSpeed;
    Config.Acceleration = config.Acceleration;
    Config.MinimumTargetDistance = config.MinimumTargetDistance;
    Config.TurnSpeed = config.TurnSpeed;
}

AIMovementCommand CAIMovement::PopCommand()
{
    // back() and pop_back() are undefined on an empty deque, so an amt_None command stands for
    // nothing pending.
    if (Commands.empty())
        return AIMovementCommand(amt_None, ZRV_Math::Vector3(), amm_None);
    // Taken by value because pop_back destroys the element.
    AIMovementCommand command = Commands.back();
    Commands.pop_back();
    return command;
}
}
