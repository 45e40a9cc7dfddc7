#pragma once

#include "Audio/IAudioClock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Time moved by hand (tests, offline rendering). A pass runs only when time is
// moved, so everything the sound thread does is fixed by the calls made here.
class ManualAudioClock : public IAudioClock
{
public:
  /// Moves time on by seconds (>= 0; 0 only processes what was committed) and returns
  /// once the sound thread has applied every command committed before the call and
  /// delivered every notification up to the new time. Returns at once when no sound
  /// thread is attached.
  void Advance(double seconds);
  /// Current time (s).
  double Now() const;

  double Attach() override;
  void Detach() override;
  double WaitForPass() override;
  void PassDone() override;
  void CommandsCommitted() override;
  void Interrupt() override;

private:
  mutable std::mutex i_Mutex;
  std::condition_variable i_Changed;
  double i_Time = 0.0;
  uint64_t i_Requested = 0;  // passes asked for by Advance
  uint64_t i_Taken = 0;      // passes begun by the sound thread
  uint64_t i_Done = 0;       // passes finished
  bool i_Attached = false;
  bool i_Interrupted = false;
};
