#pragma once

#include "Core/Core_Component.h"
#include "Game/GameLightGroups.h"
#include "Game/VisualizerLightState.h"

namespace Vireo
{
// A light of a group whose look blends between a start and an end state.
// Only the group is stored in files; the states are the run's.
class CVisualizerLight : public Component
{
public:
    CVisualizerLight() = default;
    CVisualizerLight(const CVisualizerLight& other) = default;
    ~CVisualizerLight() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CVisualizerLight>(); }

    // CurrentState = StartState + (EndState - StartState) * t, field by field; t is not clamped.
    void Lerp(float t)
    {
        CurrentState.Color = StartState.Color + (EndState.Color - StartState.Color) * t;
        CurrentState.Radius = (EndState.Radius - StartState.Radius) * t + StartState.Radius;
        CurrentState.Intensity = (EndState.Intensity - StartState.Intensity) * t + StartState.Intensity;
    }
    // The blend's ends; the current state stays until the next Lerp.
    void SetStates(const VisualizerLightState& start, const VisualizerLightState& end)
    {
        StartState = start;
        EndState = end;
    }
    const VisualizerLightState& GetCurrentState() const { return CurrentState; }

    GameLightGroups Group = g_Global;
    VisualizerLightState EndState{ZRV_Math::Vector3(1.0f, 1.0f, 1.0f), 100.0f, 1.0f};
    VisualizerLightState StartState{ZRV_Math::Vector3(0.0f, 0.0f, 0.0f), 50.0f, 0.0f};
    VisualizerLightState CurrentState = StartState;
};
}
