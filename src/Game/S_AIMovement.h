#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/AIMovementConfig.h"
#include "Game/C_AIMovement.h"

namespace Vireo
{
// Carries out the movement commands the enemy state systems queued: once a
// frame, every command of every unit, newest first, each changing the body's
// velocity or the transform's yaw. Nothing is kept between frames.
class SAIMovement : public ISystem<10, EntityComponentTuple<CRigidBody, CTransform, CAIMovement>>
{
public:
    using Units = EntityComponentTuple<CRigidBody, CTransform, CAIMovement>;

    void UpdateSpace(Handle<Space> space, Units::Range units) override;
    Handle<Class> GetType() const override { return GetStaticType<SAIMovement>(); }

    // Adds the flattened direction once per frame, damps by MovementSpeed and,
    // when arriving, slows to nothing at MinimumTargetDistance; the vertical
    // velocity is never changed.
    static void i_Steer(ZRV_Math::Vector3 direction, const AIMovementConfig& config, CRigidBody& body, bool arrive);

private:
    static void i_Execute(const AIMovementCommand& command, const AIMovementConfig& config, CRigidBody& body,
                          CTransform& transform);
    static void i_Circle(const AIMovementCommand& command, const AIMovementConfig& config, CRigidBody& body,
                         const CTransform& transform);
    static void i_Face(const AIMovementCommand& command, const AIMovementConfig& config, const CRigidBody& body,
                       CTransform& transform);
    static void i_Stop(const AIMovementCommand& command, const AIMovementConfig& config, CRigidBody& body);
};
}
