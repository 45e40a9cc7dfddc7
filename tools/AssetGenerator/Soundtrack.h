#pragma once

// The first scene's soundtrack, sounds/music/Soundtrack.mid: 68 bars of 4/4
// at 120 beats a minute (136 s), 480 ticks a quarter, in A minor.
//   track 0     tempo, time signature, the markers "Visualizer_Init" (0.5 s)
//               and "cut" (first beat of every fourth bar from 4 s)
//   track 1     the wave beat: note 0 on channel 1, a quarter long, on the
//               first beat of every second bar from 4 s
//   track 2     the lights, controllers only on channel 0: 1 pulses with
//               every beat, 2 is a 4-bar sine, 4, 5, 93, 91 chase round the
//               four corners one beat each
//   tracks 3-6  bass, arpeggio, chords and lead on channels 2-5, pitches
//               0-23, 24-47, 48-71 and 72-95, none shorter than a sixteenth
// Every note ends before the end of the piece, where the music loops.

#include "BuiltInAssets.h"
#include "MidiWriter.h"

namespace Vireo::AssetGenerator
{
MidiPiece SoundtrackPiece();

// sounds/music/Soundtrack.mid.
std::vector<GeneratedFile> SoundtrackFiles();
}
