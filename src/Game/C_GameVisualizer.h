#pragma once

#include <array>

#include "Core/Core_Component.h"
#include "Game/GameVisualizerGrid.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// The spring-grid visualizer: its grid, the look of its blocks and the ids of
// the 576 block entities (run-time only). The wave player takes its spawn
// cells from GridData.
class CGameVisualizer : public Component
{
public:
    CGameVisualizer() = default;
    CGameVisualizer(const CGameVisualizer& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CGameVisualizer>(); }

    GameVisualizerGrid GridData;
    bool DebugDraw = false;
    // World units of block travel per unit of cell height.
    float BlockHeightScale = 10.0f;
    // Stored in files; nothing reads it.
    float BlockTweenSpeed = 10.0f;
    // World X and Z scale of every block.
    float BlockXZScale = 20.0f;
    // Y scale the blocks grow toward once their cell's tween has ended.
    float BlockYScale = 200.0f;
    // The block standing on each cell, row-major like the grid's cells.
    std::array<UniqueId, GameVisualizerGrid::k_CellCount> BlockIds;
};
}
