#pragma once

#include <array>

#include "Core/Core_Component.h"
#include "Game/VisualizerGrid.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The note-grid visualizer: its grid, the look of its 576 cubes and the
// mapping that places them (0 cylindrical, 1 flat, 2 spherical). The mapping
// state and the cube ids are run-time only; the camera fields are read by the
// visualizer camera.
class CVisualizer : public Component
{
public:
    CVisualizer() = default;
    CVisualizer(const CVisualizer& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CVisualizer>(); }

    VisualizerGrid GridData;
    bool DebugDraw = false;
    // False: no notes are taken and the cubes lie flat.
    bool Alive = true;
    // Radius factor of the spherical mapping.
    float Radius = 100.0f;
    // World units a cube leaves the grid's plane per unit of intensity.
    float BlockHeightScale = 10.0f;
    // Stored in files; nothing reads it.
    float BlockTweenSpeed = 10.0f;
    // Cube X and Z scale of the flat mapping, base of the others' uniform scale.
    float BlockXZScale = 20.0f;
    float BlockYScale = 200.0f;
    // Height of the visualizer relative to the player.
    float PlayerYOffset = -200.0f;
    float TrenchCameraHeightMod = 1.0f;
    float StationaryCameraHeightMod = 1.0f;
    float CylindricalMappingSpeed = 1.0f;
    ZRV_Math::Vector3 CameraOffset;
    int RequestedMappingMode = 1;
    // Taken from RequestedMappingMode every frame.
    int MappingMode = 1;
    // This frame's factor of the scale tween, restarted every frame.
    float MappingBlend = 0.0f;
    // Growth of MappingBlend per second.
    float MappingBlendSpeed = 1.0f;
    double WaveClock = 0.0;
    float MappingClock = 0.0f;
    // Waves around the cylinder or the sphere.
    float WaveFrequency = 1.0f;
    // The cube standing on each cell, row-major like the grid's cells.
    std::array<UniqueId, VisualizerGrid::k_CellCount> BlockIds;
};
}
