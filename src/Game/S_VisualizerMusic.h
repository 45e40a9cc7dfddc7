#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Visualizer.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Starts the soundtrack on the in-game visualizer as it enters and, every
// frame, broadcasts its emitter's markers as events 31 (the label as a
// StringEvent) and its playlist-item ends as events 32, both on channel 8.
class SVisualizerMusic
    : public ISystem<100, EntityComponentTuple<TupleTags<tag_VisualizerInGame>, CSoundEmitter, CVisualizer>>
{
public:
    using InGameVisualizers = EntityComponentTuple<TupleTags<tag_VisualizerInGame>, CSoundEmitter, CVisualizer>;

    // The sound engine's notification kinds relayed.
    static constexpr std::uint32_t k_PlaylistItemEnded = 2;
    static constexpr std::uint32_t k_Marker = 4;
    static constexpr unsigned k_MusicChannel = 8;
    static constexpr unsigned k_MarkerEvent = 31;
    static constexpr unsigned k_PlaylistItemEvent = 32;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CSoundEmitter>& emitter,
                    Handle<CVisualizer>& visualizer) override;
    void UpdateSpace(Handle<Space> space, InGameVisualizers::Range visualizers) override;
    Handle<Class> GetType() const override;
};
}
