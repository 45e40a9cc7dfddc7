#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Game/C_ArenaController.h"

namespace Vireo
{
using ArenaMidiTuple = EntityComponentTuple<CArenaController, CSoundEmitter, CMidiController>;

// Turns each MIDI message an arena's emitter received into an ArenaMidiEvent
// in the arena's space: the note number as its type, the velocity as payload.
class SArenaMIDI : public ISystem<100, ArenaMidiTuple>
{
public:
    void UpdateSpace(Handle<Space> space, ArenaMidiTuple::Range arenas) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaMIDI>(); }
};
}
