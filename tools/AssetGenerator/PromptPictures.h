#pragma once

// The help pictures the level's prompt volumes fade in, one action each with
// its mouse and gamepad binding:
//   textures/Prompt_Throw.dds  throwing the orb
//   textures/Prompt_Dive.dds   diving
//   textures/Prompt_Recall.dds calling the orb back

#include "BuiltInAssets.h"

#include <vector>

namespace Vireo::AssetGenerator
{
std::vector<GeneratedFile> PromptFiles();
}
