#pragma once

#include "Audio/Audio.h"
#include "Audio/ManualAudioClock.h"

#include "MidiBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// One notification as a callback saw it, copied out of the callback's record.
struct Received
{
  unsigned long Kind = 0;
  uint32_t GameObject = 0;
  uint32_t EventId = 0;
  uint32_t PlayingId = 0;
  void* Cookie = nullptr;
  std::string Label;
  AudioMidiMessage Midi;
  double Time = 0.0;
};

// Collects notifications; pass it as the cookie of a post with Recorder::Callback.
class Recorder
{
public:
  static void Callback(unsigned long kind, const AudioCallbackInfo* info)
  {
    Recorder& self = *static_cast<Recorder*>(info->Cookie);
    std::lock_guard<std::mutex> lock(self.i_Mutex);
    self.i_Received.push_back(Received{kind, info->GameObject, info->EventId, info->PlayingId, info->Cookie,
                                       info->Label, info->Midi, info->Time});
  }

  std::vector<Received> All() const
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    return i_Received;
  }
  size_t Count(unsigned long kind) const
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    size_t count = 0;
    for (const Received& r : i_Received)
      count += r.Kind == kind;
    return count;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    i_Received.clear();
  }

private:
  mutable std::mutex i_Mutex;
  std::vector<Received> i_Received;
};

// Messages the sound engine reported while a test ran.
class ReportedMessages
{
public:
  static void Hook(const char* message)
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Messages().push_back(message);
  }
  static std::vector<std::string> Take()
  {
    std::lock_guard<std::mutex> lock(Mutex());
    return std::move(Messages());
  }
  static size_t CountContaining(const std::vector<std::string>& messages, const std::string& part)
  {
    size_t count = 0;
    for (const std::string& m : messages)
      count += m.find(part) != std::string::npos;
    return count;
  }

private:
  static std::mutex& Mutex()
  {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Messages()
  {
    static std::vector<std::string> messages;
    return messages;
  }
};

// A running sound engine on a manual clock over a bank folder of the test's own.
class AudioSession : public ::testing::Test
{
protected:
  void TearDown() override
  {
    Audio::Uninitialize();
    Audio::SetMessageHook(nullptr);
    ReportedMessages::Take();
  }

  void Start()
  {
    Audio::SetMessageHook(&ReportedMessages::Hook);
    AudioSettings settings;
    settings.BankFolder = folder.Path;
    settings.Clock = &clock;
    ASSERT_TRUE(Audio::Initialize(settings));
  }

  /// Ends the frame: commits what the test queued, then lets seconds of sound time pass.
  void Frame(double seconds = 0.0)
  {
    Audio::Update();
    clock.Advance(seconds);
  }

  uint32_t Post(uint32_t eventId, uint32_t gameObject, uint32_t flags, Recorder& recorder)
  {
    return Audio::PostEvent(eventId, gameObject, flags, &Recorder::Callback, &recorder);
  }

  TempFolder folder;
  ManualAudioClock clock;
};
