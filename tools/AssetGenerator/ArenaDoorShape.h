#pragma once

// The leaf of an arena door, centred on its origin so that a box collider of
// the slab's half extents stands where it is drawn (material key "ArenaDoor"):
//   models/Mesh_ArenaDoor.zrv   a slab 5 wide, 7 high, 0.6 deep, with two
//                               ribs standing 0.1 proud of both faces

#include "BuiltInAssets.h"
#include "ZrvFormat.h"

namespace Vireo::AssetGenerator
{
// Half extents of the slab: the collider's "Extents".
constexpr Float3 k_ArenaDoorHalf{2.5f, 3.5f, 0.3f};

StaticModel ArenaDoorModel();

std::vector<GeneratedFile> ArenaDoorFiles();
}
