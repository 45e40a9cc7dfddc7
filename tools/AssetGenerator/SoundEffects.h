#pragma once

// The game's sound effects, written as 48 kHz mono 16-bit WAVE files under
// sounds/effects/ (the banks in resources/sounds/ name them as "effects/<name>.wav"):
//   player   PlayerDraw (a whoosh rising to its "Hold" marker at 0.5 s), PlayerDrawHold,
//            PlayerFire, PlayerRecall (a reversed sweep), PlayerCatch, PlayerDive (a low thud),
//            PlayerFootstep1-4 (four takes of one short step)
//   enemies  UnitDeath, SpiderBotAwaken, TurretFire (its shot at the "Fire" marker, 0.4 s),
//            SentryAwaken, SentryShieldCharge (its zap at "Shield_Hit", 0.8 s),
//            SentryProximityAttack (its blast at "Proximity_Attack", 1.5 s), SentryTakeDamage
//   spawns   SpiderBotSpawn, SentrySpawn, TurretSpawn
//   menus    PauseSting, MenuHover, MenuClick, VisualizerNote1-4
// Each lasts the length the game's timings were made for, so the markers and
// the ends of events it waits on keep their times. Peaks go up to -8 dBFS: the
// soundtrack peaks near -13 dBFS, and no effect stands more than 6 dB above it.

#include "BuiltInAssets.h"
#include "SoundWriter.h"

#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
struct SoundEffect
{
    std::string name;  // the bank entry's name; the file is sounds/effects/<name>.wav
    SoundDescription sound;
};

std::vector<SoundEffect> SoundEffects();

// sounds/effects/<name>.wav for every effect.
std::vector<GeneratedFile> SoundEffectFiles();
}
