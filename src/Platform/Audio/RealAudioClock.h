#pragma once

#include "Audio/IAudioClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Steady-clock time; a pass every few milliseconds, or at once when commands arrive.
class RealAudioClock : public IAudioClock
{
public:
  /// passPeriod: the longest wait between two passes (s).
  explicit RealAudioClock(double passPeriod = 0.005);

  double Attach() override;
  void Detach() override;
  double WaitForPass() override;
  void PassDone() override;
  void CommandsCommitted() override;
  void Interrupt() override;

private:
  using Clock = std::chrono::steady_clock;

  std::chrono::duration<double> i_PassPeriod;
  Clock::time_point i_Start;
  std::mutex i_Mutex;
  std::condition_variable i_Wake;
  bool i_Woken = false;
  bool i_Interrupted = false;
};
