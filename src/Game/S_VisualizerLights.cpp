/*
 * Creates a set of lights when a visualizer arrives and then sets their brightness from its MIDI
 * automations. The radius, tag and position are written into shared archetypes first, and the
 * entities are created from those, so that order matters. The ids kept at creation are the link to
 * the update, which finds each light by id and writes its intensity. A later arrival replaces the
 * main and edge ids but appends to the corner ids.
 */
#include "Game/S_VisualizerLights.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "ZRV_Math/Vector3.h"

using Vireo::SVisualizerLights;

VIREO_REGISTER_TYPE(SVisualizerLights, "SVisualizerLights")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_VisualizerLights", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// Grid units per world unit of the visualizer's X scale.
constexpr float k_ScaleUnit = 0.01f;
// At a world X scale of 100 the radius is 50 and the corners lie at 25 and -25 on x and z; at 200
// both double.
constexpr float k_RadiusPerScale = 50.0f;
constexpr float k_CornerPerScale = 25.0f;
// Applies to the main and corner lights; the edge light takes its automation value unscaled.
constexpr float k_PointLightGain = 5.0f;
constexpr int k_MainAutomation = 0;
constexpr int k_EdgeAutomation = 1;
// The four corners read automations 2 to 5, in the order in which they were created.
constexpr int k_FirstCornerAutomation = 2;

bool Loaded(const Handle<Archetype>& archetype)
{
    return archetype.IsValid() && !archetype.IsRemoved();
}
}

// Readies an archetype for creating lights: sets the radius on its light component and returns its
// transform, which the caller then positions. An invalid handle means a component is missing, and
// the caller creates no light of that kind.
template <typename Light>
Handle<CTransform> SVisualizerLights::i_Usable(const Handle<Archetype>& archetype, const char* name,
                                               const char* lightName, float radius)
{
    const Handle<Light> light = archetype->GetComponent<Light>();
    const Handle<CTransform> transform = archetype->GetComponent<CTransform>();
    if (light.IsValid() && transform.IsValid())
    {
        light->Radius = radius;
        return transform;
    }
    // Names already reported are remembered, so a faulty archetype is not reported again at the
    // next arrival.
    if (std::find(i_Reported.begin(), i_Reported.end(), name) == i_Reported.end())
    {
        std::fprintf(stderr, "Game: the archetype \"%s\" lacks its %s or its CTransform; no light is made from it\n",
                     name, lightName);
        i_Reported.emplace_back(name);
    }
    return Handle<CTransform>();
}

void SVisualizerLights::TupleAdded(Handle<Space> space, const UniqueId&, const EntityTags&,
                                   Handle<CTransform>& transform, Handle<CVisualizer>& visualizer,
                                   Handle<CMidiController>&)
{
    PointLightArchetype = Resources::Get<Archetype>(k_PointLightName);
    MainLightArchetype = Resources::Get<Archetype>(k_MainLightName);
    EdgeLightArchetype = Resources::Get<Archetype>(k_EdgeLightName);
    // One archetype that fails to load stops all the lights, whereas one that merely lacks a
    // component, found further down, costs only its own kind.
    if (!Loaded(PointLightArchetype) || !Loaded(MainLightArchetype) || !Loaded(EdgeLightArchetype))
        return;

    // Lights of an earlier scene are gone with it: a corner list still holding them
    // would leave the new corners past the four that are driven.
    std::erase_if(CornerLightIds, [&](const UniqueId& corner) {
        const Handle<Entity> light = space->GetEntity(corner);
        return !light.IsValid() || light.IsRemoved();
    });

    // Only the x scale counts, so the lights form a square even if the visualizer is scaled
    // unevenly.
    const float s = k_ScaleUnit * transform->GetWorldScale().x;
    const float radius = k_RadiusPerScale * s;
    // The lights hang half a block above the visualizer; x and z stay around the world origin.
    const float height = 0.5f * visualizer->BlockYScale + transform->GetWorldPosition().y;
    const Handle<CTransform> mainAt = i_Usable<CPointLight>(MainLightArchetype, k_MainLightName, "CPointLight", radius);
    const Handle<CTransform> cornerAt = i_Usable<CPointLight>(PointLightArchetype, k_PointLightName, "CPointLight", radius);
    const Handle<CTransform> edgeAt = i_Usable<CEdgeLight>(EdgeLightArchetype, k_EdgeLightName, "CEdgeLight", radius);

    if (cornerAt.IsValid())
    {
        // The tag goes on the archetype before any entity is created from it.
        PointLightArchetype->GetTags().AddTag(tag_VisualizerLight);
        const float c = k_CornerPerScale * s;
        // This order decides which automation drives which corner: (c, c) gets 2, (c, -c) gets 3,
        // (-c, c) gets 4 and (-c, -c) gets 5. Reordering the list would swap their brightness.
        for (const Vector3& corner : {Vector3(c, height, c), Vector3(c, height, -c), Vector3(-c, height, c),
                                      Vector3(-c, height, -c)})
        {
            // The corners share one archetype, so it has to be moved before each creation.
            cornerAt->SetPosition(corner);
            CornerLightIds.push_back(Space::CreateEntity(space, k_PointLightName, *PointLightArchetype));
        }
    }
    if (mainAt.IsValid())
    {
        MainLightArchetype->GetTags().AddTag(tag_VisualizerLight);
        mainAt->SetPosition(Vector3(0.0f, height, 0.0f));
        MainLightId = Space::CreateEntity(space, k_MainLightName, *MainLightArchetype);
    }
    if (edgeAt.IsValid())
    {
        EdgeLightArchetype->GetTags().AddTag(tag_VisualizerEdgeLight);
        edgeAt->SetPosition(Vector3(0.0f, height, 0.0f));
        EdgeLightId = Space::CreateEntity(space, k_EdgeLightName, *EdgeLightArchetype);
    }
}

void SVisualizerLights::UpdateSpace(Handle<Space>, VisualizerMainTuple::Range visualizers,
                                    VisualizerPointLightTuple::Range pointLights,
                                    VisualizerEdgeLightTuple::Range edgeLights)
{
    // Corners past the first four would read automation 6 and up, which a channel lacks.
    const std::size_t corners = std::min(CornerLightIds.size(), k_DrivenCorners);
    // The ids belong to the system, not to a visualizer, so with several visualizers the last one
    // in the range sets the final intensities.
    for (const VisualizerMainTuple::Entry visualizer : visualizers)
    {
        // Only channel 0 drives the lights; notes on other channels have no effect here.
        const MidiChannel& channel = visualizer.Get<CMidiController>()->GetChannel(0);
        for (const VisualizerPointLightTuple::Entry light : pointLights)
        {
            // Corner and main lights arrive in the same range, and only the id tells them apart. A
            // point light matching none of the kept ids keeps its intensity.
            const UniqueId& id = light.GetId();
            CPointLight& pointLight = *light.Get<CPointLight>();
            for (std::size_t i = 0; i < corners; ++i)
                if (id == CornerLightIds[i])
                    pointLight.Intensity =
                        k_PointLightGain * channel.automations[k_FirstCornerAutomation + i].value;
            // An automation value of 0.5 gives an intensity of 2.5.
            if (id == MainLightId)
                pointLight.Intensity = k_PointLightGain * channel.automations[k_MainAutomation].value;
        }
        // The same 0.5 on automation 1 gives the edge light 0.5.
        for (const VisualizerEdgeLightTuple::Entry light : edgeLights)
            if (light.GetId() == EdgeLightId)
                light.Get<CEdgeLight>()->Intensity = channel.automations[k_EdgeAutomation].value;
    }
}
}
