/*
 * Drives a whole run through the HostCalls table: the utilities, window and renderer come up
 * first, then the game module is loaded, and then the engine parts start around it. One pass per
 * frame follows for as long as the window handle is valid. A frame limit or stop request ends the
 * run by destroying the window, so it leaves the loop the same way as a closed window.
 * i_ShutDownDisplay ends both the normal run and one whose module failed to load. m_EditorOn
 * carries over from pass to pass: i_HandleKeys flips it and the loop reads it.
 */
#include "Host/Host.h"

#include "Host/WindowResizeObserver.h"

#include <cstdio>
#include <string>

namespace Vireo
{
namespace
{
constexpr unsigned k_TemporaryFolderSize = 4096;
constexpr int k_CenteredOnDisplay = 0x2FFF0000;
constexpr int k_KeyEditor = 53;   // grave accent
constexpr int k_KeyFullScreen = 58; // F1
constexpr int k_KeyWindowed = 59;   // F2
}

Host::Host(const HostCalls& calls, New::IAllocator& allocator) : m_Calls(calls), m_Allocator(allocator) {}

int Host::Run(const HostOptions& options)
{
    const HostCalls& c = m_Calls;
    // Made as on the target platform; the rebuild uses its own private folder.
    // A folder too long for the buffer makes nothing (not "Vireo" in the current folder).
    std::string temporary(k_TemporaryFolderSize, '\0');
    // A length of 0 or of 4096 and more skips the folder. "Vireo" is appended without a separator,
    // so the returned path has to end with one.
    const unsigned length = c.GetTemporaryDirectory(temporary.data(), k_TemporaryFolderSize);
    if (length > 0 && length < k_TemporaryFolderSize)
        c.CreateDirectory((temporary.substr(0, length) + "Vireo").c_str());

    c.FrametimeInitialize();
    c.RandomInitialize();
    c.InputInitialize();
    c.WindowInitialize();

    int width = 0, height = 0;
    c.WindowGetMaxResolutionSupport(width, height);
    Handle<Window> window = c.WindowCreate("Brightvale", width, height, k_CenteredOnDisplay, k_CenteredOnDisplay,
                                           WindowCreationOptions(wco_Resizable));
    WindowResizeObserver resizeObserver(c);
    // The observer is registered by address and lives on this stack frame, so each way out of Run
    // from here on must unregister it; i_ShutDownDisplay does that.
    c.WindowRegisterObserver(&resizeObserver);
    c.WindowSetFullScreen(true);
    // Measured after the switch to full screen, because the window's size may no longer be the one
    // it was created with.
    const unsigned windowWidth = c.WindowGetWidth(window);
    const unsigned windowHeight = c.WindowGetHeight(window);
    void* nativeWindow = c.WindowGetNativeHandle(window);
    c.RenderingInitialize(windowWidth, windowHeight, true, true, 1.0f, 10000.0f, nativeWindow);

    std::string error;
    // The module is loaded before the allocators are set and the engine parts start, so a failure
    // here has just the display and input to undo.
    if (!m_Game.Load("Game.dll", c.LoadLibrary, c.GetProcAddress, c.GetLastLoadError, error))
    {
        std::fprintf(stderr, "Vireo: %s\n", error.c_str());
        i_ShutDownDisplay(window, resizeObserver);
        return k_Failure;
    }

    // Reflection, core and the game module share one allocator, and each receives it before its
    // own initialise or load call runs.
    c.ReflectionSetAllocator(&m_Allocator);
    c.CoreSetAllocator(&m_Allocator);
    m_Game.GameSetAllocator(&m_Allocator);
    c.ReflectionInitialize();
    c.ResourcesInitialize("resources\\");
    c.CoreResourceProviderInitialize();
    c.GraphicsResourceProviderInitialize(c.RenderingGetRenderAPI());
    m_Game.GameLoad();
    c.CoreInitialize();
    // A sound failure does not end the run. It is kept in result, which later steps may turn into
    // k_Failure but never back into k_Success.
    int result = c.AudioInitialize(options) ? k_Success : k_Failure;
    const int editorWidth = int(c.WindowGetWidth(window));
    const int editorHeight = int(c.WindowGetHeight(window));
    c.EditorInitialize(editorWidth, editorHeight);
    c.ShaderRecompilerInitialize("../src/ZRV_Shaders/", "resources/shaders/", c.RenderingGetRenderAPI());
    c.SoundBankReloaderInitialize("resources/sounds/");
    m_Game.GameInitialize();
    GameModule::EntryFunction gameUpdate = m_Game.GameUpdate;

    unsigned passes = 0;
    // The handle is tested between passes only, so a pass in which the window goes still runs to
    // its end.
    while (window.IsValid())
    {
        c.FrametimeMeasure();
        c.InputUpdate();
        c.WindowUpdate();
        // Keys are handled at the end of a pass, so an editor switched on there gets its first
        // update in the next pass.
        if (m_EditorOn)
            c.EditorUpdate();
        gameUpdate();
        c.CoreUpdate();
        c.AudioUpdate();
        c.Render(c.RenderingGetRenderAPI());
        c.PresentScene(c.RenderingGetRenderAPI());
        c.ShaderRecompilerPoll();
        c.PollSourceChanges();
        c.PollGameModuleBuild();
        i_HandleKeys();

        ++passes;
        // The pass just finished is already counted: with Frames at 3, the third pass is the last.
        // Frames at 0 sets no limit.
        const bool enough = options.Frames != 0 && passes >= options.Frames;
        const bool stop = (options.StopRequested && *options.StopRequested) || c.WindowIsDisplayLost();
        // Quitting takes the path a closed window takes.
        if ((enough || stop) && window.IsValid())
            c.WindowDestroy(window);
    }

    // The loop's condition cannot tell a lost display from a closed window, so the cause is asked
    // for again here.
    if (c.WindowIsDisplayLost())
    {
        std::fprintf(stderr, "Vireo: the display was lost; the run ends.\n");
        result = k_Failure;
    }
    // This has to come before i_ShutDownDisplay, which takes down the renderer that holds the
    // frame.
    if (!options.ScreenshotPath.empty() &&
        !c.WriteScreenshot(c.RenderingGetRenderAPI(), options.ScreenshotPath))
        result = k_Failure;

    m_Game.GameUninitialize();
    c.ShaderRecompilerUninitialize();
    c.SoundBankReloaderUninitialize();
    c.EditorUninitialize();
    if (!c.AudioUninitialize())
        result = k_Failure;
    c.CoreUninitialize();
    // GameUnload waits until core is down, mirroring the start, where GameLoad runs before
    // CoreInitialize.
    m_Game.GameUnload();
    c.ResourcesUninitialize();
    c.ReflectionUninitialize();
    i_ShutDownDisplay(window, resizeObserver);
    return result;
}

// The renderer goes before the window whose native handle it was given, and the observer leaves
// before the window is destroyed, so it hears nothing of that. The handle is still valid after a
// failed module load but not after the frame loop, hence the test before WindowDestroy.
void Host::i_ShutDownDisplay(Handle<Window>& window, WindowObserver& resizeObserver)
{
    const HostCalls& c = m_Calls;
    c.RenderingUninitialize();
    c.WindowUnregisterObserver(&resizeObserver);
    if (window.IsValid())
        c.WindowDestroy(window);
    c.WindowUninitialize();
    c.InputUninitialize();
    window.Reset();
}

void Host::i_HandleKeys()
{
    const HostCalls& c = m_Calls;
    if (c.InputKeyTriggered(k_KeyEditor))
    {
        m_EditorOn = !m_EditorOn;
        // Triggers are the opposite of the editor: off while it is on, and on again when it
        // closes.
        c.SetTriggersEnabled(!m_EditorOn);
        if (m_EditorOn)
            c.EditorOnEnable();
        else
            c.EditorOnDisable();
    }
    if (c.InputKeyTriggered(k_KeyFullScreen))
    {
        c.WindowSetFullScreen(true);
        c.SetFullScreenState(c.RenderingGetRenderAPI(), true);
    }
    // Tested after the full-screen key, so if both are triggered in one pass the window ends up
    // windowed.
    if (c.InputKeyTriggered(k_KeyWindowed))
    {
        c.WindowSetFullScreen(false);
        c.SetFullScreenState(c.RenderingGetRenderAPI(), false);
    }
}
}
