#pragma once

// The opening sequence's two pictures, light on clear, 1024x1024
// (the sprite is square):
//   textures/Sprite_Titlescreen_Stonebrook_Logo.dds  the studio's mark and name
//   textures/Sprite_Titlescreen_TeamWrenfield.dds    the team's name and "presents"

#include "BuiltInAssets.h"
#include "DdsWriter.h"

namespace Vireo::AssetGenerator
{
constexpr uint32_t k_TitleLogoWidth = 1024;
constexpr uint32_t k_TitleLogoHeight = 1024;

Image StudioLogo();
Image TeamLogo();

std::vector<GeneratedFile> TitleSequenceLogoFiles();
}
