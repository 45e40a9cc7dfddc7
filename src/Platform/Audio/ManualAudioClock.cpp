/*
 * Steps the sound thread on request: Advance moves the time, takes a numbered ticket and blocks
 * until PassDone has counted that far or Detach ends the listening. WaitForPass picks up the
 * requests in between. One mutex guards the shared state, and one condition variable wakes both
 * sides.
 */
#include "Audio/ManualAudioClock.h"

void ManualAudioClock::Advance(double seconds)
{
  std::unique_lock<std::mutex> lock(i_Mutex);
  if (seconds > 0.0)
    i_Time += seconds;
  const uint64_t ticket = ++i_Requested;
  i_Changed.notify_all();
  i_Changed.wait(lock, [&] { return !i_Attached || i_Done >= ticket; });
}

double ManualAudioClock::Now() const
{
  std::lock_guard<std::mutex> lock(i_Mutex);
  return i_Time;
}

double ManualAudioClock::Attach()
{
  std::lock_guard<std::mutex> lock(i_Mutex);
  i_Attached = true;
  i_Interrupted = false;
  // Passes asked for while nobody listened are void.
  i_Taken = i_Done = i_Requested;
  return i_Time;
}

void ManualAudioClock::Detach()
{
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    i_Attached = false;
  }
  i_Changed.notify_all();
}

double ManualAudioClock::WaitForPass()
{
  std::unique_lock<std::mutex> lock(i_Mutex);
  i_Changed.wait(lock, [this] { return i_Interrupted || i_Requested > i_Taken; });
  // Pending requests share one pass: with 3 requested and 1 taken, this pass serves tickets 2 and
  // 3.
  i_Taken = i_Requested;
  return i_Time;
}

void ManualAudioClock::PassDone()
{
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    i_Done = i_Taken;
  }
  i_Changed.notify_all();
}

void ManualAudioClock::CommandsCommitted() {}

void ManualAudioClock::Interrupt()
{
  {
    std::lock_guard<std::mutex> lock(i_Mutex);
    i_Interrupted = true;
  }
  i_Changed.notify_all();
}
