#pragma once

// The opening sequence's music, sounds/music/TitleSequence.mid (480 ticks a
// quarter, 120 beats a minute). What the sequence reads is on channel 0:
//   note 1       0.2 s long, ten times every 0.5 s from 2.5 s: one letter each
//   controller 1 up from 0 to 127 over 0-1.5 s, full until the last letter
//                has gone, down to 0 over 7.5-9.0 s (automation 0)
//   markers      "Switch 1" at 2.0 s, "Switch 2" at 7.5 s, "Glitch" at 9.0 s
// What is heard is on channels 1-3 and 9: a pad and a bass from the start, a
// vibraphone note on each letter, cymbals on the markers, fading with the
// sequence over 7.5-9.0 s. The piece ends half a second after "Glitch".

#include "BuiltInAssets.h"
#include "MidiWriter.h"

namespace Vireo::AssetGenerator
{
constexpr uint32_t k_TitleSequenceTicksPerSecond = 960;

MidiPiece TitleSequencePiece();

// sounds/music/TitleSequence.mid.
std::vector<GeneratedFile> TitleSequenceMusicFiles();
}
