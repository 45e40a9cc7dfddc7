#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Game/C_GameVisualizer.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Plays every enemy-wave composition against the music: each note-on of note
// 0 on MIDI channel 1 of the main visualizer is one beat, which spawns the
// current beat's enemies on their spring-grid cells; a track whose enemies
// have all spawned and died hands over to the next. Announces its course to
// the composition's space with the events 26 to 30 on channel 0x2000.
class SEnemyWaveComposition
    : public ISystem<100, EntityComponentTuple<CEnemyWaveComposition>,
                     EntityComponentTuple<TupleTags<tag_GameplayVisualizer>, const CGameVisualizer>,
                     EntityComponentTuple<TupleTags<tag_Player>, const CTransform>,
                     EntityComponentTuple<TupleTags<tag_VisualizerMain>, CSoundEmitter, const CMidiController>>
{
public:
    using Compositions = EntityComponentTuple<CEnemyWaveComposition>;
    using GameVisualizers = EntityComponentTuple<TupleTags<tag_GameplayVisualizer>, const CGameVisualizer>;
    using Players = EntityComponentTuple<TupleTags<tag_Player>, const CTransform>;
    using MainVisualizers = EntityComponentTuple<TupleTags<tag_VisualizerMain>, CSoundEmitter, const CMidiController>;

    // The MIDI channel and note that carry the beat.
    static constexpr int k_BeatChannel = 1;
    static constexpr int k_BeatNote = 0;
    // Every spawn stands this high, whatever the grid's height.
    static constexpr float k_SpawnHeight = 1.0f;

    SEnemyWaveComposition();

    void UpdateSpace(Handle<Space> space, Compositions::Range compositions, GameVisualizers::Range gameVisualizers,
                     Players::Range players, MainVisualizers::Range mainVisualizers) override;
    Handle<Class> GetType() const override;

    // Audio event of each enemy archetype's arrival.
    const std::unordered_map<std::string, std::uint32_t>& GetSpawnSounds() const { return SpawnSounds; }

private:
    struct Frame;
    // False when the update must end at once (a track just played its last pass).
    bool i_PlayComposition(Frame& frame, const Compositions::Entry& entry);
    void i_Spawn(Frame& frame, const Compositions::Entry& entry, const EnemySpawnInstance& instance,
                 EnemyWaveBeat& beat);

    std::unordered_map<std::string, std::uint32_t> SpawnSounds;
    // (composition entity, archetype) pairs already reported as unplaceable.
    std::set<std::pair<UniqueId, std::string>> Reported;
};
}
