#include "Host/EngineCalls.h"

#include "Audio/Audio.h"
#include "Core/Core_Core.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Core_TriggerSystem.h"
#include "Editor/Editor.h"
#include "Host/GameModuleRebuild.h"
#include "Reflection/Reflection.h"
#include "Tools/ShaderRecompiler.h"
#include "Tools/SoundBankReloader.h"
#include "Util/DirectoryWatcher.h"
#include "Util/FileSystem.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "Util/Random.h"
#include "Util/Window.h"
#include "Windows/Library.h"

#include <cstdio>

namespace Vireo
{
HostCalls MakeEngineCalls(DirectoryWatcher& watcher, Loader::GameModuleRebuild& rebuild,
                          CoreResourceProvider& coreProvider)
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
    c.WindowInitialize = [] { Window::Initialize(); };
    c.WindowGetMaxResolutionSupport = [](int& w, int& h) { Window::GetMaxResolutionSupport(w, h); };
    c.WindowCreate = [](const char* title, int w, int h, int x, int y, const WindowCreationOptions& options) {
        return Window::Create(title, w, h, x, y, options);
    };
    c.WindowRegisterObserver = &Window::RegisterObserver;
    c.WindowUnregisterObserver = &Window::UnregisterObserver;
    c.WindowSetFullScreen = &Window::SetFullScreen;
    c.WindowGetNativeHandle = [](const Handle<Window>& w) { return w.IsValid() ? w->GetNativeHandle() : nullptr; };
    c.WindowGetWidth = [](const Handle<Window>& w) { return w.IsValid() ? w->GetWidth() : 0u; };
    c.WindowGetHeight = [](const Handle<Window>& w) { return w.IsValid() ? w->GetHeight() : 0u; };
    c.WindowUpdate = [] { Window::Update(); };
    c.WindowGetActiveWindow = [] { return Window::GetActiveWindow(); };
    c.WindowDestroy = &Window::Destroy;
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
    c.CoreResourceProviderInitialize = [&coreProvider] { coreProvider.Initialize(); };
    c.GraphicsResourceProviderInitialize = [](void*) {};
    c.SetTriggersEnabled = [](bool enabled) { TriggerSystem::Enabled = enabled; };

    c.RenderingInitialize = [](unsigned, unsigned, bool, bool, float, float, void*) {};
    c.RenderingGetRenderAPI = []() -> void* { return nullptr; };
    c.RenderingUninitialize = [] {};
    c.Render = [](void*) {};
    c.PresentScene = [](void*) {};
    c.SetFullScreenState = [](void*, bool) {};
    c.ResizeRenderTargets = [](void*, unsigned, unsigned) {};
    c.WriteScreenshot = [](void*, const std::string& path) {
        std::fprintf(stderr, "Vireo: no presented frame to write to '%s'\n", path.c_str());
        return false;
    };

    c.AudioInitialize = [] { Audio::Initialize(); };
    c.AudioUpdate = [] { Audio::Update(); };
    c.AudioUninitialize = [] { Audio::Uninitialize(); };

    c.EditorInitialize = &Editor::Initialize;
    c.EditorUpdate = &Editor::Update;
    c.EditorOnEnable = &Editor::OnEnable;
    c.EditorOnDisable = &Editor::OnDisable;
    c.EditorUninitialize = &Editor::Uninitialize;

    c.ShaderRecompilerInitialize = [](const char*, const char*, void*) { return false; };
    c.ShaderRecompilerPoll = [] { ShaderRecompiler::Poll(); };
    c.ShaderRecompilerUninitialize = [] { ShaderRecompiler::Uninitialize(); };
    c.SoundBankReloaderInitialize = [](const char* folder) { return SoundBankReloader::Initialize(folder); };
    c.SoundBankReloaderUninitialize = [] { SoundBankReloader::Uninitialize(); };

    c.PollSourceChanges = [&watcher] { watcher.Poll(); };
    c.PollGameModuleBuild = [&rebuild] { rebuild.PollGameModuleBuild(); };

    c.LoadLibrary = [](const char* name) { return LoadLibraryA(name); };
    c.GetProcAddress = [](HMODULE module, const char* name) { return GetProcAddress(module, name); };
    c.GetLastLoadError = [] { return Windows::GetLastLoadError(); };
    return c;
}
}
