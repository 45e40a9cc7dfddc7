#pragma once

#include "Core/Core_Handle.h"
#include "Util/WindowCreationOptions.h"

#include <string>

namespace Vireo
{
class WindowObserver;

// The game window over SDL2, with an OpenGL-capable surface for the GPU
// layer. Headless (no display, or VIREO_HEADLESS=1) a window is an
// off-screen record of the requested size with no native handle, input
// stays idle and everything else works the same. Main thread only.
class Window
{
public:
    // x and y given as this value centre the window on the display.
    static constexpr int k_Centered = 0x2FFF0000;

    // Opens the video and game-controller subsystems (unless headless) and
    // installs the SDL feeder of Input.
    static void Initialize();
    // Pumps the platform events and delivers window events to the observers.
    static void Update();
    // Destroys every window that is left and closes the subsystems.
    static void Uninitialize();

    // The desktop size of the first display; headless 1920 x 1080.
    static void GetMaxResolutionSupport(int& width, int& height);

    // A new window; it becomes the active window. Never fails: when no
    // platform window can be made the window is off-screen.
    static Handle<Window> Create(const char* title, int width, int height, int x, int y,
                                 const WindowCreationOptions& options)
    {
        Window* window = i_Open(title, width, height, x, y, options);
        Handle<Window> handle(window, &Window::i_Close);
        i_Register(handle);
        return handle;
    }

    // The window that has the input focus (headless windows count as focused
    // until InjectFocus takes it); an empty handle when there is none.
    static Handle<Window> GetActiveWindow();
    // Every handle to the window reads as removed at once and the window is
    // hidden; it is freed (and its native window destroyed) by Uninitialize,
    // so a renderer may still present to it in the same frame.
    static void Destroy(const Handle<Window>& window);

    static void RegisterObserver(WindowObserver* observer);
    static void UnregisterObserver(WindowObserver* observer);

    // Switches the most recently created window to or from desktop full screen.
    static void SetFullScreen(bool fullScreen);

    // Size of the drawable area in pixels.
    unsigned GetWidth() const { return m_Width; }
    unsigned GetHeight() const { return m_Height; }
    // The SDL window (an OpenGL window) to hand to the GPU layer; null headless.
    void* GetNativeHandle() const { return m_Native; }
    bool IsFullScreen() const { return m_FullScreen; }

    // Whether windows are off-screen in this run.
    static bool IsHeadless();
    // Whether the connection to the display broke during the run; every window
    // then reads as closed from the next Update.
    static bool IsDisplayLost();
    // Test hook: resizes the window as a user would; the size-changed event
    // reaches the observers at the next Update.
    static void InjectResize(const Handle<Window>& window, unsigned width, unsigned height);
    // Test hook: takes the input focus from the window (false) or gives it
    // back (true) as a user switching windows would. GetActiveWindow follows
    // at once; the focus event reaches the observers at the next Update.
    static void InjectFocus(const Handle<Window>& window, bool focused);

    // Internal: the creation and deletion steps behind Create.
    static Window* i_Open(const char* title, int width, int height, int x, int y,
                          const WindowCreationOptions& options);
    static void i_Close(Window* window);
    static void i_Register(const Handle<Window>& window);
    // Internal: the event pump hands window events over by SDL window id.
    static void i_QueueEvent(unsigned windowId, int kind);

private:
    Window() = default;

    std::string m_Title;
    unsigned m_Width = 0;
    unsigned m_Height = 0;
    void* m_Native = nullptr;
    unsigned m_Id = 0; // SDL window id, 0 off-screen
    bool m_FullScreen = false;
    bool m_Focused = false;

    friend class WindowRegistry;
};
}
