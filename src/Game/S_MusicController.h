#pragma once

#include <cstdint>

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Visualizer.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Starts the soundtrack on the main visualizer as it enters. Its playback
// feeds that entity's own MIDI controller and markers; nothing is relayed.
class SMusicController : public ISystem<100, EntityComponentTuple<TupleTags<tag_VisualizerMain>, CVisualizer, CSoundEmitter>>
{
public:
    using MainVisualizers = EntityComponentTuple<TupleTags<tag_VisualizerMain>, CVisualizer, CSoundEmitter>;

    // The sound-bank event that plays the soundtrack.
    static constexpr std::uint32_t k_PlayMusic = 0x0E5D4C0Au;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CVisualizer>& visualizer,
                    Handle<CSoundEmitter>& emitter) override;
    void UpdateSpace(Handle<Space> space, MainVisualizers::Range visualizers) override;
    Handle<Class> GetType() const override;
};
}
