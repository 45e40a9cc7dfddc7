#pragma once

// The pause menu's pictures, written under the build's resource root:
//   textures/menu_button_pane.dds     the background of each menu button
//   textures/PauseMenu_Controller.dds the gamepad's controls, labelled
//   textures/PauseMenu_Keyboard.dds   the keyboard's and mouse's controls, labelled
// The labels name the bindings the player's input code reads.

#include "BuiltInAssets.h"
#include "DdsWriter.h"

#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
Image PauseMenuButtonPane();
Image PauseMenuControllerPicture();
Image PauseMenuKeyboardPicture();
// The lines beside the mouse on the keyboard's picture, top to bottom.
std::vector<std::string> PauseMenuMouseCaption();

std::vector<GeneratedFile> PauseMenuFiles();
}
