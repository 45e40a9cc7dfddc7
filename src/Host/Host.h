#pragma once

#include "Host/GameModule.h"
#include "Host/HostCalls.h"
#include "Host/HostOptions.h"

namespace Vireo
{
class Window;
class WindowObserver;

// The host's start-up, frame loop and shut-down over a table of outside calls.
class Host
{
public:
    // Exit codes of Run.
    static constexpr int k_Success = 0;
    static constexpr int k_Failure = 1;

    Host(const HostCalls& calls, New::IAllocator& allocator);

    // Starts everything, runs frames until the window goes and shuts down.
    // k_Failure when the game module or an entry point is missing (nothing of
    // the module runs), or the display was lost, or the screenshot or the sound
    // file cannot be written (after the normal shut-down).
    int Run(const HostOptions& options);

    bool IsEditorOn() const { return m_EditorOn; }

private:
    // Steps 10 to 12 of a pass: the editor, full-screen and windowed keys.
    void i_HandleKeys();
    // The renderer, the resize observer, the window and input, last of all.
    void i_ShutDownDisplay(Handle<Window>& window, WindowObserver& resizeObserver);

    const HostCalls& m_Calls;
    New::IAllocator& m_Allocator;
    GameModule m_Game;
    bool m_EditorOn = false;
};
}
