#pragma once

#include <string>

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
};
