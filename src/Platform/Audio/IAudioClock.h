#pragma once

// The sound thread's time source. The sound thread runs passes: each pass takes
// the commands committed so far and then plays every sound up to the time that
// WaitForPass returned.
class IAudioClock
{
public:
  virtual ~IAudioClock() = default;

  /// Sound thread: called once before the first pass; returns the time (s) the
  /// first pass starts from.
  virtual double Attach() = 0;
  /// Sound thread: called once after the last pass; nobody waits for passes any more.
  virtual void Detach() = 0;
  /// Sound thread: blocks until the next pass is due or Interrupt was called;
  /// returns the time (s, never decreasing) to play up to.
  virtual double WaitForPass() = 0;
  /// Sound thread: the pass begun by the last WaitForPass is complete.
  virtual void PassDone() = 0;
  /// Any thread: commands were committed; a clock may start a pass early for them.
  virtual void CommandsCommitted() = 0;
  /// Any thread: ends the current and any later wait at once (shut-down).
  virtual void Interrupt() = 0;
};
