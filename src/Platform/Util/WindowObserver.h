#pragma once

namespace Vireo
{
// Receives the window events during Window::Update, on the main thread.
class WindowObserver
{
public:
    virtual ~WindowObserver() = default;
    // `kind` is the event id: 6 the size changed, 12/13 focus gained/lost,
    // 14 the window is about to close (SDL's window event ids).
    virtual void OnWindowEvent(int kind) = 0;
    // Events are delivered while this answers true.
    virtual bool IsObserving() const { return true; }
};
}
