#pragma once

// Keeps the sound engine's banks in step with their files while the program
// runs: a bank file written or moved into the folder is loaded again, one that
// is deleted or moved away is unloaded, and a changed MIDI or WAVE file reloads
// every bank of the folder. Reloads take effect at the next Audio::Update.
class SoundBankReloader
{
public:
  /// Main thread: starts watching folder (and its subfolders). With pollOnOwnThread
  /// a thread of the reloader looks for changes a few times a second; without it the
  /// caller calls Poll. False when already running or the folder cannot be watched.
  static bool Initialize(const char* folder, bool pollOnOwnThread = true);
  /// Main thread: stops watching and joins the reloader's thread.
  static void Uninitialize();
  /// Handles every change noticed since the last poll. Only for a reloader started
  /// without its own thread; does nothing otherwise.
  static void Poll();
};

namespace Vireo
{
  using ::SoundBankReloader;
}
