#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Core/Core_Component.h"
#include "Game/AIMovementCommand.h"
#include "Game/AIMovementConfig.h"
#include "Game/AITargetRecord.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The movement commands an enemy's state system gives its unit. Commands are
// a stack: SAIMovement applies every pending one in its next update, the most
// recently pushed first. Only Config is stored in files.
class CAIMovement : public Component
{
public:
    CAIMovement() = default;
    CAIMovement(const CAIMovement& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CAIMovement>(); }

    // Around centre at radius: counter-clockwise for direction >= 0, else clockwise.
    void CircleAround(const ZRV_Math::Vector3& centre, std::int32_t direction, float radius);
    // CircleAround the target's position.
    void CircleTarget(const AITargetRecord& target, std::int32_t direction, float radius);
    // Toward point, arriving at MinimumTargetDistance.
    void SeekPosition(const ZRV_Math::Vector3& point);
    void SeekTarget(const AITargetRecord& target) { SeekPosition(target.Position); }
    // Away from point, with arrival.
    void FleePosition(const ZRV_Math::Vector3& point);
    void FleeTarget(const AITargetRecord& target) { FleePosition(target.Position); }
    // Turn the yaw toward point.
    void FacePosition(const ZRV_Math::Vector3& point);
    void FaceTarget(const AITargetRecord& target) { FacePosition(target.Position); }
    // Turn the yaw toward the body's velocity.
    void FaceVelocity();
    // End horizontal movement, at once or (damped) gradually.
    void Stop(bool damped);

    // Seeks point and remembers it as the destination.
    ZRV_Math::Vector3& SeekDestination(const ZRV_Math::Vector3& point);
    // Forgets that a destination is set; the point itself stays.
    void ClearDestination() { DestinationSet = false; }
    bool HasDestination() const { return DestinationSet; }
    // Makes the next patrol point (in list order, wrapping) the destination;
    // nothing happens without patrol points.
    void NextPatrolPoint();

    const AIMovementConfig& GetConfig() const { return Config; }
    // Copies the four settings; Config keeps its own type.
    void SetConfig(const AIMovementConfig& config);

    // The most recent pending command, taken off the stack; {amt_None, zero,
    // amm_None} when none is pending.
    AIMovementCommand PopCommand();
    bool HasCommands() const { return !Commands.empty(); }
    void ClearCommands() { Commands.clear(); }

    AIMovementConfig Config;
    // Pending commands, pushed and popped at the back.
    std::deque<AIMovementCommand> Commands;
    bool DestinationSet = false;
    ZRV_Math::Vector3 Destination;
    std::vector<ZRV_Math::Vector3> PatrolPoints;
    // Index into PatrolPoints of the current point.
    std::int32_t PatrolIndex = 0;
};
}
