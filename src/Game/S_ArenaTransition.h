#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"
#include "Game/C_Visualizer.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using TransitionArenaTuple = EntityComponentTuple<CArenaController, CTransform, CStateMachineManager>;
using TransitionOriginTuple = EntityComponentTuple<TupleTags<tag_ArenaTransitionOrigin>, CTransform>;
// Not read: it orders this system as a writer of the visualizers it turns.
using TransitionVisualizerTuple = EntityComponentTuple<CTransform, CVisualizer>;
using TransitionPlayerTuple = EntityComponentTuple<TupleTags<tag_Player>, CTransform>;

// Carries the game from a completed arena to the next one, on the arena's
// machine 1: idle (0), the pull (1) drawing the players to the centre while
// an orb rises and the next arena appears below, the descent (2) of a marker
// the orbs follow down to it, finished (3) when the old arena goes.
// Broadcasts 22, 23 and 24 as the pull, the descent and the end begin.
class SArenaTransition : public ISystem<101, TransitionArenaTuple, TransitionOriginTuple, TransitionVisualizerTuple,
                                        TransitionPlayerTuple>
{
public:
    using TransitionOriginTuple::TupleAdded;
    using TransitionVisualizerTuple::TupleAdded;
    using TransitionPlayerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CArenaController>& arena, Handle<CTransform>& transform,
                    Handle<CStateMachineManager>& machines) override;
    void UpdateSpace(Handle<Space> space, TransitionArenaTuple::Range arenas, TransitionOriginTuple::Range origins,
                     TransitionVisualizerTuple::Range visualizers, TransitionPlayerTuple::Range players) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaTransition>(); }
};
}
