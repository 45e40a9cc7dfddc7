#pragma once

// Flat-shaded models of the level's puzzle pieces, each with one material
// whose key is named after it:
//   models/Mesh_PowerNode.zrv        an icosahedron 1 across (key "PowerNode"); also every target
//   models/Mesh_PowerNode_Core.zrv   an octahedron 0.6 across (key "PowerNodeCore")
//   models/Mesh_PowerNode_Shell.zrv  a ring of 12 faceted segments 1.8 across (key "PowerNodeShell")
//   models/Mesh_Bridge.zrv           a deck 6 wide, 10 long (z -5..5), top at y 0, with rails (key "Bridge")
//   models/Mesh_Gate.zrv             a slab 10 wide, 8 high (y 0..8), 1 deep, with cross-bars (key "Gate")

#include "BuiltInAssets.h"
#include "ZrvFormat.h"

namespace Vireo::AssetGenerator
{
StaticModel PowerNodeModel();
StaticModel PowerNodeCoreModel();
StaticModel PowerNodeShellModel();
StaticModel BridgeModel();
StaticModel GateModel();

// The five files above with their content.
std::vector<GeneratedFile> LevelShapeFiles();
}
