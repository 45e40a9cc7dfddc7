/*
 * Sleeps the waiting thread until the pass period ends, commands arrive or an interrupt comes,
 * then returns the seconds since i_Start.
 */
#include "Audio/RealAudioClock.h"

RealAudioClock::RealAudioClock(double passPeriod)
  : i_PassPeriod(passPeriod), i_Start(Clock::now())
{
}

double RealAudioClock::Attach()
{
  std::lock_guard<std::mutex> lock(i_Mutex);
  i_Start = Clock::now();
  i_Interrupted = false;
  return 0.0;
}

void RealAudioClock::Detach() {}

double RealAudioClock::WaitForPass()
{
  std::unique_lock<std::mutex> lock(i_Mutex);
  i_Wake.wait_for(lock, i_PassPeriod, [this] { return i_Woken || i_Interrupted; });
  // Only this flag is used up here: i_Interrupted stays set until Attach, so after Interrupt each
  // wait returns at once.
  i_Woken = false;
  return std::chrono::duration<double>(Clock::now() - i_Start).count();
}

void RealAudioClock::PassDone() {}

void RealAudioClock::CommandsCommitted()
{
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    i_Woken = true;
  }
  i_Wake.notify_one();
}

void RealAudioClock::Interrupt()
{
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    i_Interrupted = true;
  }
  i_Wake.notify_one();
}
