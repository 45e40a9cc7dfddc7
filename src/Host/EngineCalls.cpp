/*
 * Builds the table of calls through which a host drives the engine's libraries, from window and
 * reflection through rendering and audio to the rebuild of the game module. Most entries only
 * forward their arguments; a few guard against a missing renderer or an invalid window handle. The
 * renderer crosses the table as an untyped pointer: one entry gives it out, and later entries take
 * it back and cast it. The entries that poll for changes or initialise resource providers refer to
 * the caller's objects, so those must outlive every copy of the table that is still called.
 */
#include "Host/EngineCalls.h"

#include "Audio/Audio.h"
#include "Core/Core_Core.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Core_TriggerSystem.h"
#include "Editor/Editor.h"
#include "Host/HostAudio.h"
#include "Host/PngFile.h"
#include "Host/GameModuleRebuild.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "Tools/ShaderRecompiler.h"
#include "Tools/SoundBankReloader.h"
#include "Util/DirectoryWatcher.h"
#include "Util/FileSystem.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "Util/Random.h"
#include "Util/Window.h"
#include "Windows/Library.h"
#include "ZRV_Engine/RenderAPI.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vireo
{
namespace
{
// The cast is unchecked, so the pointer must be one that RenderingGetRenderAPI gave out; null
// stays null.
ZRV_Engine::RenderAPI* Api(void* api)
{
    return static_cast<ZRV_Engine::RenderAPI*>(api);
}

bool WriteScreenshot(const std::string& path)
{
    std::vector<std::uint8_t> pixels;
    unsigned width = 0, height = 0;
    // This text stands when the read-back fails, because && then skips WritePngFile, the call that
    // is handed error.
    std::string error = "no presented frame to read back";
    if (Rendering::ReadBackBuffer(pixels, width, height) && WritePngFile(path, width, height, pixels, error))
        return true;
    std::fprintf(stderr, "Vireo: the screenshot '%s' was not written: %s\n", path.c_str(), error.c_str());
    return false;
}
}

HostCalls MakeEngineCalls(DirectoryWatcher& watcher, Loader::GameModuleRebuild& rebuild,
                          CoreResourceProvider& coreProvider, GraphicsResourceProvider& graphicsProvider)
{
    HostCalls c;
    c.GetTemporaryDirectory = &FileSystem::GetTemporaryDirectory;
    c.CreateDirectory = &FileSystem::CreateDirectory;
    c.FrametimeInitialize = [] { Frametime::Initialize(); };
    c.FrametimeMeasure = [] { Frametime::Measure(); };
    c.RandomInitialize = [] { Random::Initialize(); };
    c.InputInitialize = [] { Input::Initialize(); };
    c.InputUpdate = [] { Input::Update(); };
    c.InputKeyTriggered = [](int key) { return Input::KeyTriggered(Key(key)); };
    c.InputUninitialize = [] { Input::Uninitialize(); };
    c.WindowInitialize = [] {
        Window::Initialize();
        // A run asked to be off-screen needs no word; one that found no display is told once.
        const char* asked = std::getenv("VIREO_HEADLESS");
        // Only the exact value 1 counts as asking: with the variable unset, or set to 0, a
        // headless window still prints the message.
        if (Window::IsHeadless() && !(asked && std::strcmp(asked, "1") == 0))
            std::fprintf(stderr, "Vireo: no display to open a window on; rendering off-screen.\n");
    };
    c.WindowGetMaxResolutionSupport = [](int& w, int& h) { Window::GetMaxResolutionSupport(w, h); };
    c.WindowCreate = [](const char* title, int w, int h, int x, int y, const WindowCreationOptions& options) {
        return Window::Create(title, w, h, x, y, options);
    };
    c.WindowRegisterObserver = &Window::RegisterObserver;
    c.WindowUnregisterObserver = &Window::UnregisterObserver;
    c.WindowSetFullScreen = &Window::SetFullScreen;
    // An invalid handle gives null here, and 0 for the width and height below, instead of being
    // dereferenced.
    c.WindowGetNativeHandle = [](const Handle<Window>& w) { return w.IsValid() ? w->GetNativeHandle() : nullptr; };
    c.WindowGetWidth = [](const Handle<Window>& w) { return w.IsValid() ? w->GetWidth() : 0u; };
    c.WindowGetHeight = [](const Handle<Window>& w) { return w.IsValid() ? w->GetHeight() : 0u; };
    c.WindowUpdate = [] { Window::Update(); };
    c.WindowGetActiveWindow = [] { return Window::GetActiveWindow(); };
    c.WindowDestroy = &Window::Destroy;
    c.WindowIsDisplayLost = [] { return Window::IsDisplayLost(); };
    c.WindowUninitialize = [] { Window::Uninitialize(); };

    c.ReflectionSetAllocator = &Reflection::SetAllocator;
    c.ReflectionInitialize = [] { Reflection::Initialize(); };
    c.ReflectionUninitialize = [] { Reflection::Uninitialize(); };

    c.CoreSetAllocator = &Core::SetAllocator;
    c.CoreInitialize = [] { Core::Initialize(); };
    c.CoreUpdate = [] { Core::Update(); };
    c.CoreUninitialize = [] { Core::Uninitialize(); };
    c.ResourcesInitialize = [](const std::string& root) { Resources::Initialize(root); };
    c.ResourcesUninitialize = [] { Resources::Uninitialize(); };
    // The parameter is itself a reference, so the capture refers to the caller's provider and
    // stays good after this function returns, for as long as that provider lives. The same holds
    // for graphicsProvider, watcher and rebuild.
    c.CoreResourceProviderInitialize = [&coreProvider] { coreProvider.Initialize(); };
    c.GraphicsResourceProviderInitialize = [&graphicsProvider](void* api) { graphicsProvider.Initialize(Api(api)); };
    c.SetTriggersEnabled = [](bool enabled) { TriggerSystem::Enabled = enabled; };

    c.RenderingInitialize = [](unsigned w, unsigned h, bool fullScreen, bool vSync, float screenNear,
                               float screenDepth, void* window) {
        Rendering::Initialize(w, h, fullScreen, vSync, screenNear, screenDepth, window);
    };
    // The declared return type hides the renderer's class from the table's user; Api turns the
    // pointer back.
    c.RenderingGetRenderAPI = []() -> void* { return Rendering::GetRenderAPI().Get(); };
    c.RenderingUninitialize = [] { Rendering::Uninitialize(); };
    // A renderer that refused to start leaves no API; the frame then draws nothing.
    c.Render = [](void* api) {
        if (api)
            Api(api)->Render();
    };
    c.PresentScene = [](void* api) {
        if (api)
            Api(api)->PresentScene();
    };
    c.SetFullScreenState = [](void* api, bool fullScreen) {
        if (api)
            Api(api)->SetFullScreenState(fullScreen);
    };
    c.ResizeRenderTargets = [](void* api, unsigned w, unsigned h) {
        if (api)
            Api(api)->ResourceAPI.ResizeRenderTargets(w, h);
    };
    // The renderer pointer is ignored, since the picture is read back through Rendering itself.
    c.WriteScreenshot = [](void*, const std::string& path) { return WriteScreenshot(path); };

    // One object serves the three audio entries of every table made here. Being static, it needs
    // no capture and still exists when the entries run after this function has returned.
    static HostAudio audio;
    c.AudioInitialize = [](const HostOptions& options) { return audio.Start(options); };
    c.AudioUpdate = [] { audio.Update(); };
    c.AudioUninitialize = [] { return audio.Stop(); };

    c.EditorInitialize = &Editor::Initialize;
    c.EditorUpdate = &Editor::Update;
    c.EditorOnEnable = &Editor::OnEnable;
    c.EditorOnDisable = &Editor::OnDisable;
    c.EditorUninitialize = &Editor::Uninitialize;

    c.ShaderRecompilerInitialize = [](const char* source, const char* compiled, void* api) {
        return ShaderRecompiler::Initialize(source, compiled, Api(api));
    };
    c.ShaderRecompilerPoll = [] { ShaderRecompiler::Poll(); };
    c.ShaderRecompilerUninitialize = [] { ShaderRecompiler::Uninitialize(); };
    c.SoundBankReloaderInitialize = [](const char* folder) { return SoundBankReloader::Initialize(folder); };
    c.SoundBankReloaderUninitialize = [] { SoundBankReloader::Uninitialize(); };

    // Polling the watcher can start a build when a listener hands its changes to the rebuild; the
    // next entry collects the result once that process has ended.
    c.PollSourceChanges = [&watcher] { watcher.Poll(); };
    c.PollGameModuleBuild = [&rebuild] { rebuild.PollGameModuleBuild(); };

    // This entry and the next two fit the loadLibrary, getProcAddress and lastError parameters of
    // GameModule::Load.
    c.LoadLibrary = [](const char* name) { return LoadLibraryA(name); };
    c.GetProcAddress = [](HMODULE module, const char* name) { return GetProcAddress(module, name); };
    c.GetLastLoadError = [] { return Windows::GetLastLoadError(); };
    return c;
}
}
