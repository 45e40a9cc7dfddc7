/*
 * Carries sound requests from the calling threads to one sound thread through a queue. The public
 * calls each fill an AudioCommand; the sound thread holds commands back until a commit arrives,
 * which Update sends, so the changes of a frame take effect together. Initialize loads the banks,
 * attaches the clock and starts the thread; Uninitialize withdraws the shared state, then stops
 * and joins the thread. Requests outside that span are refused.
 */
#include "Audio/Audio.h"

#include "Audio/AudioCommand.h"
#include "Audio/ConcurrentQueue.h"
#include "Audio/IAudioClock.h"
#include "Audio/NullAudioSink.h"
#include "Audio/RealAudioClock.h"
#include "Audio/SoundBank.h"
#include "Audio/SoundEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
  // Everything that lives from Initialize to Uninitialize.
  struct AudioState
  {
    ConcurrentQueue<AudioCommand> Commands;
    // Empty when the settings bring their own clock.
    std::unique_ptr<RealAudioClock> OwnClock;
    NullAudioSink NullSink;
    // Clock and Sink are not owned. They point either at the caller's objects, which must live
    // until Uninitialize returns, or at the fallbacks above.
    IAudioClock* Clock = nullptr;
    IAudioSink* Sink = nullptr;
    AudioSettings Settings;
    std::atomic<bool> Stopping{false};
    std::thread Thread;
  };

  // Calls take the lock shared while they queue; start and shut-down take it alone.
  std::shared_mutex g_StateLock;
  // Guarded by g_StateLock; null means the engine is not running. It owns the state until
  // Uninitialize takes it back.
  AudioState* g_State = nullptr;
  std::atomic<uint32_t> g_NextPlayingId{1};
  std::atomic<AudioMessageHook> g_MessageHook{nullptr};
  std::atomic<AudioCommandHook> g_CommandHook{nullptr};

  void ReportSkippedEntries(const SoundBank& bank)
  {
    for (const std::string& entry : bank.SkippedEntries)
      Audio::Report("Audio: sound bank '" + bank.Path + "': " + entry);
  }

  // Runs on the sound thread, which alone touches the engine and the staged commands, so neither
  // needs a lock.
  void SoundThread(AudioState& state, double startTime)
  {
    SoundEngine engine(*state.Sink, startTime, state.Settings);
    // Commands wait here until the commit that follows them.
    std::vector<AudioCommand> staged;
    AudioCommand command;
    for (;;)
    {
      const double now = state.Clock->WaitForPass();
      // Tested right after the wait, because Uninitialize sets the flag and then interrupts the
      // clock to end that wait. Commands still queued at that point are dropped.
      if (state.Stopping.load(std::memory_order_acquire))
        break;
      while (state.Commands.TryPop(command))
      {
        // With Post, Transform, Commit, Post in the queue, the first two are applied in order at
        // the commit, and the last Post stays staged until another commit comes, perhaps in a
        // later pass.
        if (command.Type != AudioCommand::ack_Commit)
        {
          staged.push_back(std::move(command));
          continue;
        }
        for (AudioCommand& ready : staged)
          engine.Apply(ready);
        staged.clear();
      }
      // Advanced after the commands, so what was just committed already counts in this pass.
      engine.Advance(now);
      state.Clock->PassDone();
    }
    state.Clock->Detach();
  }

  template <typename Fill>
  bool Queue(Fill fill)
  {
    // The shared lock keeps the state alive until the push is done. The command hook runs under
    // it, so a hook must not call Initialize or Uninitialize, which would wait for this very lock.
    std::shared_lock<std::shared_mutex> lock(g_StateLock);
    if (!g_State)
      return false;
    AudioCommand command;
    fill(command);
    if (AudioCommandHook hook = g_CommandHook.load())
      hook(command);
    g_State->Commands.Push(std::move(command));
    return true;
  }
}

// Holds the lock alone from start to end, so other calls wait until the engine is either running
// or given up. Reports made in here reach the message hook under that lock, so the hook must not
// call back into functions that take it. A second call while running returns false and changes
// nothing.
bool Audio::Initialize(const AudioSettings& settings)
{
  std::unique_lock<std::shared_mutex> lock(g_StateLock);
  if (g_State)
    return false;
  auto state = std::make_unique<AudioState>();
  if (!settings.Clock)
    state->OwnClock = std::make_unique<RealAudioClock>();
  state->Clock = settings.Clock ? settings.Clock : state->OwnClock.get();
  state->Sink = settings.Sink ? settings.Sink : &state->NullSink;
  // The copy keeps the caller's values, so its Sink and Clock may be null; the pointers set above
  // are the ones to use.
  state->Settings = settings;

  std::string folder = SoundBank::NormalisePath(settings.BankFolder);
  // "resources/sounds" becomes "resources/sounds/", while an empty folder stays empty and does not
  // turn into the root.
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  std::string listError;
  const std::vector<std::string> banks = SoundBank::ListBankFiles(folder, listError);
  if (!listError.empty())
    Report("Audio: cannot read the sound bank folder '" + folder + "': " + listError);
  for (const std::string& path : banks)
  {
    std::string error;
    AudioCommand command;
    command.Type = AudioCommand::ack_LoadBank;
    command.Bank = SoundBank::Load(path, error);
    // A bank that cannot be loaded is reported and left out; the others still load.
    if (!command.Bank)
    {
      Report("Audio: sound bank '" + path + "' skipped: " + error);
      continue;
    }
    ReportSkippedEntries(*command.Bank);
    state->Commands.Push(std::move(command));
  }
  // A default AudioCommand serves as the commit. Without it the banks would stay staged until the
  // first Update.
  state->Commands.Push(AudioCommand{});

  // Attached here, so that a clock is waited on from the moment Initialize returns.
  const double startTime = state->Clock->Attach();
  try
  {
    state->Thread = std::thread(SoundThread, std::ref(*state), startTime);
  }
  catch (const std::system_error& error)
  {
    // The thread normally detaches the clock when it ends. It never started, so that is done here,
    // and the state is freed on return.
    state->Clock->Detach();
    Report(std::string("Audio: cannot start the sound thread: ") + error.what());
    return false;
  }
  // Published once the thread exists, so a non-null g_State always has a thread to join.
  g_State = state.release();
  return true;
}

void Audio::Update()
{
  std::shared_lock<std::shared_mutex> lock(g_StateLock);
  if (!g_State)
    return;
  // Pushed before the clock is told, so a pass that this wakes finds the commit in the queue.
  g_State->Commands.Push(AudioCommand{});
  g_State->Clock->CommandsCommitted();
}

void Audio::Uninitialize()
{
  std::unique_ptr<AudioState> state;
  {
    std::unique_lock<std::shared_mutex> lock(g_StateLock);
    state.reset(g_State);
    g_State = nullptr;
  }
  // Joined outside the lock: a callback running now may still call in (and be refused).
  if (!state)
    return;
  // The flag is set before the interrupt; the other way round, the thread could wake, miss the
  // flag and go back to waiting. The state is freed at the end of this function, after the join.
  state->Stopping.store(true, std::memory_order_release);
  state->Clock->Interrupt();
  state->Thread.join();
}

bool Audio::IsInitialized()
{
  std::shared_lock<std::shared_mutex> lock(g_StateLock);
  return g_State != nullptr;
}

bool Audio::RegisterGameObject(uint32_t gameObject)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_Register;
    c.GameObject = gameObject;
  });
}

bool Audio::UnregisterGameObject(uint32_t gameObject)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_Unregister;
    c.GameObject = gameObject;
  });
}

// Returns 0 when the engine is not running, since Queue then never runs the lambda and no id is
// used up. A nonzero id means the event was queued, not that a sound was found for it.
uint32_t Audio::PostEvent(uint32_t eventId, uint32_t gameObject, uint32_t flags, AudioCallback callback, void* cookie)
{
  uint32_t playingId = 0;
  Queue([&](AudioCommand& c) {
    // 0 means "not posted", so the counter skips it when it wraps.
    do
      playingId = g_NextPlayingId.fetch_add(1, std::memory_order_relaxed);
    while (playingId == 0);
    c.Type = AudioCommand::ack_Post;
    c.EventId = eventId;
    c.GameObject = gameObject;
    c.Value = playingId;
    c.Flags = flags;
    c.Callback = callback;
    c.Cookie = cookie;
  });
  return playingId;
}

bool Audio::SetGameObjectTransform(uint32_t gameObject, float x, float y, float z, float angleX, float angleY,
                                   float angleZ)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_Transform;
    c.GameObject = gameObject;
    const float values[6] = {x, y, z, angleX, angleY, angleZ};
    std::copy(values, values + 6, c.Values);
  });
}

// The listener's number travels in the GameObject field, here and in SetListenerOrientation.
bool Audio::SetListenerPosition(float x, float y, float z, uint32_t listener)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_Listener;
    c.GameObject = listener;
    c.Values[0] = x;
    c.Values[1] = y;
    c.Values[2] = z;
  });
}

bool Audio::SetListenerOrientation(float frontX, float frontY, float frontZ, float upX, float upY, float upZ,
                                   uint32_t listener)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_ListenerOrientation;
    c.GameObject = listener;
    const float values[6] = {frontX, frontY, frontZ, upX, upY, upZ};
    std::copy(values, values + 6, c.Values);
  });
}

// The group travels in EventId and the new state in Value.
bool Audio::SetState(uint32_t group, uint32_t state)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_SetState;
    c.EventId = group;
    c.Value = state;
  });
}

// The file is read on the calling thread and outside the lock, so the sound thread is not held up.
// False means either that the bank did not load or that the engine is not running. The bank comes
// into use at the next commit.
bool Audio::LoadBank(const std::string& path)
{
  std::string error;
  std::shared_ptr<const SoundBank> bank = SoundBank::Load(path, error);
  if (!bank)
  {
    Report("Audio: sound bank '" + path + "' not loaded: " + error);
    return false;
  }
  ReportSkippedEntries(*bank);
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_LoadBank;
    c.Bank = std::move(bank);
  });
}

// True means the request was queued; whether such a bank was loaded is not known here.
bool Audio::UnloadBank(const std::string& path)
{
  return Queue([&](AudioCommand& c) {
    c.Type = AudioCommand::ack_UnloadBank;
    c.Path = SoundBank::NormalisePath(path);
  });
}

void Audio::SetMessageHook(AudioMessageHook hook)
{
  g_MessageHook.store(hook);
}

void Audio::SetCommandHook(AudioCommandHook hook)
{
  g_CommandHook.store(hook);
}

void Audio::Report(const std::string& message)
{
  std::fprintf(stderr, "%s\n", message.c_str());
  // Loaded once into a local, so a hook cleared by another thread between the test and the call
  // cannot lead to a null call.
  if (AudioMessageHook hook = g_MessageHook.load())
    hook(message.c_str());
}
