#pragma once

#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Game/C_InputHandler.h"
#include "Game/C_PlayerTargeting.h"
#include "Game/GameEntityTags.h"
#include "Game/PlayerTags.h"

namespace Vireo
{
// Gamepad lock-on: Left Shoulder hangs a "PlayerTargetLock" marker on the
// best targetable entity ahead, the right stick moves it while the button is
// held, letting go removes it. The marker turns half a turn per second.
class SPlayerTargeting
    : public ISystem<100,
                     EntityComponentTuple<TupleTags<tag_Player>, const CRigidBody, const CTransform,
                                          const CInputHandler, CPlayerTargeting>,
                     EntityComponentTuple<const CTransform, const CCamera>,
                     EntityComponentTuple<TupleTags<tag_Targetable>, CTransform>,
                     EntityComponentTuple<TupleTags<pt_TargetLockOn>, CTransform>>
{
public:
    using Players = EntityComponentTuple<TupleTags<tag_Player>, const CRigidBody, const CTransform,
                                         const CInputHandler, CPlayerTargeting>;
    using Cameras = EntityComponentTuple<const CTransform, const CCamera>;
    using Targetables = EntityComponentTuple<TupleTags<tag_Targetable>, CTransform>;
    using Markers = EntityComponentTuple<TupleTags<pt_TargetLockOn>, CTransform>;

    // Loads the "PlayerTargetLock" archetype; a missing one is reported here, once.
    SPlayerTargeting();

    void UpdateSpace(Handle<Space> space, Players::Range players, Cameras::Range cameras,
                     Targetables::Range targetables, Markers::Range markers) override;
    Handle<Class> GetType() const override;

private:
    void i_PlaceMarker(const Handle<Space>& space, CPlayerTargeting& targeting, std::vector<UniqueId>&& found);

    // The marker every lock copies; empty when missing or without a transform.
    Handle<Archetype> LockMarkerArchetype;
};
}
