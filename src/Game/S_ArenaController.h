#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"
#include "Game/C_Materializer.h"

namespace Vireo
{
using ArenaTuple = EntityComponentTuple<CTransform, CStateMachineManager, CArenaController, CCollider>;
// Not read: it orders this system as a writer of materialising objects.
using ArenaMaterializerTuple = EntityComponentTuple<CTransform, CMaterializer>;

// Runs each arena on its machine 0: idle (0) until a player is in a sensor
// contact with the arena's collider, a countdown (2), the waves (3) each
// followed by a pause (4), then complete (6). Broadcasts 17 as the countdown
// begins, 18 and 20 as each wave begins and ends, 21 when complete.
class SArenaController : public ISystem<100, ArenaTuple, ArenaMaterializerTuple>
{
public:
    using ArenaMaterializerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CStateMachineManager>& machines, Handle<CArenaController>& arena,
                    Handle<CCollider>& collider) override;
    void UpdateSpace(Handle<Space> space, ArenaTuple::Range arenas, ArenaMaterializerTuple::Range materializers) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaController>(); }
};
}
