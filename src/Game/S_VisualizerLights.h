#pragma once

#include <string>
#include <vector>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Visualizer.h"
#include "Game/GameEntityTags.h"
#include "Util/UniqueId.h"

namespace Vireo
{
using VisualizerMainTuple = EntityComponentTuple<TupleTags<tag_VisualizerMain>, CTransform, CVisualizer, CMidiController>;
using VisualizerPointLightTuple = EntityComponentTuple<TupleTags<tag_VisualizerLight>, CPointLight, CTransform>;
using VisualizerEdgeLightTuple = EntityComponentTuple<TupleTags<tag_VisualizerEdgeLight>, CEdgeLight, CTransform>;

// Hangs six lights over the main visualizer when it arrives (four corners, a
// main light and an edge light, from their archetypes) and drives their
// intensities from the six automation values of MIDI channel 0.
class SVisualizerLights : public ISystem<100, VisualizerMainTuple, VisualizerPointLightTuple, VisualizerEdgeLightTuple>
{
public:
    static constexpr const char* k_PointLightName = "VisualizerPointLight";
    static constexpr const char* k_MainLightName = "VisualizerPointLightMain";
    static constexpr const char* k_EdgeLightName = "VisualizerEdgeLight";
    // Corners a channel has automation values for (values 2 to 5).
    static constexpr std::size_t k_DrivenCorners = 4;

    using VisualizerPointLightTuple::TupleAdded;
    using VisualizerPointLightTuple::TupleRemoved;
    using VisualizerEdgeLightTuple::TupleAdded;
    using VisualizerEdgeLightTuple::TupleRemoved;
    // Makes the lights in the visualizer's space; nothing when an archetype is not loaded.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CVisualizer>& visualizer, Handle<CMidiController>& midi) override;
    void UpdateSpace(Handle<Space> space, VisualizerMainTuple::Range visualizers,
                     VisualizerPointLightTuple::Range pointLights, VisualizerEdgeLightTuple::Range edgeLights) override;
    Handle<Class> GetType() const override { return GetStaticType<SVisualizerLights>(); }

    Handle<Archetype> PointLightArchetype;
    Handle<Archetype> MainLightArchetype;
    Handle<Archetype> EdgeLightArchetype;
    UniqueId MainLightId{0};
    UniqueId EdgeLightId{0};
    // In the order (+x, +z), (+x, -z), (-x, +z), (-x, -z); a second visualizer appends four more.
    std::vector<UniqueId> CornerLightIds;

private:
    // The archetype's transform when it also holds its light, else empty (reported once).
    template <typename Light>
    Handle<CTransform> i_Usable(const Handle<Archetype>& archetype, const char* name, const char* lightName,
                                float radius);

    std::vector<std::string> i_Reported;
};
}
