#pragma once

#include "Core/Core_Handle.h"
#include "Core/Core_IAllocator.h"
#include "Util/WindowCreationOptions.h"
#include "Windows/Types.h"

#include <functional>
#include <string>

namespace Vireo
{
class Window;
class WindowObserver;
struct HostOptions;

// Every outside call the host makes, as one table: the program fills it with
// the engine's libraries, tests with recording fakes. The renderer's RenderAPI
// object travels as an opaque pointer.
struct HostCalls
{
    // Util
    std::function<unsigned(char*, unsigned)> GetTemporaryDirectory;
    std::function<bool(const char*)> CreateDirectory;
    std::function<void()> FrametimeInitialize;
    std::function<void()> FrametimeMeasure;
    std::function<void()> RandomInitialize;
    std::function<void()> InputInitialize;
    std::function<void()> InputUpdate;
    std::function<bool(int key)> InputKeyTriggered;
    std::function<void()> InputUninitialize;
    std::function<void()> WindowInitialize;
    std::function<void(int&, int&)> WindowGetMaxResolutionSupport;
    std::function<Handle<Window>(const char*, int, int, int, int, const WindowCreationOptions&)> WindowCreate;
    std::function<void(WindowObserver*)> WindowRegisterObserver;
    std::function<void(WindowObserver*)> WindowUnregisterObserver;
    std::function<void(bool)> WindowSetFullScreen;
    std::function<void*(const Handle<Window>&)> WindowGetNativeHandle;
    std::function<unsigned(const Handle<Window>&)> WindowGetWidth;
    std::function<unsigned(const Handle<Window>&)> WindowGetHeight;
    std::function<void()> WindowUpdate;
    std::function<Handle<Window>()> WindowGetActiveWindow;
    std::function<void(const Handle<Window>&)> WindowDestroy;
    // True once the connection to the display broke.
    std::function<bool()> WindowIsDisplayLost;
    std::function<void()> WindowUninitialize;

    // Reflection
    std::function<void(New::IAllocator*)> ReflectionSetAllocator;
    std::function<void()> ReflectionInitialize;
    std::function<void()> ReflectionUninitialize;

    // Core
    std::function<void(New::IAllocator*)> CoreSetAllocator;
    std::function<void()> CoreInitialize;
    std::function<void()> CoreUpdate;
    std::function<void()> CoreUninitialize;
    std::function<void(const std::string&)> ResourcesInitialize;
    std::function<void()> ResourcesUninitialize;
    std::function<void()> CoreResourceProviderInitialize;
    std::function<void(void* renderApi)> GraphicsResourceProviderInitialize;
    std::function<void(bool)> SetTriggersEnabled;

    // Rendering and the renderer
    std::function<void(unsigned, unsigned, bool, bool, float, float, void*)> RenderingInitialize;
    std::function<void*()> RenderingGetRenderAPI;
    std::function<void()> RenderingUninitialize;
    std::function<void(void*)> Render;
    std::function<void(void*)> PresentScene;
    std::function<void(void*, bool)> SetFullScreenState;
    std::function<void(void*, unsigned, unsigned)> ResizeRenderTargets;
    // Writes the last presented frame as a PNG; false (reason printed) on failure.
    std::function<bool(void*, const std::string& path)> WriteScreenshot;

    // Audio
    // False (reported) when the sound file asked for cannot be made or completed.
    std::function<bool(const HostOptions&)> AudioInitialize;
    std::function<void()> AudioUpdate;
    std::function<bool()> AudioUninitialize;

    // Editor
    std::function<void(int, int)> EditorInitialize;
    std::function<void()> EditorUpdate;
    std::function<void()> EditorOnEnable;
    std::function<void()> EditorOnDisable;
    std::function<void()> EditorUninitialize;

    // Tools
    std::function<bool(const char*, const char*, void*)> ShaderRecompilerInitialize;
    std::function<void()> ShaderRecompilerPoll;
    std::function<void()> ShaderRecompilerUninitialize;
    std::function<bool(const char*)> SoundBankReloaderInitialize;
    std::function<void()> SoundBankReloaderUninitialize;

    // Runtime rebuild of the game module, polled at step 9.
    std::function<void()> PollSourceChanges;
    std::function<void()> PollGameModuleBuild;

    // Windows
    std::function<HMODULE(const char*)> LoadLibrary;
    std::function<void*(HMODULE, const char*)> GetProcAddress;
    std::function<std::string()> GetLastLoadError;
};
}
