#pragma once

#include <string>
#include <vector>

class IAudioClock;
class IAudioSink;

// How Audio::Initialize starts the sound engine.
struct AudioSettings
{
  /// Folder whose "*.json" sound banks are loaded at start.
  std::string BankFolder = "resources/sounds/";
  /// Time source of the sound thread; null: the steady clock. Not owned; must outlive Uninitialize.
  IAudioClock* Clock = nullptr;
  /// Output; null: the null sink. Not owned; must outlive Uninitialize.
  IAudioSink* Sink = nullptr;
  /// General MIDI SoundFonts for music that names none of its own; the first that exists is used.
  std::vector<std::string> SoundFonts = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  /// Gain of the whole mix before the limiter.
  float MasterGain = 1.0f;
};
