/*
 * Starts the engine and the game module inside a test process, steps them one frame at a time and
 * tears them down again. The constructor and destructor only forward to i_StartUp and i_ShutDown,
 * and g_Running records which harness owns the process-wide engine state. Once start-up has set
 * m_Started, RunFrame drives input, game, core, sound and renderer in a fixed order under a single
 * frame number. The read-back and lookup methods then inspect what that frame left behind, and
 * problems are reported as test failures rather than thrown.
 */
#include "GameHarness.h"

#include "HarnessProbe.h"

#include "Audio/Audio.h"
#include "Audio/AudioSettings.h"
#include "Core/Core_Core.h"
#include "Core/Core_Mallocator.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "D3D11/TestHooks.h"
#include "Editor/Editor.h"
#include "Host/PngFile.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "Util/Random.h"
#include "Windows/Library.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/RenderTargetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace Vireo::Test
{
namespace
{
constexpr float k_ScreenNear = 1.0f;
constexpr float k_ScreenDepth = 10000.0f;
const char* const k_OutputFolder = "test-output/game/";

// Libraries free their last blocks after the test's objects are gone: the
// allocator, like the host's, is never destroyed.
union AllocatorHolder
{
    // A union does not destroy its members by itself, so the empty destructor below leaves
    // Instance usable during static destruction.
    New::Mallocator Instance;
    constexpr AllocatorHolder() : Instance() {}
    ~AllocatorHolder() {}
};
// constinit has the allocator ready before any dynamic initialisation, including that of the
// providers below.
constinit AllocatorHolder g_Allocator;
// The registry keeps its providers past Uninitialize, as the host's globals.
CoreResourceProvider g_CoreProvider;
GraphicsResourceProvider g_GraphicsProvider;
// Set by i_StartUp and cleared by i_ShutDown; a harness that is not the one named here must not
// touch the engine.
const GameHarness* g_Running = nullptr;

ZRV_Engine::RenderAPI* RenderApi()
{
    return Rendering::GetRenderAPI().Get();
}

std::string SuiteName()
{
    // Null when no test is running, hence the fallback folder name.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? test->test_suite_name() : "NoSuite";
}
}

// The weights add up to 1, so white gives 255 and pure green (0, 255, 0) about 182.4. Alpha is
// ignored. The pixel must lie inside the image, as At checks no bounds.
double FrameImage::Luminance(unsigned x, unsigned y) const
{
    const std::uint8_t* p = At(x, y);
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

GameHarness::GameHarness(const HarnessOptions& options)
{
    i_StartUp(options);
}

GameHarness::~GameHarness()
{
    i_ShutDown();
}

void GameHarness::i_StartUp(const HarnessOptions& options)
{
    // The engine's libraries hold one world each.
    if (g_Running != nullptr)
    {
        // Returning before g_Running is changed leaves this harness unstarted, and its destructor
        // then leaves the running one alone.
        ADD_FAILURE() << "a game harness is running already; one at a time";
        return;
    }
    g_Running = this;
    setenv("VIREO_HEADLESS", "1", 1);
    m_FrameTime = options.FrameTime;
    Frametime::Initialize();
    // The fixed step is in place before the first Measure, so frame 1 already runs on it.
    Frametime::SetManualDeltaTime(m_FrameTime);
    Random::Seed(options.Seed);
    Input::Initialize();
    Input::SetBackend(&m_Input);
    Window::Initialize();
    m_Window = Window::Create("Brightvale", int(options.Width), int(options.Height), Window::k_Centered,
                              Window::k_Centered, WindowCreationOptions(wco_Resizable));
    EXPECT_TRUE(Rendering::Initialize(options.Width, options.Height, false, false, k_ScreenNear, k_ScreenDepth,
                                      m_Window->GetNativeHandle()))
        << "the renderer did not start";

    std::string error;
    if (!m_Game.Load(
            "Game.dll", [](const char* name) { return LoadLibraryA(name); },
            [](HMODULE module, const char* name) { return GetProcAddress(module, name); },
            [] { return Windows::GetLastLoadError(); }, error))
    {
        ADD_FAILURE() << "the game module did not load: " << error;
        // m_GameInitialized is still false here, so this undoes only the renderer, window, input
        // and frame time.
        i_ShutDown();
        return;
    }

    // Reflection, Core and the module get the same allocator before their own start-up calls run.
    Reflection::SetAllocator(&g_Allocator.Instance);
    Core::SetAllocator(&g_Allocator.Instance);
    m_Game.GameSetAllocator(&g_Allocator.Instance);
    Reflection::Initialize();
    Resources::Initialize("resources\\");
    g_CoreProvider.Initialize();
    g_GraphicsProvider.Initialize(RenderApi());
    m_Game.GameLoad();
    Core::Initialize();
    // Hooked before the sound engine starts, so start-up is recorded as well.
    m_Sound.Install();
    AudioSettings settings;
    settings.Clock = &m_SoundClock;
    // Without a sink m_Mix receives nothing and stays empty.
    if (options.CaptureMix)
        settings.Sink = &m_Mix;
    if (options.MuteMusic)
        settings.SoundFonts.clear();
    EXPECT_TRUE(Audio::Initialize(settings)) << "the sound engine did not start";
    Editor::Initialize(int(m_Window->GetWidth()), int(m_Window->GetHeight()));
    m_Game.GameInitialize();
    // Tells i_ShutDown that the game, editor, sound, core and resources are up and need taking
    // down.
    m_GameInitialized = true;
    m_Started = true;
}

void GameHarness::i_ShutDown()
{
    // Also makes a second call harmless: after a failed module load the destructor comes here
    // again, finds g_Running null and returns.
    if (g_Running != this)
        return;
    // The static callback captures a harness pointer, so it must go before the harness does.
    SHarnessProbe::s_Callback = nullptr;
    if (m_GameInitialized)
    {
        m_Game.GameUninitialize();
        Editor::Uninitialize();
        Audio::Uninitialize();
        // Removed after the sound engine has stopped, mirroring the install before its start.
        m_Sound.Remove();
        Core::Uninitialize();
        m_Game.GameUnload();
        Resources::Uninitialize();
        Reflection::Uninitialize();
        m_GameInitialized = false;
    }
    m_Started = false;
    g_Running = nullptr;
    Rendering::Uninitialize();
    // The handle is already invalid if the game destroyed its own window.
    if (m_Window.IsValid())
        Window::Destroy(m_Window);
    m_Window.Reset();
    Window::Uninitialize();
    Input::Uninitialize();
    // The backend is a member of this harness; Input must not keep a pointer to it.
    Input::SetBackend(nullptr);
    Frametime::UseRealTime();
}

bool GameHarness::LoadScene(const std::string& path)
{
    if (!m_Started)
        return false;
    const bool loaded = Editor::LoadScene(path.c_str());
    EXPECT_TRUE(loaded) << "the scene '" << path << "' was not loaded";
    return loaded;
}

std::string GameHarness::FixturePath(const std::string& file)
{
    return "resources\\fixtures\\game\\" + file;
}

void GameHarness::RunFrame()
{
    if (!m_Started || !IsWindowOpen())
        return;
    // Counted up first, so input, recorder and callbacks agree on the number: after frame 3, a key
    // scripted for GetFrame() + 1 arrives in frame 4.
    ++m_Frame;
    m_Input.SetFrame(m_Frame);
    m_Sound.SetFrame(m_Frame);
    // Runs before Input::Update, so input scripted here for this frame can still count.
    if (m_BeforeFrame)
        m_BeforeFrame(m_Frame);
    ZRV_Engine::RenderAPI* api = RenderApi();
    Frametime::Measure();
    Input::Update();
    Window::Update();
    m_Game.GameUpdate();
    Core::Update();
    Audio::Update();
    // Sound time moves once per frame, after Audio::Update; 21 frames of 1/60 s make 0.35 s. A
    // negative frame time counts as zero, so the clock never runs backwards.
    m_SoundClock.Advance(std::max(m_FrameTime, 0.0));
    if (api != nullptr)
    {
        api->Render();
        // Must stay between Render and PresentScene, because presenting empties the lines.
        i_KeepDebugLines();
        api->PresentScene();
    }
}

void GameHarness::RunFrames(unsigned count)
{
    // The window is checked again before each frame, so the run may end short of count when the
    // game quits.
    for (unsigned i = 0; i < count && m_Started && IsWindowOpen(); ++i)
        RunFrame();
}

void GameHarness::RunFrames(unsigned count, const std::function<void(unsigned frame)>& afterFrame)
{
    for (unsigned i = 0; i < count && m_Started && IsWindowOpen(); ++i)
    {
        RunFrame();
        // Also called for the frame in which the game closed its window.
        if (afterFrame)
            afterFrame(m_Frame);
    }
}

void GameHarness::SetFrameTime(double seconds)
{
    m_FrameTime = seconds;
    Frametime::SetManualDeltaTime(seconds);
}

void GameHarness::SetBeforeFrame(std::function<void(unsigned frame)> callback)
{
    m_BeforeFrame = std::move(callback);
}

void GameHarness::SetProbe(std::function<void(unsigned frame)> callback)
{
    // An empty callback must be caught here: wrapped in the lambda below it would look set, and
    // calling it would throw std::bad_function_call.
    if (!callback)
    {
        SHarnessProbe::s_Callback = nullptr;
        return;
    }
    // m_Frame is read when the probe fires, so the callback gets the current frame's number.
    SHarnessProbe::s_Callback = [this, callback = std::move(callback)] { callback(m_Frame); };
}

Handle<Space> GameHarness::GetSpace(const std::string& space)
{
    return Core::GetSpace(space);
}

Handle<Entity> GameHarness::GetEntity(const std::string& space, const std::string& entity)
{
    const Handle<Space> found = Core::GetSpace(space);
    return found.IsValid() ? found->GetEntity(entity) : Handle<Entity>();
}

Handle<Entity> GameHarness::FindEntity(const std::string& entity)
{
    // With the same name in several spaces, the order of GetSpaces decides.
    for (const Handle<Space>& space : Core::GetSpaces())
    {
        if (!space.IsValid())
            continue;
        Handle<Entity> found = space->GetEntity(entity);
        if (found.IsValid())
            return found;
    }
    return Handle<Entity>();
}

FrameImage GameHarness::ReadFrame() const
{
    FrameImage image;
    if (!Rendering::ReadBackBuffer(image.Pixels, image.Width, image.Height))
        ADD_FAILURE() << "no presented frame to read back";
    return image;
}

FrameImage GameHarness::ReadSceneBeforeEffect() const
{
    FrameImage image;
    ZRV_CORE::RenderTargetManager* targets = ZRV_CORE::RenderSystem::GetRenderTargetManager();
    ZRV_CORE::RenderTextureTarget* scene = targets != nullptr ? targets->GetTarget(ZRV_CORE::SceneTarget) : nullptr;
    if (scene == nullptr || !Vireo::D3D11::ReadPixels(scene->GetTexture(), image.Pixels))
    {
        ADD_FAILURE() << "no scene target to read back";
        // A fresh image, so the caller sees empty pixels and zero size whatever the failed read
        // left behind.
        return FrameImage();
    }
    D3D11_TEXTURE2D_DESC desc;
    scene->GetTexture()->GetDesc(&desc);
    image.Width = desc.Width;
    image.Height = desc.Height;
    return image;
}

std::string GameHarness::SaveFrame(const std::string& name) const
{
    const FrameImage image = ReadFrame();
    // ReadFrame has already reported the failure.
    if (image.Pixels.empty())
        return "";
    return SaveImage(image, name);
}

std::string GameHarness::SaveImage(const FrameImage& image, const std::string& name)
{
    const std::string folder = k_OutputFolder + SuiteName() + "/";
    std::error_code failure;
    // The error_code overload does not throw; a folder that could not be made shows up as the
    // write failure below.
    std::filesystem::create_directories(folder, failure);
    const std::string path = folder + name + ".png";
    std::string error;
    if (!WritePngFile(path, image.Width, image.Height, image.Pixels, error))
    {
        ADD_FAILURE() << "the frame '" << path << "' was not written: " << error;
        return "";
    }
    return path;
}

ZRV_Math::Vector2 GameHarness::WorldToScreen(const ZRV_Math::Vector3& point)
{
    return Rendering::WorldToScreen(point);
}

// An out-of-range space gives the shared empty list. Otherwise the reference is to the harness's
// own list, which the next frame overwrites, so copy it to compare frames.
const std::vector<ZRV_CORE::DebugVertex>& GameHarness::GetDebugLines(ZRV_Engine::DebugRenderSpace space) const
{
    static const std::vector<ZRV_CORE::DebugVertex> k_None;
    const unsigned index = unsigned(space);
    return index < ZRV_CORE::DebugRenderManager::k_SpaceCount ? m_DebugLines[index] : k_None;
}

void GameHarness::i_KeepDebugLines()
{
    const ZRV_CORE::DebugRenderManager* lines = ZRV_CORE::RenderSystem::GetDebugRenderManager();
    for (unsigned index = 0; index < ZRV_CORE::DebugRenderManager::k_SpaceCount; ++index)
    {
        std::vector<ZRV_CORE::DebugVertex>& kept = m_DebugLines[index];
        // Cleared before the early exits, so a frame without lines does not show the previous
        // frame's.
        kept.clear();
        if (lines == nullptr)
            continue;
        const auto space = ZRV_Engine::DebugRenderSpace(index);
        const ZRV_CORE::DebugVertex* vertices = lines->GetVertices(space);
        if (vertices != nullptr)
            kept.assign(vertices, vertices + lines->GetVertexCount(space));
    }
}
}
