#pragma once

// The enemies' controller music, written by the MIDI writer (480 ticks a
// quarter, 120 beats a minute, 4/4, every message on channel 0):
//   sounds/music/SentryPulse.mid   one bar: controller 1 at 127 on each beat,
//                                  16 lower on each following sixteenth
//   sounds/music/MasterTurret.mid  16 bars: controller 1 pulses on each beat,
//                                  2 rises over bars 1-8 and then pulses,
//                                  4 swells every 2 bars, 5 rises from 0 to 127
//                                  over bars 13-16; marker "Fire" at 31.5 s
// Controllers 1, 2, 4 and 5 reach the game as automations 0 to 3.

#include "BuiltInAssets.h"
#include "MidiWriter.h"

namespace Vireo::AssetGenerator
{
constexpr uint32_t k_EnemyMusicTicksPerQuarter = 480;
constexpr uint32_t k_EnemyMusicTicksPerBar = 4 * k_EnemyMusicTicksPerQuarter;
constexpr float k_MasterTurretFireSeconds = 31.5f;

MidiPiece SentryPulsePiece();
MidiPiece MasterTurretPiece();

// The two files above with their content.
std::vector<GeneratedFile> EnemyMusicFiles();
}
