#pragma once

#include "Core/Core_ISystem.h"
#include "Game/C_ArenaController.h"

namespace Vireo
{
using ArenaWaveSetupTuple = EntityComponentTuple<CArenaController>;

// Gives an arena that joins without waves the game's three: spider bots,
// then turrets and sentries, then the pillars, each ended by clearing its
// enemies. An arena given waves in code keeps its own.
class SArenaWaveSetup : public ISystem<100, ArenaWaveSetupTuple>
{
public:
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CArenaController>& arena) override;
    void UpdateSpace(Handle<Space>, ArenaWaveSetupTuple::Range) override {}
    Handle<Class> GetType() const override { return GetStaticType<SArenaWaveSetup>(); }
};
}
