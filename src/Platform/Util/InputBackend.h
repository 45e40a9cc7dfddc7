#pragma once

namespace Vireo
{
// A device back-end behind Input (the SDL feeder, or a test's stand-in). It
// feeds device events through Input's injection functions and carries out
// the requests that reach the devices.
class InputBackend
{
public:
    virtual ~InputBackend() = default;
    // Called at the start of Input::Update: inject what the devices did since
    // the last call.
    virtual void Poll() {}
    // Move the system cursor to the window position (pixels).
    virtual void SetMousePosition(int x, int y) { (void)x, (void)y; }
    virtual void SetCursorVisibility(bool visible) { (void)visible; }
    // Rumble the gamepad for `seconds` at `speed` (0 to 1).
    virtual void Vibrate(unsigned index, double seconds, float speed) { (void)index, (void)seconds, (void)speed; }
};
}
