#pragma once

// The level objects' meshes and sprites:
//   models/Mesh_Rock.zrv          a faceted rock about 2 across (material key "Rock"),
//                                 flat-shaded, each face on vertices of its own so it can part
//   models/Mesh_Door_Right.zrv    a door leaf spanning x 0..7, y 0..8, z -0.5..0.5 (key "Door")
//   models/Mesh_Door_Left.zrv     the same leaf over x -7..0 (key "Door")
//   textures/Sprite_BeaconBeam.dds a white shaft fading to the sides and to the top

#include "BuiltInAssets.h"
#include "DdsWriter.h"

namespace Vireo::AssetGenerator
{
constexpr float k_DoorWidth = 7.0f;
constexpr float k_DoorHeight = 8.0f;
constexpr float k_DoorThickness = 1.0f;

StaticModel RockModel();
// One leaf over model x from x0 to x0 + k_DoorWidth.
StaticModel DoorModel(float x0);
Image BeaconBeam();

std::vector<GeneratedFile> LevelObjectFiles();
}
