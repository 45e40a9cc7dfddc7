/*
 * Fills the host's table of outside calls with lambdas that write a line to Trace and then either
 * answer from the fake's fields or pass the call on to the real Util window. FrametimeMeasure
 * advances Pass, and that number selects the keys, the display loss and the hook that apply.
 * LoadLibrary loads a real test module and gives it two plain functions, through which the
 * module's own entries land in the same Trace, in order with the host's calls. Tests then cut the
 * trace into pieces with Between and PassTrace.
 */
#include "FakeHost.h"

#include "Util/Window.h"
#include "Windows/Library.h"

#include <algorithm>

namespace
{
// The module's callbacks are plain function pointers without a context argument, so they find the
// fake through this pointer. The FakeHost built last is the one they reach.
FakeHost* g_Current = nullptr;

void RecordEntry(const char* entry)
{
    // push_back makes a std::string of the text, so the module's pointer has to be valid only
    // during the call.
    if (g_Current)
        g_Current->Trace.push_back(entry);
}

void RunUpdateHook()
{
    if (!g_Current)
        return;
    // Uses find rather than operator[], so passes without a hook add no empty function to the map,
    // which would throw when called.
    auto found = g_Current->DuringGameUpdate.find(g_Current->Pass);
    if (found != g_Current->DuringGameUpdate.end())
        found->second();
}

std::string Number(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}
}

FakeHost::FakeHost() : ModulePath(VIREO_HOST_TEST_MODULE_PATH)
{
    // The lambdas below hold this, so the object must stay where it was built: the Calls of a copy
    // would still write to the first object's Trace.
    g_Current = this;
    using namespace Vireo;
    HostCalls& c = Calls;
    auto rec = [this](std::string entry) { Trace.push_back(std::move(entry)); };

    c.GetTemporaryDirectory = [rec](char* buffer, unsigned size) {
        rec("FileSystem::GetTemporaryDirectory " + std::to_string(size));
        std::snprintf(buffer, size, "/fake-tmp/");
        // The length of "/fake-tmp/" without its terminator.
        return 10u;
    };
    c.CreateDirectory = [rec](const char* path) {
        rec(std::string("FileSystem::CreateDirectory ") + path);
        return true;
    };
    c.FrametimeInitialize = [rec] { rec("Frametime::Initialize"); };
    c.FrametimeMeasure = [this, rec] {
        // Counted before the entry is written, so the first measured frame is pass 1 and
        // everything before it belongs to pass 0.
        ++Pass;
        rec("Frametime::Measure");
    };
    c.RandomInitialize = [rec] { rec("Random::Initialize"); };
    c.InputInitialize = [rec] { rec("Input::Initialize"); };
    c.InputUpdate = [rec] { rec("Input::Update"); };
    c.InputKeyTriggered = [this, rec](int key) {
        rec("Input::KeyTriggered " + std::to_string(key));
        // A key listed for a pass answers true to every query in that pass, not just the first.
        auto found = Keys.find(Pass);
        return found != Keys.end() && found->second.count(key) != 0;
    };
    c.InputUninitialize = [rec] { rec("Input::Uninitialize"); };
    c.WindowInitialize = [rec] {
        rec("Window::Initialize");
        Window::Initialize();
    };
    c.WindowGetMaxResolutionSupport = [rec](int& w, int& h) {
        rec("Window::GetMaxResolutionSupport");
        Window::GetMaxResolutionSupport(w, h);
    };
    c.WindowCreate = [rec](const char* title, int w, int h, int x, int y, const WindowCreationOptions& options) {
        rec(std::string("Window::Create ") + title + " " + std::to_string(w) + " " + std::to_string(h) + " " +
            std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(int(options)));
        return Window::Create(title, w, h, x, y, options);
    };
    c.WindowRegisterObserver = [this, rec](WindowObserver* observer) {
        rec("Window::RegisterObserver");
        // The observer is kept here and not given to the real Window, so tests can call it
        // themselves.
        Observer = observer;
    };
    c.WindowUnregisterObserver = [this, rec](WindowObserver* observer) {
        // Observer stays set afterwards; a different pointer is marked in the trace instead of
        // being ignored.
        rec(observer == Observer ? "Window::UnregisterObserver" : "Window::UnregisterObserver (another)");
    };
    c.WindowSetFullScreen = [rec](bool on) {
        rec(std::string("Window::SetFullScreen ") + (on ? "1" : "0"));
        Window::SetFullScreen(on);
    };
    // This getter and the two size getters leave no trace entry, and an invalid handle gives null
    // or 0 instead of being dereferenced.
    c.WindowGetNativeHandle = [](const Handle<Window>& w) { return w.IsValid() ? w->GetNativeHandle() : nullptr; };
    c.WindowGetWidth = [](const Handle<Window>& w) { return w.IsValid() ? w->GetWidth() : 0u; };
    c.WindowGetHeight = [](const Handle<Window>& w) { return w.IsValid() ? w->GetHeight() : 0u; };
    c.WindowUpdate = [rec] {
        rec("Window::Update");
        Window::Update();
    };
    c.WindowGetActiveWindow = [this, rec] {
        rec("Window::GetActiveWindow");
        return ActiveWindowMissing ? Handle<Window>() : Window::GetActiveWindow();
    };
    c.WindowDestroy = [rec](const Handle<Window>& w) {
        rec("Window::Destroy");
        Window::Destroy(w);
    };
    // With DisplayLostInPass at 3, passes 1 and 2 answer false and pass 3 and later answer true.
    // Zero turns it off.
    c.WindowIsDisplayLost = [this] { return DisplayLostInPass != 0 && Pass >= DisplayLostInPass; };
    c.WindowUninitialize = [rec] {
        rec("Window::Uninitialize");
        Window::Uninitialize();
    };

    // From here to the trigger switch the calls are recorded without reaching the real subsystems;
    // allocators are dropped.
    c.ReflectionSetAllocator = [rec](New::IAllocator*) { rec("Reflection::SetAllocator"); };
    c.ReflectionInitialize = [rec] { rec("Reflection::Initialize"); };
    c.ReflectionUninitialize = [rec] { rec("Reflection::Uninitialize"); };
    c.CoreSetAllocator = [rec](New::IAllocator*) { rec("Core::SetAllocator"); };
    c.CoreInitialize = [rec] { rec("Core::Initialize"); };
    c.CoreUpdate = [rec] { rec("Core::Update"); };
    c.CoreUninitialize = [rec] { rec("Core::Uninitialize"); };
    c.ResourcesInitialize = [rec](const std::string& root) { rec("Resources::Initialize " + root); };
    c.ResourcesUninitialize = [rec] { rec("Resources::Uninitialize"); };
    c.CoreResourceProviderInitialize = [rec] { rec("CoreResourceProvider::Initialize"); };
    c.GraphicsResourceProviderInitialize = [this, rec](void* api) {
        rec(api == &RenderApiToken ? "GraphicsResourceProvider::Initialize" : "GraphicsResourceProvider::Initialize ?");
    };
    c.SetTriggersEnabled = [rec](bool on) { rec(std::string("TriggerSystem::Enabled = ") + (on ? "1" : "0")); };

    c.RenderingInitialize = [rec](unsigned w, unsigned h, bool a, bool b, float n, float f, void*) {
        rec("Rendering::Initialize " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(a) + " " +
            std::to_string(b) + " " + Number(n) + " " + Number(f));
    };
    // The token's address stands for the render API. It is compared, never used as an API object.
    c.RenderingGetRenderAPI = [this]() -> void* { return &RenderApiToken; };
    c.RenderingUninitialize = [rec] { rec("Rendering::Uninitialize"); };
    // Adds " ?" to an entry when the host passes some other pointer, so a comparison with the
    // plain text fails.
    auto api = [this](void* p) { return p == &RenderApiToken ? "" : " ?"; };
    c.Render = [rec, api](void* p) { rec(std::string("RenderAPI::Render") + api(p)); };
    c.PresentScene = [rec, api](void* p) { rec(std::string("RenderAPI::PresentScene") + api(p)); };
    c.SetFullScreenState = [rec, api](void* p, bool on) {
        rec(std::string("RenderAPI::SetFullScreenState ") + (on ? "1" : "0") + api(p));
    };
    c.ResizeRenderTargets = [rec, api](void* p, unsigned w, unsigned h) {
        rec("ResourceAPI::ResizeRenderTargets " + std::to_string(w) + " " + std::to_string(h) + api(p));
    };
    // No file is written; the result comes from the flag alone.
    c.WriteScreenshot = [this, rec](void*, const std::string& path) {
        rec("WriteScreenshot " + path);
        return !ScreenshotFails;
    };

    c.AudioInitialize = [this, rec](const HostOptions&) {
        rec("Audio::Initialize");
        return !SoundFileFails;
    };
    c.AudioUpdate = [rec] { rec("Audio::Update"); };
    c.AudioUninitialize = [this, rec] {
        rec("Audio::Uninitialize");
        return !SoundFileUnfinished;
    };
    c.EditorInitialize = [rec](int w, int h) { rec("Editor::Initialize " + std::to_string(w) + " " + std::to_string(h)); };
    c.EditorUpdate = [rec] { rec("Editor::Update"); };
    c.EditorOnEnable = [rec] { rec("Editor::OnEnable"); };
    c.EditorOnDisable = [rec] { rec("Editor::OnDisable"); };
    c.EditorUninitialize = [rec] { rec("Editor::Uninitialize"); };
    c.ShaderRecompilerInitialize = [this, rec](const char* source, const char* compiled, void* p) {
        rec(std::string("ShaderRecompiler::Initialize ") + source + " " + compiled +
            (p == &RenderApiToken ? "" : " ?"));
        return false;
    };
    c.ShaderRecompilerPoll = [rec] { rec("ShaderRecompiler::Poll"); };
    c.ShaderRecompilerUninitialize = [rec] { rec("ShaderRecompiler::Uninitialize"); };
    c.SoundBankReloaderInitialize = [rec](const char* folder) {
        rec(std::string("SoundBankReloader::Initialize ") + folder);
        return false;
    };
    c.SoundBankReloaderUninitialize = [rec] { rec("SoundBankReloader::Uninitialize"); };
    c.PollSourceChanges = [rec] { rec("DirectoryWatcher::Poll"); };
    c.PollGameModuleBuild = [rec] { rec("PollGameModuleBuild"); };

    c.LoadLibrary = [this, rec](const char* name) {
        rec(std::string("LoadLibraryA ") + name);
        // The requested name is recorded, but the module loaded is the one at ModulePath.
        HMODULE module = LoadLibraryA(ModulePath.c_str());
        if (module)
        {
            using SetRecorder = void (*)(void (*)(const char*), void (*)());
            // The cast is unchecked, so SetRecorder has to match the module's export by hand. The
            // callbacks are set before the host receives the module, so its first entry call is
            // already traced.
            auto set = reinterpret_cast<SetRecorder>(GetProcAddress(module, "HostTestModuleSetRecorder"));
            if (set)
                set(&RecordEntry, &RunUpdateHook);
        }
        return module;
    };
    c.GetProcAddress = [this, rec](HMODULE module, const char* name) -> void* {
        rec(std::string("GetProcAddress ") + name);
        // Compares text, not pointers. An empty MissingEntry matches no entry name, so lookups
        // then go to the module.
        return name == MissingEntry ? nullptr : GetProcAddress(module, name);
    };
    c.GetLastLoadError = [this] {
        // When an entry was hidden on purpose the real loader has no error to report, so a fixed
        // text takes its place.
        return MissingEntry.empty() ? Vireo::Windows::GetLastLoadError() : std::string("undefined symbol");
    };
}

std::vector<std::string> FakeHost::Between(const std::string& first, const std::string& last) const
{
    // Takes the first match of `first` and the nearest `last` from there on. Without `first` the
    // result is empty; without `last` it runs to the end of the trace; with both equal it is
    // empty.
    auto begin = std::find(Trace.begin(), Trace.end(), first);
    auto end = std::find(begin, Trace.end(), last);
    return {begin, end};
}

// For the trace Init, Measure, A, Measure, B, GameUninitialize, with Measure short for
// Frametime::Measure, pass 0 gives Init, pass 1 gives Measure and A, and pass 2 gives Measure and
// B.
std::vector<std::string> FakeHost::PassTrace(unsigned pass) const
{
    std::vector<std::string> result;
    unsigned seen = 0;
    for (const std::string& entry : Trace)
    {
        // Counting comes before the copying below, so a Measure entry opens its own pass.
        // GameUninitialize ends the pass asked for, which keeps shutdown calls out of the last
        // one.
        if (entry == "Frametime::Measure")
            ++seen;
        else if (entry == "GameUninitialize" && seen == pass)
            break;
        if (seen == pass)
            result.push_back(entry);
        if (seen > pass)
            break;
    }
    return result;
}
