// The whole game's frame on the shipped level's yard, as the program runs it:
// the host's own start-up, loop and shut-down (headless, 1280 x 720, frames
// of 1/60 s, the sound on a clock moved by each frame), with its calls wrapped
// to time each frame in two parts: the simulation (GameUpdate, Core::Update,
// Audio::Update) and the picture (Render and PresentScene, until the GPU is
// done). Three set-ups take turns, A B C A B C ..., each round of a set-up on
// a freshly loaded level: 36 frames of 4/60 s of the fight to settle (the
// camera comes down on the player), then 8 frames of the set-up to warm up
// and 30 timed:
//   A  the fight: 30 spider bots spawned around the player, awake;
//   B  A's world with every system of the game module removed, so only the
//      engine walks the same entities, models and lights;
//   C  the fight with 3 bots.
// The player cannot be hurt (the game's F1 switch for contacts, and his health
// shut to blasts), and the level's wave composition is taken out so that no
// bot joins a set-up. Each set-up is counted at the start and the end of its
// timed frames; a set-up that is not what it claims ends the run (exit 1).
// Prints per set-up medians over the rounds with their ranges, and the ratios
// against their aims. One frame of each set-up is saved under bench-output/.
// A last round on A times the picture with the renderer's savings on and off,
// frame by frame in turn (wall time, and CPU time over all the process's
// threads, which holds the rasterizer's), at 960 x 540, 1280 x 720 and
// 1920 x 1080, in A's own view and in one that holds the god-ray source and
// the shadowed spot light's cone, and prints the ratios on / off against
// their aims and the program's frame rate (whole passes of the host's loop).
// With --passes only that round runs, at 1280 x 720, with the renderer's pass
// timer on (the GPU waited for at every pass boundary), and it prints the
// median time of each pass with the savings on and off.
#include "common/FrameTiming.h"

#include "Audio/Audio.h"
#include "Audio/AudioSettings.h"
#include "Audio/ManualAudioClock.h"
#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Mallocator.h"
#include "Core/Core_Space.h"
#include "Core/Core_System.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Editor/Editor.h"
#include "Game/C_Health.h"
#include "Game/C_SpiderBot.h"
#include "Host/EngineCalls.h"
#include "Host/GameModuleRebuild.h"
#include "Host/Host.h"
#include "Host/HostOptions.h"
#include "Host/PngFile.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "Util/DirectoryWatcher.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "Util/Random.h"
#include "Windows/Library.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderPassTimer.h"
#include "ZRV_Engine/RenderSavings.h"

#include <GL/gl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace Vireo;
using Vireo::Bench::Median;
using Vireo::Bench::Seconds;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr unsigned k_Width = 1280;
constexpr unsigned k_Height = 720;
constexpr double k_FrameTime = 1.0 / 60.0;
constexpr unsigned k_Rounds = 3;
// Frames of the fight before a set-up takes over: the camera's way down
// from the level's start lasts under 2 s, and B's picture is to be A's.
// They run 4 fixed steps each (under the host's 5 a frame), 2.4 s in all.
constexpr unsigned k_SettleFrames = 36;
constexpr double k_SettleFrameTime = 4.0 / 60.0;
constexpr unsigned k_WarmUpFrames = 8;
constexpr unsigned k_FirstTimedFrame = k_SettleFrames + k_WarmUpFrames;
constexpr unsigned k_TimedFrames = 30;
// The savings round: per screen size and view, warm-up frames, then timed
// frames in turns of on and off.
constexpr unsigned k_SavingsWarmUpFrames = 2;
constexpr unsigned k_SavingsTimedFrames = 12;
constexpr unsigned k_SavingsPhaseFrames = k_SavingsWarmUpFrames + k_SavingsTimedFrames;
struct ScreenSize
{
    unsigned Width;
    unsigned Height;
};
constexpr ScreenSize k_SavingsSizes[] = {{960, 540}, {1280, 720}, {1920, 1080}};
constexpr unsigned k_SavingsSizeCount = 3;
// The size the aims are set at.
constexpr unsigned k_AimSize = 1;
constexpr unsigned k_SavingsViewCount = 2;
constexpr const char* k_SavingsViewNames[k_SavingsViewCount] = {"A's view", "god-ray source and spot cone in view"};
constexpr unsigned k_SavingsSizeFrames = k_SavingsViewCount * k_SavingsPhaseFrames;
// From above the yard's far corner: the god-ray source (0, 14, -450) through the
// opening at the east end of the near wall, and the shadowed spot light's
// pool on the floor round (0, 0, 0).
const ZRV_Math::Vector3 k_SourceViewPosition(7.0f, 8.0f, 9.0f);
const ZRV_Math::Vector3 k_SourceViewDirection(-0.317f, -0.301f, -0.9f);
// Aims of on / off (CPU time), by view, at 1280 x 720.
constexpr double k_SavingsAims[k_SavingsViewCount] = {0.5, 0.75};
constexpr const char* k_Level = ".//resources//scenes//Gameplay.scene";
constexpr const char* k_Space = "Gameplay";
constexpr const char* k_BotName = "SpiderBot";
constexpr const char* k_OutputFolder = "bench-output/game/";
// Warm-up frame of the F1 press: the player is in his health system's list by then.
constexpr unsigned k_SwitchFrame = 5;

// The rows of the per-pass table and the renderer's marks each one adds up.
struct PassRow
{
    const char* Name;
    std::vector<std::string_view> Marks;
};
const PassRow k_PassRows[] = {
    {"G-buffer", {"G-buffer"}},
    {"SSAO occlusion", {"SSAO", "SSAO occlusion"}},
    {"SSAO blur", {"SSAO blur"}},
    {"image-based + directional", {"image-based + directional"}},
    {"point + edge lights", {"point + edge lights"}},
    {"spot shadow maps", {"spot shadow maps"}},
    {"spot shading", {"spot lights", "spot shading"}},
    {"god rays", {"god rays"}},
    {"glow", {"glow"}},
};
constexpr unsigned k_PassRowCount = sizeof k_PassRows / sizeof k_PassRows[0];

enum SetUp : unsigned
{
    su_Fight = 0,
    su_EngineOnly = 1,
    su_FewBots = 2,
    su_Count = 3,
};
constexpr const char* k_SetUpNames[su_Count] = {"A (30 bots, game)", "B (A without game systems)",
                                                "C (3 bots, game)"};
constexpr const char* k_FrameNames[su_Count] = {"A_Fight", "B_EngineOnly", "C_FewBots"};
constexpr unsigned k_Bots[su_Count] = {30, 30, 3};

CoreResourceProvider g_CoreProvider;
GraphicsResourceProvider g_GraphicsProvider;

// Where bot i of 30 stands: a 6 x 5 grid over the yard's floor in front of the
// player (who starts at z -5), 1 above it as the composition spawns them.
ZRV_Math::Vector3 BotPlace(unsigned index)
{
    const float column = float(index % 6);
    const float row = float(index / 6);
    return ZRV_Math::Vector3(-7.5f + 3.0f * column, 1.0f, 7.5f - 2.5f * row);
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// What a set-up holds at one moment.
struct Census
{
    unsigned Bots = 0;
    unsigned AliveBots = 0;
    unsigned AwakeBots = 0;
    unsigned Entities = 0;
    unsigned GameSystems = 0;
    unsigned Systems = 0;
    bool Player = false;
    float PlayerHealth = 0.0f;
    float PlayerMaxHealth = 0.0f;
};

class GameBench
{
public:
    // Only the savings round at 1280 x 720, timed pass by pass.
    explicit GameBench(bool passes) : m_PassesOnly(passes), m_Segment(passes ? k_Rounds * su_Count : 0) {}

    // Set once the run is over; the host ends its loop after that pass.
    volatile std::sig_atomic_t Stop = 0;
    bool Failed = false;

    // Start of each pass, before the frame clock: the set-ups' changes.
    // Resizes the renderer's targets (set by the program before the run).
    std::function<void(unsigned, unsigned)> Resize;

    void BeforeFrame();
    void SimulationBegins() { m_SimulationStart = Clock::now(); }
    void SimulationEnds() { m_Simulation = Seconds(m_SimulationStart); }
    void PictureBegins();
    // After the present, once the GPU has drawn the frame.
    void PictureEnds();
    void Report() const;
    // This frame's length: the settling frames are longer.
    double FrameTime() const;

private:
    void i_FindGameSystems();
    void i_StartSegment();
    void i_SpawnBots(const Handle<Space>& space, unsigned count) const;
    void i_RemoveGameSystems();
    Census i_Count() const;
    // False (and the run ended) when the census is not the set-up's.
    bool i_Check(const Census& census, const char* moment);
    void i_SaveFrame(const std::string& name, const char* what) const;
    void i_SavingsFrame();
    void i_ReportSavings() const;
    // Adds the frame's passes to the table's rows; the rest is the frame less them.
    void i_RecordPasses(unsigned view, bool on, double frameCpu, double frameWall);
    void i_ReportPasses() const;

    bool m_PassesOnly = false;
    std::vector<Handle<Class>> m_GameSystems;
    unsigned m_Segment = 0;
    unsigned m_Frame = 0;
    bool m_Started = false;
    bool m_SystemsRemoved = false;
    // The player health system keeps the F1 switch; a re-made one starts with it off.
    bool m_SwitchOn = false;
    Clock::time_point m_SimulationStart;
    Clock::time_point m_PictureStart;
    double m_Simulation = 0.0;
    // Seconds per frame by set-up and round.
    std::array<std::array<std::vector<double>, k_Rounds>, su_Count> m_SimulationTimes;
    std::array<std::array<std::vector<double>, k_Rounds>, su_Count> m_PictureTimes;
    // The savings round's seconds a frame by screen size, view and savings on (1) or off (0).
    struct SavingsTimes
    {
        std::vector<double> Wall[2];
        std::vector<double> Cpu[2];
        // The whole pass of the host's loop that drew the frame.
        std::vector<double> Pass[2];
    };
    std::array<std::array<SavingsTimes, k_SavingsViewCount>, k_SavingsSizeCount> m_SavingsTimes;
    // Seconds a frame of each table row (then the rest and the whole frame), by view and on (1) or off (0).
    struct PassTimes
    {
        std::array<std::vector<double>, k_PassRowCount + 2> Cpu;
        std::array<std::vector<double>, k_PassRowCount + 2> Wall;
        // Rows that some frame marked.
        std::array<bool, k_PassRowCount> Marked{};
    };
    std::array<std::array<PassTimes, 2>, k_SavingsViewCount> m_PassTimes;
    double m_PictureCpuStart = 0.0;
    Clock::time_point m_PassStart;
    // Where the last pass's frame belongs: size, view, on; false outside the timed savings frames.
    bool m_LastPassTimed = false;
    unsigned m_LastPassSize = 0;
    unsigned m_LastPassView = 0;
    bool m_LastPassOn = false;
    // The game's camera while the source view is drawn.
    ZRV_Math::Vector3 m_KeptCameraPosition;
    ZRV_Math::Vector3 m_KeptCameraLookAt;
    bool m_CameraMoved = false;

    bool i_SavingsRound() const { return m_Segment == k_Rounds * su_Count; }
    SetUp i_SetUp() const { return i_SavingsRound() ? su_Fight : SetUp(m_Segment % su_Count); }
    unsigned i_Round() const { return m_Segment / su_Count; }
    bool i_Timing() const { return !i_SavingsRound() && m_Frame >= k_FirstTimedFrame; }
    // The savings round's place: frame within its phase, screen size, view, savings on.
    unsigned i_SavingsPhaseFrame() const { return (m_Frame - k_FirstTimedFrame) % k_SavingsPhaseFrames; }
    unsigned i_SavingsPhase() const { return (m_Frame - k_FirstTimedFrame) / k_SavingsPhaseFrames; }
    unsigned i_SavingsSize() const { return m_PassesOnly ? k_AimSize : i_SavingsPhase() / k_SavingsViewCount; }
    unsigned i_SavingsFrames() const { return (m_PassesOnly ? 1 : k_SavingsSizeCount) * k_SavingsSizeFrames; }
    unsigned i_SavingsView() const { return i_SavingsPhase() % k_SavingsViewCount; }
    bool i_InSavingsPhase() const
    {
        return i_SavingsRound() && m_Frame >= k_FirstTimedFrame && m_Frame < k_FirstTimedFrame + i_SavingsFrames();
    }
    bool i_SavingsOn() const { return i_SavingsPhaseFrame() % 2 == 0; }
};

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double GameBench::FrameTime() const
{
    return m_Frame < k_SettleFrames ? k_SettleFrameTime : k_FrameTime;
}

void GameBench::i_FindGameSystems()
{
    // The module's classes are the ones its shared object registered.
    const HMODULE module = LoadLibraryA("Game.dll");
    const void* entry = module != nullptr ? reinterpret_cast<const void*>(GetProcAddress(module, "GameUpdate")) : nullptr;
    const void* gameModule = Reflection::i_ModuleOf(entry);
    if (module != nullptr)
        FreeLibrary(module);
    const std::uint32_t systemType = TypeInfoHash<System>();
    for (const Handle<Type>& type : Reflection::GetTypes())
    {
        if (!type.IsValid() || type->GetTypeCategory() != Type::tc_Class || type->i_GetModule() != gameModule)
            continue;
        const Handle<Class> systemClass = type.StaticCast<Class>();
        if (systemClass->i_IsDerivedFrom(systemType))
            m_GameSystems.push_back(systemClass);
    }
}

void GameBench::i_SpawnBots(const Handle<Space>& space, unsigned count) const
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>(k_BotName);
    if (!archetype.IsValid())
        return;
    const Handle<CTransform> birth = archetype->GetComponent<CTransform>();
    const ZRV_Math::Vector3 kept = birth->GetPosition();
    // Three bots spread over the same grid as thirty.
    const unsigned step = count < 30 ? 30 / count : 1;
    for (unsigned i = 0; i < count; ++i)
    {
        birth->SetPosition(BotPlace(i * step));
        Space::CreateEntity(space, k_BotName, *archetype);
    }
    birth->SetPosition(kept);
}

void GameBench::i_RemoveGameSystems()
{
    for (const Handle<Class>& systemClass : m_GameSystems)
        Core::RemoveSystem(*systemClass);
    Core::UpdateSystemOrdering();
    m_SystemsRemoved = true;
}

void GameBench::i_StartSegment()
{
    if (m_SystemsRemoved)
    {
        for (const Handle<Class>& systemClass : m_GameSystems)
            Core::AddSystem(*systemClass);
        Core::UpdateSystemOrdering();
        m_SystemsRemoved = false;
        m_SwitchOn = false;
    }
    if (!Editor::LoadScene(k_Level))
    {
        std::fprintf(stderr, "game_bench: the level '%s' did not load\n", k_Level);
        Failed = true;
        Stop = 1;
        return;
    }
    const Handle<Space> space = Core::GetSpace(k_Space);
    if (!space.IsValid())
    {
        std::fprintf(stderr, "game_bench: the level has no space \"%s\"\n", k_Space);
        Failed = true;
        Stop = 1;
        return;
    }
    // Its beats would add bots to every set-up.
    if (!space->RemoveEntity("WaveComposition"))
        std::printf("game_bench: the level has no \"WaveComposition\" to take out\n");
    i_SpawnBots(space, k_Bots[i_SetUp()]);
    // F1 spares the player contacts only; the bots' blasts go through his health.
    const Handle<Entity> player = space->GetEntity("Player");
    if (player.IsValid())
        if (const Handle<CHealth> health = player->GetComponent("CHealth").StaticCast<CHealth>(); health.IsValid())
            health->SetDamageable(false);
}

void GameBench::BeforeFrame()
{
    const Clock::time_point now = Clock::now();
    if (m_LastPassTimed)
        m_SavingsTimes[m_LastPassSize][m_LastPassView].Pass[m_LastPassOn ? 1 : 0].push_back(
            std::chrono::duration<double>(now - m_PassStart).count());
    m_PassStart = now;
    m_LastPassTimed = false;
    if (Stop != 0)
        return;
    if (!m_Started)
    {
        m_Started = true;
        i_FindGameSystems();
        std::printf("game_bench: %zu game systems; machine load %s\n", m_GameSystems.size(), LoadAverage().c_str());
        if (m_GameSystems.empty())
        {
            std::fprintf(stderr, "game_bench: no system of the game module found\n");
            Failed = true;
            Stop = 1;
            return;
        }
    }
    if (i_SavingsRound() && m_Frame == k_FirstTimedFrame + i_SavingsFrames())
    {
        i_Check(i_Count(), "at the end");
        ZRV_Engine::RenderSavings::SetEnabled(true);
        Stop = 1;
        return;
    }
    if (!i_SavingsRound() && m_Frame == k_FirstTimedFrame + k_TimedFrames)
    {
        const Census census = i_Count();
        if (!i_Check(census, "at the end"))
            return;
        std::printf("game_bench: round %u, %s: simulation %.3f ms, picture %.3f ms (medians); %u entities, %u "
                    "systems; machine load %s\n",
                    i_Round() + 1, k_SetUpNames[i_SetUp()], Median(m_SimulationTimes[i_SetUp()][i_Round()]) * 1e3,
                    Median(m_PictureTimes[i_SetUp()][i_Round()]) * 1e3, census.Entities, census.Systems,
                    LoadAverage().c_str());
        if (i_Round() == 0)
            i_SaveFrame(k_FrameNames[i_SetUp()], k_SetUpNames[i_SetUp()]);
        m_Frame = 0;
        ++m_Segment;
    }
    if (m_Frame == 0)
    {
        i_StartSegment();
        std::fflush(stdout);
    }
    if (m_Frame == k_SwitchFrame && !m_SwitchOn)
        Input::PressKey(key_F1);
    if (m_Frame == k_SwitchFrame + 1 && !m_SwitchOn)
    {
        Input::ReleaseKey(key_F1);
        m_SwitchOn = true;
    }
    if (m_Frame == k_SettleFrames && i_SetUp() == su_EngineOnly)
        i_RemoveGameSystems();
    if (m_Frame == k_FirstTimedFrame)
        i_Check(i_Count(), "at the start");
    if (i_InSavingsPhase())
        i_SavingsFrame();
}

void GameBench::i_SavingsFrame()
{
    const ScreenSize size = k_SavingsSizes[i_SavingsSize()];
    if (i_SavingsPhaseFrame() == 0 && i_SavingsView() == 0)
    {
        Resize(size.Width, size.Height);
        std::printf("game_bench: savings round at %u x %u; machine load %s\n", size.Width, size.Height,
                    LoadAverage().c_str());
        std::fflush(stdout);
    }
    ZRV_Engine::RenderSavings::SetEnabled(i_SavingsOn());
}

void GameBench::PictureBegins()
{
    if (i_InSavingsPhase() && i_SavingsView() == 1)
    {
        // The game's camera system sets the camera every frame; its own is put back after the present.
        ZRV_Engine::RenderAPI& api = *Rendering::GetRenderAPI();
        m_KeptCameraPosition = api.CameraAPI.GetPosition();
        m_KeptCameraLookAt = api.CameraAPI.GetLookAt();
        api.CameraAPI.SetPosition(k_SourceViewPosition);
        api.CameraAPI.SetLookAt(k_SourceViewDirection);
        m_CameraMoved = true;
    }
    ZRV_Engine::RenderPassTimer::BeginFrame();
    m_PictureCpuStart = CpuSeconds();
    m_PictureStart = Clock::now();
}

void GameBench::PictureEnds()
{
    // Mesa draws on its own threads: the frame is done when they are.
    glFinish();
    ZRV_Engine::RenderPassTimer::EndFrame();
    const double picture = Seconds(m_PictureStart);
    const double cpu = CpuSeconds() - m_PictureCpuStart;
    if (Stop != 0 || !m_Started)
        return;
    if (i_Timing())
    {
        m_SimulationTimes[i_SetUp()][i_Round()].push_back(m_Simulation);
        m_PictureTimes[i_SetUp()][i_Round()].push_back(picture);
    }
    if (i_InSavingsPhase())
    {
        const unsigned frame = i_SavingsPhaseFrame();
        if (frame >= k_SavingsWarmUpFrames)
        {
            SavingsTimes& times = m_SavingsTimes[i_SavingsSize()][i_SavingsView()];
            times.Wall[i_SavingsOn() ? 1 : 0].push_back(picture);
            times.Cpu[i_SavingsOn() ? 1 : 0].push_back(cpu);
            m_LastPassTimed = true;
            m_LastPassSize = i_SavingsSize();
            m_LastPassView = i_SavingsView();
            m_LastPassOn = i_SavingsOn();
            if (m_PassesOnly)
                i_RecordPasses(i_SavingsView(), i_SavingsOn(), cpu, picture);
        }
        // The last frame with the savings on of each view at the aims' size, for review.
        if (i_SavingsSize() == k_AimSize && frame == k_SavingsPhaseFrames - 2 && !m_PassesOnly)
            i_SaveFrame(i_SavingsView() == 0 ? "Savings_AView" : "Savings_SourceView",
                        k_SavingsViewNames[i_SavingsView()]);
    }
    if (m_CameraMoved)
    {
        ZRV_Engine::RenderAPI& api = *Rendering::GetRenderAPI();
        api.CameraAPI.SetPosition(m_KeptCameraPosition);
        api.CameraAPI.SetLookAt(m_KeptCameraLookAt);
        m_CameraMoved = false;
    }
    ++m_Frame;
}

Census GameBench::i_Count() const
{
    Census census;
    for (const Handle<Class>& systemClass : m_GameSystems)
        census.GameSystems += Core::GetSystem(*systemClass).IsValid() ? 1 : 0;
    census.Systems = Core::GetNumSystems();
    const Handle<Space> space = Core::GetSpace(k_Space);
    if (!space.IsValid())
        return census;
    for (const Handle<Entity>& entity : space->GetEntities())
    {
        if (!entity.IsValid() || entity->IsRemoved())
            continue;
        ++census.Entities;
        if (entity->GetName() != k_BotName)
            continue;
        ++census.Bots;
        const Handle<CHealth> health = entity->GetComponent("CHealth").StaticCast<CHealth>();
        census.AliveBots += health.IsValid() && !health->IsDead() ? 1 : 0;
        const Handle<CStateMachineManager> machines = entity->GetComponent<CStateMachineManager>();
        const StateMachine* machine = machines.IsValid() ? machines->GetStateMachine(k_SpiderBotMachine) : nullptr;
        census.AwakeBots += machine != nullptr && machine->GetState() != sbs_Idle ? 1 : 0;
    }
    const Handle<Entity> player = space->GetEntity("Player");
    census.Player = player.IsValid() && !player->IsRemoved();
    if (census.Player)
        if (const Handle<CHealth> health = player->GetComponent("CHealth").StaticCast<CHealth>(); health.IsValid())
        {
            census.PlayerHealth = health->GetCurrentHealth();
            census.PlayerMaxHealth = health->GetMaxHealth();
        }
    return census;
}

bool GameBench::i_Check(const Census& census, const char* moment)
{
    const SetUp setUp = i_SetUp();
    const unsigned bots = k_Bots[setUp];
    bool good = census.Bots == bots;
    if (setUp == su_EngineOnly)
        good = good && census.GameSystems == 0;
    else
        good = good && census.GameSystems == m_GameSystems.size() && census.AliveBots == bots &&
               census.AwakeBots == bots && census.Player && census.PlayerHealth > 0.0f &&
               census.PlayerHealth == census.PlayerMaxHealth;
    if (good)
        return true;
    std::fprintf(stderr,
                 "game_bench: set-up %s of round %u is not what it claims %s of its timed frames: %u bots (%u alive, "
                 "%u awake; %u wanted), %u of %zu game systems, player %s with health %.1f of %.1f\n",
                 k_SetUpNames[setUp], i_Round() + 1, moment, census.Bots, census.AliveBots, census.AwakeBots, bots,
                 census.GameSystems, m_GameSystems.size(), census.Player ? "present" : "missing", census.PlayerHealth,
                 census.PlayerMaxHealth);
    Failed = true;
    Stop = 1;
    return false;
}

void GameBench::i_SaveFrame(const std::string& name, const char* what) const
{
    std::vector<std::uint8_t> pixels;
    unsigned width = 0, height = 0;
    std::string error = "no presented frame to read back";
    std::error_code failure;
    std::filesystem::create_directories(k_OutputFolder, failure);
    const std::string path = std::string(k_OutputFolder) + name + ".png";
    if (Rendering::ReadBackBuffer(pixels, width, height) && WritePngFile(path, width, height, pixels, error))
        std::printf("game_bench: %s's last frame written to %s\n", what, path.c_str());
    else
        std::printf("game_bench: %s's frame was not written: %s\n", what, error.c_str());
}

// The median of the rounds' values with their lowest and highest.
struct Spread
{
    double Median = 0.0;
    double Low = 0.0;
    double High = 0.0;
};

Spread Over(const std::vector<double>& values)
{
    Spread spread;
    if (values.empty())
        return spread;
    spread.Median = Median(values);
    spread.Low = *std::min_element(values.begin(), values.end());
    spread.High = *std::max_element(values.begin(), values.end());
    return spread;
}

void GameBench::i_RecordPasses(unsigned view, bool on, double frameCpu, double frameWall)
{
    PassTimes& times = m_PassTimes[view][on ? 1 : 0];
    double cpuSum = 0.0, wallSum = 0.0;
    for (unsigned row = 0; row < k_PassRowCount; ++row)
    {
        double cpu = 0.0, wall = 0.0;
        for (const ZRV_Engine::RenderPassTimer::Pass& pass : ZRV_Engine::RenderPassTimer::GetPasses())
            for (std::string_view mark : k_PassRows[row].Marks)
                if (mark == pass.Name)
                {
                    cpu += pass.Cpu;
                    wall += pass.Wall;
                    times.Marked[row] = true;
                }
        times.Cpu[row].push_back(cpu);
        times.Wall[row].push_back(wall);
        cpuSum += cpu;
        wallSum += wall;
    }
    times.Cpu[k_PassRowCount].push_back(frameCpu - cpuSum);
    times.Wall[k_PassRowCount].push_back(frameWall - wallSum);
    times.Cpu[k_PassRowCount + 1].push_back(frameCpu);
    times.Wall[k_PassRowCount + 1].push_back(frameWall);
}

void GameBench::i_ReportPasses() const
{
    std::printf("\nthe frame pass by pass at %u x %u, the savings on and off in turns, %u frames each (median ms; the "
                "GPU waited for at every pass boundary), machine load %s\n",
                k_SavingsSizes[k_AimSize].Width, k_SavingsSizes[k_AimSize].Height, k_SavingsTimedFrames / 2,
                LoadAverage().c_str());
    for (unsigned view = 0; view < k_SavingsViewCount; ++view)
    {
        const PassTimes& on = m_PassTimes[view][1];
        const PassTimes& off = m_PassTimes[view][0];
        std::printf("  %s\n  %-28s %10s %10s %7s %10s %10s %7s\n", k_SavingsViewNames[view], "pass", "CPU on",
                    "CPU off", "on/off", "wall on", "wall off", "share");
        const double frameOff = Median(off.Cpu[k_PassRowCount + 1]);
        for (unsigned row = 0; row < k_PassRowCount + 2; ++row)
        {
            const char* name = row < k_PassRowCount ? k_PassRows[row].Name
                               : row == k_PassRowCount ? "the rest"
                                                       : "frame";
            if (row < k_PassRowCount && !on.Marked[row] && !off.Marked[row])
            {
                std::printf("  %-28s (no mark of its own: counted in the row above or the rest)\n", name);
                continue;
            }
            const double cpuOn = Median(on.Cpu[row]), cpuOff = Median(off.Cpu[row]);
            std::printf("  %-28s %10.1f %10.1f %7.3f %10.1f %10.1f %6.1f%%\n", name, cpuOn * 1e3, cpuOff * 1e3,
                        cpuOff > 0.0 ? cpuOn / cpuOff : 0.0, Median(on.Wall[row]) * 1e3, Median(off.Wall[row]) * 1e3,
                        frameOff > 0.0 ? 100.0 * cpuOff / frameOff : 0.0);
        }
    }
}

void GameBench::Report() const
{
    if (m_PassesOnly)
    {
        i_ReportPasses();
        return;
    }
    // Per round: each set-up's median frame; the ratios are taken round by round.
    std::array<std::vector<double>, su_Count> simulation, picture;
    for (unsigned setUp = 0; setUp < su_Count; ++setUp)
        for (unsigned round = 0; round < k_Rounds; ++round)
        {
            simulation[setUp].push_back(Median(m_SimulationTimes[setUp][round]));
            picture[setUp].push_back(Median(m_PictureTimes[setUp][round]));
        }
    std::printf("\nmedian frame over %u rounds of %u frames (lowest and highest round), machine load %s\n", k_Rounds,
                k_TimedFrames, LoadAverage().c_str());
    for (unsigned setUp = 0; setUp < su_Count; ++setUp)
    {
        const Spread s = Over(simulation[setUp]);
        const Spread p = Over(picture[setUp]);
        std::printf("  %-28s simulation %8.3f ms [%.3f, %.3f]   picture %8.3f ms [%.3f, %.3f]\n",
                    k_SetUpNames[setUp], s.Median * 1e3, s.Low * 1e3, s.High * 1e3, p.Median * 1e3, p.Low * 1e3,
                    p.High * 1e3);
    }
    struct Ratio
    {
        const char* Name;
        const std::vector<double>& Over;
        const std::vector<double>& Under;
        double Aim;
    };
    const Ratio ratios[] = {
        {"simulation A/B (game systems over the engine's walk)", simulation[su_Fight], simulation[su_EngineOnly], 2.0},
        {"simulation A/C (ten times the bots)", simulation[su_Fight], simulation[su_FewBots], 3.0},
        {"picture A/B", picture[su_Fight], picture[su_EngineOnly], 1.1},
        {"A's simulation / A's picture", simulation[su_Fight], picture[su_Fight], 0.0},
    };
    for (const Ratio& ratio : ratios)
    {
        std::vector<double> values;
        for (unsigned round = 0; round < k_Rounds; ++round)
            values.push_back(ratio.Under[round] > 0.0 ? ratio.Over[round] / ratio.Under[round] : 0.0);
        const Spread r = Over(values);
        std::printf("  %-55s %6.3f [%.3f, %.3f]", ratio.Name, r.Median, r.Low, r.High);
        if (ratio.Aim > 0.0)
            std::printf("   aim under %.1f: %s", ratio.Aim, r.Median < ratio.Aim ? "met" : "MISSED");
        std::printf("\n");
    }
    i_ReportSavings();
}

void GameBench::i_ReportSavings() const
{
    std::printf("\nthe picture with the renderer's savings on / off, %u frames each in turns (median frame, lowest "
                "and highest)\n",
                k_SavingsTimedFrames / 2);
    for (unsigned size = 0; size < k_SavingsSizeCount; ++size)
        for (unsigned view = 0; view < k_SavingsViewCount; ++view)
        {
            const SavingsTimes& times = m_SavingsTimes[size][view];
            const Spread wallOn = Over(times.Wall[1]), wallOff = Over(times.Wall[0]);
            const Spread cpuOn = Over(times.Cpu[1]), cpuOff = Over(times.Cpu[0]);
            const Spread passOn = Over(times.Pass[1]), passOff = Over(times.Pass[0]);
            const double wallRatio = wallOff.Median > 0.0 ? wallOn.Median / wallOff.Median : 0.0;
            const double cpuRatio = cpuOff.Median > 0.0 ? cpuOn.Median / cpuOff.Median : 0.0;
            std::printf("  %4u x %-4u %-38s wall on %8.1f ms [%.1f, %.1f] off %8.1f ms [%.1f, %.1f] ratio %.3f\n",
                        k_SavingsSizes[size].Width, k_SavingsSizes[size].Height, k_SavingsViewNames[view],
                        wallOn.Median * 1e3, wallOn.Low * 1e3, wallOn.High * 1e3, wallOff.Median * 1e3,
                        wallOff.Low * 1e3, wallOff.High * 1e3, wallRatio);
            std::printf("  %4s   %-4s %-38s CPU  on %8.1f ms [%.1f, %.1f] off %8.1f ms [%.1f, %.1f] ratio %.3f", "",
                        "", "", cpuOn.Median * 1e3, cpuOn.Low * 1e3, cpuOn.High * 1e3, cpuOff.Median * 1e3,
                        cpuOff.Low * 1e3, cpuOff.High * 1e3, cpuRatio);
            if (size == k_AimSize)
                std::printf("   aim at most %.2f: %s", k_SavingsAims[view],
                            cpuRatio <= k_SavingsAims[view] ? "met" : "MISSED");
            std::printf("\n");
            std::printf("  %4s   %-4s %-38s frame rate on %.2f [%.2f, %.2f] off %.2f [%.2f, %.2f] a second\n", "",
                        "", "", passOn.Median > 0.0 ? 1.0 / passOn.Median : 0.0,
                        passOn.High > 0.0 ? 1.0 / passOn.High : 0.0, passOn.Low > 0.0 ? 1.0 / passOn.Low : 0.0,
                        passOff.Median > 0.0 ? 1.0 / passOff.Median : 0.0,
                        passOff.High > 0.0 ? 1.0 / passOff.High : 0.0, passOff.Low > 0.0 ? 1.0 / passOff.Low : 0.0);
        }
}
}

int main(int argc, char** argv)
{
    bool passes = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string_view(argv[i]) != "--passes")
        {
            std::fprintf(stderr, "game_bench: unknown option '%s' (only --passes)\n", argv[i]);
            return 2;
        }
        passes = true;
    }
    // The host's "resources\\" and the scenes' relative paths start in the build folder.
    if (chdir(VIREO_BENCH_BUILD_FOLDER) != 0)
    {
        std::fprintf(stderr, "game_bench: cannot enter the build folder %s\n", VIREO_BENCH_BUILD_FOLDER);
        return 1;
    }
    setenv("VIREO_HEADLESS", "1", 1);

    static GameBench bench(passes);
    if (passes)
        ZRV_Engine::RenderPassTimer::SetFinish([] { glFinish(); });
    static ManualAudioClock soundClock;
    DirectoryWatcher watcher(32);
    HostCalls calls = MakeEngineCalls(watcher, Loader::GetGameModuleRebuild(), g_CoreProvider, g_GraphicsProvider);

    // Every frame lasts 1/60 s, and the run draws the same each time.
    calls.FrametimeInitialize = [] {
        Frametime::Initialize();
        Frametime::SetManualDeltaTime(k_FrameTime);
    };
    calls.RandomInitialize = [] {
        Random::Initialize();
        Random::Seed(1);
    };
    calls.FrametimeMeasure = [] {
        bench.BeforeFrame();
        Frametime::SetManualDeltaTime(bench.FrameTime());
        Frametime::Measure();
    };
    calls.WindowGetMaxResolutionSupport = [](int& width, int& height) {
        width = int(k_Width);
        height = int(k_Height);
    };
    // The host's order: the window, (the editor, off), GameUpdate, Core, then the sound.
    const auto windowUpdate = calls.WindowUpdate;
    calls.WindowUpdate = [windowUpdate] {
        windowUpdate();
        bench.SimulationBegins();
    };
    calls.AudioInitialize = [](const HostOptions&) {
        AudioSettings settings;
        settings.Clock = &soundClock;
        if (!Audio::Initialize(settings))
            std::fprintf(stderr, "game_bench: the sound engine did not start\n");
        return true;
    };
    calls.AudioUpdate = [] {
        Audio::Update();
        bench.SimulationEnds();
        soundClock.Advance(bench.FrameTime());
    };
    calls.AudioUninitialize = [] {
        Audio::Uninitialize();
        return true;
    };
    const auto render = calls.Render;
    calls.Render = [render](void* api) {
        bench.PictureBegins();
        render(api);
    };
    const auto present = calls.PresentScene;
    calls.PresentScene = [present](void* api) {
        present(api);
        bench.PictureEnds();
    };

    bench.Resize = [resize = calls.ResizeRenderTargets, api = calls.RenderingGetRenderAPI](unsigned w, unsigned h) {
        resize(api(), w, h);
    };

    HostOptions options;
    options.Headless = true;
    options.StopRequested = &bench.Stop;
    // Libraries free their last blocks after main's objects are gone: the
    // allocator, as the program's, is never destroyed.
    static New::Mallocator& allocator = *new New::Mallocator();
    Host host(calls, allocator);
    const int result = host.Run(options);
    if (result != Host::k_Success || bench.Failed)
    {
        std::fprintf(stderr, "game_bench: the run did not complete\n");
        return 1;
    }
    bench.Report();
    return 0;
}
