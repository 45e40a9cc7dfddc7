#pragma once

// The turrets' shapes and the master turret's flare:
//   models/Turret.zrv                               a boxy hull, a barrel along +z and two fins
//                                                   (material key "Turret")
//   models/MasterTurret.zrv                         a large round body with a long barrel
//                                                   along +z and a collar (material key "lambert21")
//   textures/Texture_LightHorizontalSmear_Red.dds   256 x 32, a red glow stretched sideways

#include "BuiltInAssets.h"
#include "DdsWriter.h"

namespace Vireo::AssetGenerator
{
StaticModel TurretModel();
StaticModel MasterTurretModel();
Image LightHorizontalSmearRed();

// The three files above with their content.
std::vector<GeneratedFile> TurretFiles();
}
