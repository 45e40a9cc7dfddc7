#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Bridge.h"
#include "Game/C_PowerNodeInner.h"
#include "Game/C_PowerNodeOuter.h"
#include "Game/C_PowerNodeOuterShell.h"
#include "ZRV_Math/Quaternion.h"

namespace Vireo
{
using PowerNodeInnerTuple = EntityComponentTuple<CPowerNodeInner, CModel, CTransform>;
using PowerNodeOuterTuple =
    EntityComponentTuple<CPowerNodeOuter, CModel, CPointLight, CRigidBody, CSoundEmitter, CTransform, CBoxCollider>;
using PowerNodeShellTuple = EntityComponentTuple<CPowerNodeOuterShell, CModel, CTransform>;
using BridgeTuple = EntityComponentTuple<CBridge, CTransform>;

// The power-node puzzle: a hit (a sensor contact with the outer node that
// ended) opens a window and spins the outer node; a second hit inside it
// completes the puzzle for good: the inner node tumbles and the bridge slides
// towards +z by a fixed step a frame until past its end. The shell always
// turns. Every (shell, outer, inner, bridge) combination of a space runs the
// steps, so a space missing any of them does nothing.
class SPowerNode : public ISystem<10, PowerNodeInnerTuple, PowerNodeOuterTuple, PowerNodeShellTuple, BridgeTuple>
{
public:
    void UpdateSpace(Handle<Space> space, PowerNodeInnerTuple::Range inners, PowerNodeOuterTuple::Range outers,
                     PowerNodeShellTuple::Range shells, BridgeTuple::Range bridges) override;
    Handle<Class> GetType() const override;

    // `rotation` turned by `angle` about each axis given, in order, renormalised after each turn.
    static ZRV_Math::Quaternion Turned(ZRV_Math::Quaternion rotation, float angle, bool aboutX, bool aboutZ);

    // Seconds the window stays open after the first hit.
    float ActivationWindowLength = 10.0f;
    // A released bridge moves while its z is at most this.
    float EndBridgeZPosition = -32.0f;
    // Units added to a released bridge's z each frame.
    float BridgeMoveSpeed = 1.0f;
    // Stored and editable; every turn uses the fixed rate.
    float rotationSpeed = 1.0f;
};
}
