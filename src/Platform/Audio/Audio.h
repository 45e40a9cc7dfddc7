#pragma once

#include "Audio/AudioCallbackInfo.h"
#include "Audio/AudioSettings.h"

#include <cstdint>
#include <string>

/// Receives every message the sound engine reports (also written to stderr); any thread.
using AudioMessageHook = void (*)(const char* message);

struct AudioCommand;
/// Sees each call accepted for the sound thread, on the calling thread, before it is queued.
using AudioCommandHook = void (*)(const AudioCommand& command);

// The event-based sound engine. Calls queue commands for the sound thread, which
// applies them when Update commits them; notifications come back on the sound
// thread through the callback given to PostEvent. Ids are 32-bit.
class Audio
{
public:
  /// Main thread: loads the banks of settings.BankFolder and starts the sound thread.
  /// Returns false when already running or the thread cannot start. A bank that fails
  /// to load is reported and skipped.
  static bool Initialize(const AudioSettings& settings = AudioSettings());
  /// Main thread, once a frame: hands every command queued since the last call to the sound thread.
  static void Update();
  /// Main thread: stops and joins the sound thread; no callback runs after this returns.
  /// Commands not yet committed are dropped.
  static void Uninitialize();
  static bool IsInitialized();

  /// Makes a game object known; events are posted on game objects. False when not running.
  static bool RegisterGameObject(uint32_t gameObject);
  /// Stops the object's sounds, after any earlier post on it, without further notifications.
  static bool UnregisterGameObject(uint32_t gameObject);
  /// Posts the event on the game object; flags are the AudioCallbackType bits wanted
  /// by callback, which runs on the sound thread with cookie. Returns the playing id
  /// at once (never 0), or 0 when not running. An unknown event is reported by the
  /// sound thread, plays nothing and ends at once; a post on a game object that is
  /// not registered is reported and dropped.
  static uint32_t PostEvent(uint32_t eventId, uint32_t gameObject, uint32_t flags = 0,
                            AudioCallback callback = nullptr, void* cookie = nullptr);
  /// Places a game object: position, then orientation as Euler angles (radians).
  static bool SetGameObjectTransform(uint32_t gameObject, float x, float y, float z,
                                     float angleX, float angleY, float angleZ);
  /// Places a listener (the game uses listener 0).
  static bool SetListenerPosition(float x, float y, float z, uint32_t listener = 0);
  /// Turns a listener: the direction it faces and its up (world vectors, any length).
  /// Sounds to the side of front along up x front are heard on the right. A listener
  /// never turned faces +z with +y up.
  static bool SetListenerOrientation(float frontX, float frontY, float frontZ, float upX, float upY, float upZ,
                                     uint32_t listener = 0);
  /// Switches a state group to a state; actions conditioned on states follow it.
  static bool SetState(uint32_t group, uint32_t state);

  /// Any thread: reads the bank file at path and, at the next Update, replaces the
  /// bank loaded from that path (or adds it). A bank that fails to load is reported
  /// and the loaded one stays. Returns whether the file was loaded.
  static bool LoadBank(const std::string& path);
  /// Any thread: removes the bank loaded from path at the next Update; playing sounds go on.
  static bool UnloadBank(const std::string& path);

  /// Where reported messages also go; null for stderr only.
  static void SetMessageHook(AudioMessageHook hook);
  /// Test hook: what the engine asked of the library (posts, transforms, ...); null for none.
  static void SetCommandHook(AudioCommandHook hook);
  /// Reports a message of the sound engine (stderr and the hook); any thread.
  static void Report(const std::string& message);
};

// The engine's code reaches the library under its own namespace as well.
namespace Vireo
{
  using ::Audio;
  using ::AudioCallback;
  using ::AudioCallbackInfo;
  using ::AudioCallbackType;
  using ::AudioMidiMessage;
  using ::AudioSettings;
}
