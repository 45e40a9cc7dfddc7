#pragma once

#include <array>

#include "Core/Core_CTransform.h"
#include "Core/Core_Handle.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// Cubes per visualizer: one on each cell of its 24 x 24 grid.
constexpr int k_VisualizerBlocks = 24 * 24;

// Gives a visualizer system's cube template its transform, the "default_cube"
// model with a default material per key, and a block record.
void PrepareBlockTemplate(Archetype& blockTemplate);
// Builds the visualizer's 576 "GridBlock" cubes in the space, row by row, as
// siblings of its transform, with the "VisualizerCube" material and model
// deformation; outIds[row * 24 + column] names each. The template keeps the
// last cube's values. A missing material leaves the model's own.
void BuildBlocks(Archetype& blockTemplate, const Handle<Space>& space, const UniqueId& visualizerId,
                 const CTransform& visualizerTransform, std::array<UniqueId, k_VisualizerBlocks>& outIds);
}
