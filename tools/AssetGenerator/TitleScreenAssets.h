#pragma once

// The title screen's pictures and music:
//   textures/Titlescreen_Prompt_Controller.dds  "Press Start", 512x128, white on clear
//   textures/Titlescreen_Prompt_Keyboard.dds    "Press Space", 512x128, white on clear
//   textures/Titlescreen_Logo.dds               the game's name, 1024x256
//   sounds/music/TitleTheme.mid                 16 bars of 4/4 at 96 beats a minute
//                                               (40 s, 480 ticks a quarter): pad,
//                                               harp, bass and flute on channels 0-3;
//                                               every note ends before the loop point

#include "BuiltInAssets.h"
#include "DdsWriter.h"
#include "MidiWriter.h"

namespace Vireo::AssetGenerator
{
constexpr double k_TitleThemeSeconds = 40.0;

Image TitlePrompt(const char* words);
MidiPiece TitleThemePiece();

std::vector<GeneratedFile> TitleScreenFiles();
}
