#pragma once

#include "MixCapture.h"
#include "PostRecorder.h"
#include "ScriptInputBackend.h"

#include "Audio/ManualAudioClock.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Handle.h"
#include "Core/Core_Space.h"
#include "Host/GameModule.h"
#include "Util/Window.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vireo::Test
{
// A read-back frame: RGBA8 rows from the top.
struct FrameImage
{
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<std::uint8_t> Pixels;

    const std::uint8_t* At(unsigned x, unsigned y) const { return Pixels.data() + (std::size_t(y) * Width + x) * 4; }
    // Rec. 709 luminance, 0 to 255.
    double Luminance(unsigned x, unsigned y) const;
};

struct HarnessOptions
{
    unsigned Width = 640;
    unsigned Height = 360;
    // Seconds per frame; every frame runs on this fixed time.
    double FrameTime = 1.0 / 60.0;
    std::uint32_t Seed = 1;
    // Mixes the sound for GetMix; off, nothing is mixed (the mix costs time).
    bool CaptureMix = false;
    // Music plays without a SoundFont: its notes and markers still reach the
    // game, but nothing of it is mixed, so the mix holds only the effects.
    bool MuteMusic = false;
};

// The module keeps its classes' run-time type information to itself: the
// registered name finds a game component and the cast is static.
template <typename T>
Handle<T> GameComponent(const Handle<Entity>& entity, const char* typeName)
{
    return entity.IsValid() ? entity->GetComponent(typeName).template StaticCast<T>() : Handle<T>();
}

// The game as the host runs it, headless and frame by frame: the host's
// start-up (the game module loads the first scene), frames in the host's
// order on a fixed frame time, and the host's shut-down when destroyed.
// Input comes from a script, sound commands and reports are recorded, frames
// can be read back and saved. One harness per process: the engine's state is
// process-wide, so CTest runs each test in a process of its own.
class GameHarness
{
public:
    explicit GameHarness(const HarnessOptions& options = HarnessOptions());
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // False when start-up failed (the test has failed then); nothing else runs.
    bool IsStarted() const { return m_Started; }

    // Loads a scene between frames in place of the running one; a refused
    // scene fails the test.
    bool LoadScene(const std::string& path);
    // The path of a file of tests/game/fixtures as the resource registry
    // reaches it ("resources\\fixtures\\game\\<file>"): scenes and the
    // resource entries inside fixtures use it.
    static std::string FixturePath(const std::string& file);
    // The shipped level, by the path the title screen loads it with. The
    // module opens on the title sequence; level tests load this in its place.
    static constexpr const char* k_GameplayScene = ".//resources//scenes//Gameplay.scene";
    bool LoadGameplay() { return LoadScene(k_GameplayScene); }

    // Frames are numbered from 1; GetFrame is the last one run (0 before any).
    // As the host's loop, frames run only while the window is open.
    void RunFrame();
    void RunFrames(unsigned count);
    // afterFrame runs after each frame's present with the frame's number.
    void RunFrames(unsigned count, const std::function<void(unsigned frame)>& afterFrame);
    unsigned GetFrame() const { return m_Frame; }
    // False once the game destroyed its window (quitting): no frame runs after that.
    bool IsWindowOpen() const { return m_Window.IsValid(); }
    // The frame time (s) of the next frames; the sound clock moves by it too.
    void SetFrameTime(double seconds);
    double GetFrameTime() const { return m_FrameTime; }

    // Runs at the start of every frame, before the frame clock.
    void SetBeforeFrame(std::function<void(unsigned frame)> callback);
    // Runs inside Core::Update at update order 2000: after every game system,
    // before sound, physics, render updates and transforms; also while paused.
    void SetProbe(std::function<void(unsigned frame)> callback);

    static Handle<Space> GetSpace(const std::string& space);
    // Empty when the space or the entity is missing.
    static Handle<Entity> GetEntity(const std::string& space, const std::string& entity);
    // The first entity of that name in any space.
    static Handle<Entity> FindEntity(const std::string& entity);
    template <typename T>
    static Handle<T> GetComponent(const std::string& space, const std::string& entity)
    {
        const Handle<Entity> found = GetEntity(space, entity);
        return found.IsValid() ? found->GetComponent<T>() : Handle<T>();
    }

    ScriptInputBackend& GetInput() { return m_Input; }
    PostRecorder& GetSound() { return m_Sound; }
    ManualAudioClock& GetSoundClock() { return m_SoundClock; }
    // What the sound engine mixed, by sound-clock time; empty unless the
    // options asked for CaptureMix.
    const MixCapture& GetMix() const { return m_Mix; }

    // The last presented frame; empty (and a failure) when there is none.
    FrameImage ReadFrame() const;
    // The last frame's scene as drawn before the full-screen effect (tints,
    // fades and flashes) made the presented frame of it.
    FrameImage ReadSceneBeforeEffect() const;
    // Reads back the last frame and writes it as
    // test-output/game/<suite>/<name>.png under the build folder, the suite
    // being the running test's. Returns the path, or "" (a failure).
    std::string SaveFrame(const std::string& name) const;
    static std::string SaveImage(const FrameImage& image, const std::string& name);
    // Window pixels (y down) of a world point seen from the current camera.
    static ZRV_Math::Vector2 WorldToScreen(const ZRV_Math::Vector3& point);
    // The debug-line vertices (pairs) of the last frame, read before its
    // present emptied them.
    const std::vector<ZRV_CORE::DebugVertex>& GetDebugLines(
        ZRV_Engine::DebugRenderSpace space = ZRV_Engine::DebugSpaceWorld) const;

    // The loaded game module's entry points.
    const GameModule& GetGame() const { return m_Game; }

private:
    void i_StartUp(const HarnessOptions& options);
    void i_ShutDown();
    void i_KeepDebugLines();

    GameModule m_Game;
    ScriptInputBackend m_Input;
    PostRecorder m_Sound;
    ManualAudioClock m_SoundClock;
    MixCapture m_Mix;
    Handle<Window> m_Window;
    double m_FrameTime = 1.0 / 60.0;
    unsigned m_Frame = 0;
    bool m_Started = false;
    bool m_GameInitialized = false;
    std::function<void(unsigned)> m_BeforeFrame;
    std::vector<ZRV_CORE::DebugVertex> m_DebugLines[ZRV_CORE::DebugRenderManager::k_SpaceCount];
};
}
