/*
 * Fills in a default wave list at the moment an arena controller joins, and does no work per
 * frame.
 */
#include "Game/S_ArenaWaveSetup.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SArenaWaveSetup, "SArenaWaveSetup")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaWaveSetup", false);
}

namespace Vireo
{
void SArenaWaveSetup::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CArenaController>& arena)
{
    if (!arena.IsValid() || arena->HasWaves())
        return;
    ArenaWave wave;
    wave.Conditions = awc_EnemiesCleared;
    // Only the object types change between the calls; the clearing condition set above serves all
    // three waves. The middle wave combines two kinds in one value.
    for (const ArenaObjectTypes kinds : {aot_SpiderBot, ArenaObjectTypes(aot_Turret | aot_Sentry), aot_Pillar})
    {
        wave.ObjectTypes = kinds;
        arena->AddWave(wave);
    }
}
}
