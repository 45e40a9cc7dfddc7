#include "Util/Window.h"

#include "Util/Input.h"
#include "Util/SdlEventPump.h"
#include "Util/SdlInputBackend.h"
#include "Util/WindowObserver.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Vireo
{
// The windows, observers and pending events of the process.
class WindowRegistry
{
public:
    struct Pending
    {
        Window* window;
        int kind;
    };

    static WindowRegistry& Get()
    {
        static WindowRegistry registry;
        return registry;
    }

    Window* FindById(unsigned id) const
    {
        for (const Handle<Window>& handle : windows)
            if (handle.IsValid() && handle->m_Id == id)
                return handle.Get();
        return nullptr;
    }

    Window* Main() const { return windows.empty() ? nullptr : windows.back().Get(); }

    void Prune()
    {
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [](const Handle<Window>& handle) { return !handle.IsValid(); }),
                      windows.end());
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [this](const Pending& event) {
                                         return std::none_of(windows.begin(), windows.end(),
                                                             [&](const Handle<Window>& handle) {
                                                                 return handle.Get() == event.window;
                                                             });
                                     }),
                      pending.end());
    }

    Handle<Window> HandleOf(Window* window) const
    {
        for (const Handle<Window>& handle : windows)
            if (handle.Get() == window && handle.IsValid())
                return handle;
        return Handle<Window>();
    }

    bool initialized = false;
    bool headless = true;
    std::vector<Handle<Window>> windows;
    std::vector<WindowObserver*> observers;
    std::vector<Pending> pending;
    // Destroyed windows stay allocated (hidden) until Uninitialize: the GPU
    // layer may still draw to the native window in the frame that removed it.
    std::vector<Window*> closed;
    SdlInputBackend input;
};

namespace
{
bool HeadlessRequested()
{
    const char* value = std::getenv("VIREO_HEADLESS");
    return value && std::strcmp(value, "1") == 0;
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The video drivers to try, in order. Left to itself SDL probes every driver it
// has, and a probe without a display prints the driver's own complaints; the
// choice is made here from what the environment offers, and SDL_VIDEODRIVER,
// when given, stands. Empty when there is no display to open.
std::vector<std::string> VideoDrivers()
{
    if (IsSet("SDL_VIDEODRIVER"))
        return {std::getenv("SDL_VIDEODRIVER")};
    std::vector<std::string> drivers;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland && (IsSet("XDG_RUNTIME_DIR") || wayland[0] == '/'))
        drivers.push_back("wayland");
    if (IsSet("DISPLAY"))
        drivers.push_back("x11");
    return drivers;
}

bool InitializeVideo()
{
    for (const std::string& driver : VideoDrivers())
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    return false;
}

std::atomic<bool> g_DisplayLost{false};

// Xlib's default ends the process with exit() from inside the failing call; returning
// instead lets that call fail, and the next Update ends the run the normal way.
int NoteLostDisplay(Display*)
{
    g_DisplayLost.store(true);
    return 0;
}

void ContinueAfterLostDisplay(Display*, void*)
{
    g_DisplayLost.store(true);
}

int (*g_PreviousErrorHandler)(Display*, XErrorEvent*) = nullptr;

// Once the display is lost, requests fail with errors the GL layer makes up itself.
int IgnoreErrorsOfLostDisplay(Display* display, XErrorEvent* error)
{
    if (g_DisplayLost.load() || !g_PreviousErrorHandler)
        return 0;
    return g_PreviousErrorHandler(display, error);
}

void WatchForLostDisplay(SDL_Window* native)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XSetIOErrorHandler(&NoteLostDisplay);
    if (!g_PreviousErrorHandler)
        g_PreviousErrorHandler = XSetErrorHandler(&IgnoreErrorsOfLostDisplay);
    XSetIOErrorExitHandler(info.info.x11.display, &ContinueAfterLostDisplay, nullptr);
}

void RefreshSize(unsigned& width, unsigned& height, void* native)
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(native), &w, &h);
    if (w > 0 && h > 0)
        width = unsigned(w), height = unsigned(h);
}
}

void Window::Initialize()
{
    WindowRegistry& registry = WindowRegistry::Get();
    if (registry.initialized)
        return;
    registry.initialized = true;
    registry.headless = true;
    if (HeadlessRequested() || !InitializeVideo())
        return;
    // An off-screen driver named by the user is a headless run like any other.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offScreenDriver = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (offScreenDriver || SDL_GetNumVideoDisplays() < 1)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    registry.headless = false;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    registry.input.Open();
    Input::SetBackend(&registry.input);
    SdlEventPump::Start(&registry.input);
}

void Window::Uninitialize()
{
    WindowRegistry& registry = WindowRegistry::Get();
    if (!registry.initialized)
        return;
    while (!registry.windows.empty())
        Destroy(Handle<Window>(registry.windows.back()));
    registry.pending.clear();
    for (Window* window : registry.closed)
        i_Close(window);
    registry.closed.clear();
    if (!registry.headless)
    {
        registry.input.Close();
        if (Input::GetBackend() == &registry.input)
            Input::SetBackend(nullptr);
        SdlEventPump::Stop();
        // Closing the video of a lost display would wait for the server's answers for ever.
        SDL_QuitSubSystem(g_DisplayLost.load() ? SDL_INIT_GAMECONTROLLER : SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
    }
    registry.initialized = false;
    registry.headless = true;
}

void Window::Update()
{
    WindowRegistry& registry = WindowRegistry::Get();
    if (g_DisplayLost.load())
    {
        // Nothing more reaches the server: every window reads as closed, which ends the frame loop.
        registry.pending.clear();
        while (!registry.windows.empty())
            Destroy(Handle<Window>(registry.windows.back()));
        return;
    }
    SdlEventPump::Pump();
    std::vector<WindowRegistry::Pending> events;
    events.swap(registry.pending);
    std::vector<Window*> closing;
    for (const WindowRegistry::Pending& event : events)
    {
        Window* window = event.window;
        if (!registry.HandleOf(window).IsValid())
            continue;
        switch (event.kind)
        {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (window->m_Native)
                RefreshSize(window->m_Width, window->m_Height, window->m_Native);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: window->m_Focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: window->m_Focused = false; break;
        case SDL_WINDOWEVENT_CLOSE: closing.push_back(window); break;
        default: break;
        }
        // Observers may unregister themselves while being called.
        const std::vector<WindowObserver*> observers = registry.observers;
        for (WindowObserver* observer : observers)
            if (std::find(registry.observers.begin(), registry.observers.end(), observer) !=
                    registry.observers.end() &&
                observer->IsObserving())
                observer->OnWindowEvent(event.kind);
    }
    // The user closed it: every handle now reads as removed, which ends the
    // host's frame loop after this frame.
    for (Window* window : closing)
        Destroy(registry.HandleOf(window));
}

void Window::GetMaxResolutionSupport(int& width, int& height)
{
    SDL_DisplayMode mode;
    if (!WindowRegistry::Get().headless && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
        return;
    }
    width = 1920;
    height = 1080;
}

Window* Window::i_Open(const char* title, int width, int height, int x, int y, const WindowCreationOptions& options)
{
    WindowRegistry& registry = WindowRegistry::Get();
    auto* window = new Window();
    window->m_Title = title ? title : "";
    window->m_Width = unsigned(std::max(1, width));
    window->m_Height = unsigned(std::max(1, height));
    window->m_FullScreen = (options & wco_Fullscreen) != 0;
    window->m_Focused = true;
    if (registry.headless)
        return window;

    // The GPU layer draws through an OpenGL 4.5 core context on the window;
    // the pixel format is fixed when the window is made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const Uint32 flags = Uint32(options) | SDL_WINDOW_OPENGL;
    SDL_Window* native = SDL_CreateWindow(window->m_Title.c_str(), x, y, int(window->m_Width),
                                          int(window->m_Height), flags);
    if (!native)
    {
        std::fprintf(stderr, "Window: cannot open \"%s\" (%s); drawing off-screen\n", window->m_Title.c_str(),
                     SDL_GetError());
        return window;
    }
    window->m_Native = native;
    WatchForLostDisplay(native);
    window->m_Id = SDL_GetWindowID(native);
    window->m_Focused = (SDL_GetWindowFlags(native) & SDL_WINDOW_INPUT_FOCUS) != 0;
    RefreshSize(window->m_Width, window->m_Height, native);
    return window;
}

void Window::i_Close(Window* window)
{
    // A window of a lost display is gone with it; destroying it would wait on the server.
    if (window->m_Native && !g_DisplayLost.load())
        SDL_DestroyWindow(static_cast<SDL_Window*>(window->m_Native));
    delete window;
}

void Window::i_Register(const Handle<Window>& window)
{
    WindowRegistry::Get().windows.push_back(window);
}

void Window::i_QueueEvent(unsigned windowId, int kind)
{
    WindowRegistry& registry = WindowRegistry::Get();
    // A quit request (id 0) closes the main window.
    Window* window = windowId ? registry.FindById(windowId) : registry.Main();
    if (window)
        registry.pending.push_back({window, kind});
}

Handle<Window> Window::GetActiveWindow()
{
    const WindowRegistry& registry = WindowRegistry::Get();
    for (auto it = registry.windows.rbegin(); it != registry.windows.rend(); ++it)
        if (it->IsValid() && (*it)->m_Focused)
            return *it;
    return Handle<Window>();
}

void Window::Destroy(const Handle<Window>& window)
{
    if (!window.IsValid())
        return;
    WindowRegistry& registry = WindowRegistry::Get();
    Window* target = window.Get();
    if (!registry.initialized)
    {
        Handle<Window> victim = window;
        victim.i_Destroy();
        registry.Prune();
        return;
    }
    // Every handle reads as removed at once; the memory and the native window
    // go in Uninitialize.
    window.GetControlBlock()->Removed = true;
    if (auto* native = static_cast<SDL_Window*>(target->m_Native); native && !g_DisplayLost.load())
        SDL_HideWindow(native);
    registry.closed.push_back(target);
    registry.Prune();
}

void Window::RegisterObserver(WindowObserver* observer)
{
    auto& observers = WindowRegistry::Get().observers;
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void Window::UnregisterObserver(WindowObserver* observer)
{
    auto& observers = WindowRegistry::Get().observers;
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void Window::SetFullScreen(bool fullScreen)
{
    Window* window = WindowRegistry::Get().Main();
    if (!window)
        return;
    window->m_FullScreen = fullScreen;
    if (auto* native = static_cast<SDL_Window*>(window->m_Native))
    {
        SDL_SetWindowFullscreen(native, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        RefreshSize(window->m_Width, window->m_Height, native);
    }
}

bool Window::IsDisplayLost()
{
    return g_DisplayLost.load();
}

bool Window::IsHeadless()
{
    return WindowRegistry::Get().headless;
}

void Window::InjectResize(const Handle<Window>& window, unsigned width, unsigned height)
{
    if (!window.IsValid() || width == 0 || height == 0)
        return;
    Window* target = window.Get();
    if (auto* native = static_cast<SDL_Window*>(target->m_Native))
        SDL_SetWindowSize(native, int(width), int(height));
    target->m_Width = width;
    target->m_Height = height;
    WindowRegistry::Get().pending.push_back({target, SDL_WINDOWEVENT_SIZE_CHANGED});
}

void Window::InjectFocus(const Handle<Window>& window, bool focused)
{
    if (!window.IsValid())
        return;
    Window* target = window.Get();
    target->m_Focused = focused;
    WindowRegistry::Get().pending.push_back(
        {target, focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST});
}
}
