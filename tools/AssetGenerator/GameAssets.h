#pragma once

// The game's own textures, written under the build's resource root:
//   the pause menu's button pane and controls pictures (PauseMenuPictures.h)
//   textures/Black.dds                an opaque black fill
//   textures/Particle_Dot.dds         a soft white dot for glow particles
//   the spider bot's model, skeleton and clips (SpiderBotRig.h)
//   the player's model, skeleton and clips and the lock-on ring (PlayerRig.h)
//   the turrets' models and the master turret's flare (TurretRig.h)
//   the enemies' controller music (EnemyMusic.h)
//   the first scene's soundtrack (Soundtrack.h)
//   the power nodes, bridge and gate (LevelShapes.h)
//   the title screen's prompts, logo and theme (TitleScreenAssets.h)
//   the prompt volumes' help pictures (PromptPictures.h)
//   the opening sequence's pictures and music (TitleSequenceLogos.h, TitleSequenceMusic.h)
//   the arena doors' leaf (ArenaDoorShape.h)
//   the sound effects the banks name (SoundEffects.h)

#include "BuiltInAssets.h"
#include "DdsWriter.h"

namespace Vireo::AssetGenerator
{
std::vector<GeneratedFile> GameAssets();

// A game texture's file: RGBA8 with its mip chain.
std::string GameTextureDds(const Image& image);
}
