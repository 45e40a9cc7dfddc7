#pragma once

#include <cstdint>
#include <vector>

#include "Core/Core_Component.h"
#include "Game/VisualizerCameraShot.h"

namespace Vireo
{
// The visualizer's camera shots and whether it takes over the gameplay
// camera while no player exists. SVisualizerCamera fills and moves the
// shots; only the switch is stored in files.
class CVisualizerCamera : public Component
{
public:
    CVisualizerCamera() = default;
    CVisualizerCamera(const CVisualizerCamera& other) = default;
    ~CVisualizerCamera() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CVisualizerCamera>(); }

    // Kind 0 appends a stationary shot, kind 1 a trench shot; other kinds add nothing.
    void AddShot(int kind, const CameraShotDescription& description);
    // lane / LaneCount.
    float LaneToFraction(int lane) const { return static_cast<float>(lane) / static_cast<float>(LaneCount); }
    // One of the four straight and four diagonal motions, drawn from the game's random numbers.
    static std::uint32_t RandomMotion();

    // Lanes per grid edge.
    std::int32_t LaneCount = 24;
    bool OverrideGameplayCamera = true;
    std::vector<StationaryCameraShot> StationaryShots;
    std::vector<TrenchCameraShot> TrenchShots;
    // Seconds a trench shot takes to cross a whole edge.
    float TrenchTraverseTime = 20.0f;
};
}
