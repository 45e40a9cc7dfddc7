#pragma once

// The player pod: a low square plinth carrying a glass dome with a ring
// round its foot, one mesh with one material.
//   models/PlayerPod.zrv   static mesh (material key "PlayerPod"), standing on y = 0

#include "BuiltInAssets.h"
#include "ZrvFormat.h"

namespace Vireo::AssetGenerator
{
StaticModel PlayerPodModel();
std::vector<GeneratedFile> PodFiles();
}
