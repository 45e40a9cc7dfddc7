/*
 * Registers the wave component for files and the editor, and carries out the editor actions that
 * build its tracks. The actions share one cursor, EditTrack and EditBeat, and depend on their
 * order: AddTrack selects a new track, AddBeat extends the selected track and selects the new
 * beat, and the three enemy actions put a spawn instance into that beat.
 */
#include "Game/C_EnemyWaveComposition.h"

#include "Core/Core_Registration.h"
#include "Editor/WidgetAttributes.h"

using Vireo::CEnemyWaveComposition;

VIREO_REGISTER_HANDLE_TYPE(CEnemyWaveComposition, "Handle<CEnemyWaveComposition>")

VIREO_REGISTER_TYPE(CEnemyWaveComposition, "CEnemyWaveComposition")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddCollection("Tracks", &CEnemyWaveComposition::Tracks);
    AddMemberFunction("AddTrack", &CEnemyWaveComposition::AddTrack);
    AddMemberFunction("AddBeat", &CEnemyWaveComposition::AddBeat);
    AddMemberFunction("AddSpiderBot", &CEnemyWaveComposition::AddSpiderBot);
    AddMemberFunction("AddSentry", &CEnemyWaveComposition::AddSentry);
    AddMemberFunction("AddTurret", &CEnemyWaveComposition::AddTurret);
    AddFieldAttribute<Vireo::ActionToButtonWidgetAttr>("AddTrack");
    AddFieldAttribute<Vireo::ActionToButtonWidgetAttr>("AddBeat");
    // These three take a cell as arguments, so they get the modal widget with two names instead of
    // the plain button used above.
    for (const char* add : {"AddSpiderBot", "AddSentry", "AddTurret"})
        AddFieldAttribute<Vireo::ModalFunctionWidgetAttr>(add, "GridX", "GridY");
}

namespace Vireo
{
void CEnemyWaveComposition::AddTrack()
{
    Tracks.emplace_back();
    // The index of the track just appended: the first call leaves size 1 and cursor 0.
    EditTrack = static_cast<std::int32_t>(Tracks.size()) - 1;
    EditBeat = -1;
}

void CEnemyWaveComposition::AddBeat()
{
    // Both bounds are checked while the index is still signed; cast to size_t, -1 would become a
    // huge index.
    if (EditTrack < 0 || EditTrack >= static_cast<std::int32_t>(Tracks.size()))
        return;
    auto& beats = Tracks[static_cast<std::size_t>(EditTrack)].Beats;
    beats.emplace_back();
    EditBeat = static_cast<std::int32_t>(beats.size()) - 1;
}

void CEnemyWaveComposition::AddSpiderBot(std::int32_t x, std::int32_t y)
{
    AddSpawnInstance("SpiderBot", x, y);
}

void CEnemyWaveComposition::AddSentry(std::int32_t x, std::int32_t y)
{
    AddSpawnInstance("Sentry", x, y);
}

void CEnemyWaveComposition::AddTurret(std::int32_t x, std::int32_t y)
{
    AddSpawnInstance("Turret", x, y);
}

void CEnemyWaveComposition::AddSpawnInstance(const char* archetype, std::int32_t x, std::int32_t y)
{
    if (EditTrack < 0 || EditTrack >= static_cast<std::int32_t>(Tracks.size()))
        return;
    auto& beats = Tracks[static_cast<std::size_t>(EditTrack)].Beats;
    if (EditBeat < 0 || EditBeat >= static_cast<std::int32_t>(beats.size()))
        return;
    EnemySpawnInstance instance;
    instance.Archetype = archetype;
    instance.FacePlayer = true;
    instance.SetGridX(x);
    instance.SetGridY(y);
    // Stores a copy, so every field of the instance has to be set before this line.
    beats[static_cast<std::size_t>(EditBeat)].SpawnInstances.push_back(instance);
}
}
