#pragma once

#include "ZRV_Engine/RenderTerrainModel.h"

namespace ZRV_Engine
{
// The terrain entry of the terrain store is the terrain renderable itself.
using RenderTerrain = RenderTerrainModel;
}
