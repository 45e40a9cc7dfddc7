#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Visualizer.h"
#include "Game/C_VisualizerCamera.h"

namespace Vireo
{
using VisualizerCameraTuple = EntityComponentTuple<CTransform, CVisualizer, CVisualizerCamera>;

// Gives each arriving visualizer camera its six built-in shots and, every
// frame, lays every shot out on its visualizer's grid: stationary shots stand
// still, trench shots slide between 10 % and 90 % of the grid's edges.
class SVisualizerCamera : public ISystem<101, VisualizerCameraTuple>
{
public:
    // The band trench positions stay within, as fractions of an edge.
    static constexpr float k_TrenchLow = 0.1f;
    static constexpr float k_TrenchHigh = 0.9f;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CVisualizer>& visualizer, Handle<CVisualizerCamera>& camera) override;
    void UpdateSpace(Handle<Space> space, VisualizerCameraTuple::Range cameras) override;
    Handle<Class> GetType() const override { return GetStaticType<SVisualizerCamera>(); }

    // Appends the built-in shots: two stationary, then four trench ones.
    static void AddBuiltInShots(CVisualizerCamera& camera);
    // Turns the bounce at the band's ends, slides by dt seconds, then computes
    // every shot's position and direction on the visualizer's grid.
    static void LayOut(const CVisualizer& visualizer, CVisualizerCamera& camera, float dt);

    bool DebugDraw = false;

private:
    static void i_Draw(const StationaryCameraShot& shot, float radius);
};
}
