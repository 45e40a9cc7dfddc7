// One frame of Core (no Render) over world and GUI sprites, screen texts and a
// sky box, less the same frame over the same entities without those components,
// against a hand-written loop making the same renderer calls from plain arrays.
// The ratio is the feeders' own cost: maps, handle checks and the window query.
// Run from the build folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Sprites/Core_CSkyBox.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "Util/Window.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderModelTexture.h"
#include "ZRV_Engine/RenderModelUI.h"
#include "ZRV_Engine/RenderSkyBoxModel.h"
#include "ZRV_Engine/RenderTextObject.h"
#include "ZRV_Math/Rotation.h"

using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

namespace Vireo::Bench
{
// CoreFrames and PlainArrays both take their sizes from these counts, so the ratio compares equal
// numbers of objects.
constexpr int k_WorldSprites = 4000;
constexpr int k_GuiSprites = 1000;
constexpr int k_Texts = 300;

// Mean seconds per frame, each written by one benchmark and read by main once the library has
// finished. The library may call a benchmark function several times while it picks an iteration
// count, and the last call's value stays. A benchmark left out by the command-line filter leaves
// its value at 0.
double g_Feeders = 0.0;
double g_Bare = 0.0;
double g_Plain = 0.0;

ZRV_Engine::RenderAPI& Api()
{
    return *Rendering::GetRenderAPI();
}

// Times each iteration with its own clock and returns the mean in seconds, because main needs the
// numbers for its ratio and the library only reports its own. The total is divided by the
// iterations actually run, and a loop that never ran gives 0 instead of a division by zero.
template <class F>
double Run(benchmark::State& state, F&& frame)
{
    double total = 0.0;
    std::size_t count = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++count;
    }
    return count > 0 ? total / static_cast<double>(count) : 0.0;
}

// Everything one benchmark call needs, built in the constructor and taken down in the destructor,
// so each call starts from fresh engine state. The order matters in both directions: the window
// and renderer come up before Core and go down after it.
struct World
{
    GraphicsResourceProvider graphics;
    Handle<Window> window;

    World()
    {
        Window::Initialize();
        window = Window::Create("bench", 1280, 720, Window::k_Centered, Window::k_Centered, wco_Hidden);
        Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr);
        Resources::Initialize("resources\\");
        // Api() dereferences the pointer Rendering holds, so this has to come after
        // Rendering::Initialize.
        graphics.Initialize(&Api());
        Reflection::Initialize();
        Core::Initialize();
        // A fixed step of 1/60 s keeps the simulated time of a frame independent of how long the
        // frame really took.
        Frametime::SetManualDeltaTime(1.0 / 60.0);
    }
    ~World()
    {
        Core::Uninitialize();
        Resources::Uninitialize();
        // The graphics member is destroyed only after this body ends, so every provider slot is
        // emptied first and none can still point into this World.
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        Rendering::Uninitialize();
        Window::Destroy(window);
        Window::Uninitialize();
    }
};

// Builds the same entities and transforms for both values of the flag and makes only the sprite,
// text and sky box components depend on it. Subtracting the bare result from the full one
// therefore leaves the cost of those components. Returns the mean seconds of a frame.
double CoreFrames(benchmark::State& state, bool withComponents)
{
    // Declared before the handles below, so it is destroyed after them and Core is still up when
    // they let go.
    World world;
    Handle<Space> space = Core::AddSpace("Bench", UniqueId::Generate());
    for (int i = 0; i < k_WorldSprites + k_GuiSprites; ++i)
    {
        Handle<Entity> entity = space->AddEntity("sprite", UniqueId::Generate());
        entity->AddComponent<CTransform>()->SetPosition(Vector3(0.001f * static_cast<float>(i), 0, 0));
        // With 4000 world sprites, i from 0 to 3999 gives world sprites and 4000 to 4999 gives GUI
        // sprites.
        if (withComponents)
            entity->AddComponent<CSprite>(i < k_WorldSprites ? srt_World : srt_GUI, sbt_Alpha);
    }
    for (int i = 0; i < k_Texts; ++i)
    {
        Handle<Entity> entity = space->AddEntity("text", UniqueId::Generate());
        entity->AddComponent<CTransform>();
        if (withComponents)
            entity->AddComponent<CText>("Score 1234567");
    }
    Handle<Entity> sky = space->AddEntity("sky", UniqueId::Generate());
    if (withComponents)
        sky->AddComponent<CSkyBox>();
    // One frame runs before the timing starts, which keeps the first-update work of the new
    // components out of the mean.
    Frametime::Measure();
    Core::Update();
    const double seconds = Run(state, [] {
        Frametime::Measure();
        Core::Update();
    });
    space = Handle<Space>();
    return seconds;
}

void Feeders(benchmark::State& state)
{
    g_Feeders = CoreFrames(state, true);
}

void Bare(benchmark::State& state)
{
    g_Bare = CoreFrames(state, false);
}

// The calls a frame of still, unparented sprites makes, from plain arrays.
void PlainArrays(benchmark::State& state)
{
    // The renderer calls below need the same window and renderer; Core is initialized too, but no
    // frame of it runs here.
    World world;
    ZRV_Engine::ModelAPI& models = Api().ModelAPI;
    std::vector<int> world2d(k_WorldSprites), gui(k_GuiSprites), texts(k_Texts);
    std::vector<Vector3> guiPositions(k_GuiSprites), colors(k_WorldSprites + k_GuiSprites, Vector3(1, 1, 1));
    for (int& handle : world2d)
        handle = models.AddRenderable(ZRV_Engine::rt_ModelTexture);
    for (int i = 0; i < k_GuiSprites; ++i)
    {
        gui[i] = models.AddRenderable(ZRV_Engine::rt_ModelUI);
        // Continues the index where the world sprites end, as CoreFrames does, so x runs from 4.0
        // to 4.999 in both.
        guiPositions[i] = Vector3(0.001f * static_cast<float>(k_WorldSprites + i), 0, 0);
    }
    for (int& handle : texts)
        handle = models.AddRenderable(ZRV_Engine::rt_TextObject);
    const int sky = models.AddRenderable(ZRV_Engine::rt_SkyBox);
    // Built once outside the timed lambda, so a frame does not pay for making these strings.
    const std::string text = "Score 1234567", font = "Arial";
    // Each object is fetched again by its handle in every frame, so the lookup counts in the
    // baseline. World sprites get no matrix because they stand still, while GUI matrices depend on
    // the window size and are rebuilt.
    g_Plain = Run(state, [&] {
        for (int i = 0; i < k_WorldSprites; ++i)
        {
            auto* sprite = static_cast<ZRV_Engine::RenderModelTexture*>(
                models.GetRenderable(ZRV_Engine::rt_ModelTexture, world2d[i]));
            sprite->SetAlpha(1.0f);
            sprite->SetVisible(true);
            sprite->SetColor(colors[i]);
            sprite->SetBlendType(1);
            sprite->SetOnTop(false);
        }
        const float w = static_cast<float>(world.window->GetWidth()), h = static_cast<float>(world.window->GetHeight());
        for (int i = 0; i < k_GuiSprites; ++i)
        {
            auto* sprite =
                static_cast<ZRV_Engine::RenderModelUI*>(models.GetRenderable(ZRV_Engine::rt_ModelUI, gui[i]));
            const Vector3& p = guiPositions[i];
            // GUI positions are fractions of the window: x = 4.0 at a width of 1280 moves the
            // sprite to 5120. The default rotation is multiplied in as well, so its cost stays in
            // the baseline.
            sprite->SetWorldMatrix(Matrix4::Translate(p.x * w, p.y * h, 0) *
                                   ZRV_Math::ToMatrix4(ZRV_Math::Quaternion()) * Matrix4::Scale(w, h, 0));
            sprite->SetAlpha(1.0f);
            sprite->SetVisible(true);
            sprite->SetColor(colors[i]);
            sprite->SetBlendType(1);
            sprite->SetRenderLayer(0);
        }
        for (int handle : texts)
        {
            auto* object = static_cast<ZRV_Engine::RenderTextObject*>(
                models.GetRenderable(ZRV_Engine::rt_TextObject, handle));
            object->SetText(text);
            object->SetFont(font);
            object->SetColor(Vector3(1, 1, 1));
            // 12 scaled by 2/3 gives a size of 8.
            object->SetTextSize(12.0f * (2.0f / 3.0f));
        }
        auto* box = static_cast<ZRV_Engine::RenderSkyBoxModel*>(models.GetRenderable(ZRV_Engine::rt_SkyBox, sky));
        box->SetVisible(true);
        box->SetAlpha(1.0f);
        box->SetTextureName("");
    });
}
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("sprites/feeders", Vireo::Bench::Feeders)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sprites/same_entities_bare", Vireo::Bench::Bare)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sprites/plain_arrays", Vireo::Bench::PlainArrays)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A frame of 3 ms with the components and 1 ms without leaves 2 ms for the feeders, and
    // against 0.5 ms of plain calls that prints as 4.00x. The ratio needs all three benchmarks: if
    // the bare one is filtered out, the whole frame counts as the feeders' share.
    const double feeders = Vireo::Bench::g_Feeders - Vireo::Bench::g_Bare, plain = Vireo::Bench::g_Plain;
    std::printf("\n%d world and %d GUI sprites, %d texts, one sky box\n", Vireo::Bench::k_WorldSprites,
                Vireo::Bench::k_GuiSprites, Vireo::Bench::k_Texts);
    std::printf("frame %9.3f ms, without the components %9.3f ms\n", Vireo::Bench::g_Feeders * 1e3,
                Vireo::Bench::g_Bare * 1e3);
    // The ratio prints as 0 when the plain benchmark did not run, which avoids dividing by zero.
    std::printf("feeders' share %9.3f ms  plain arrays %9.3f ms  ratio %6.2fx\n", feeders * 1e3,
                plain * 1e3, plain > 0 ? feeders / plain : 0.0);
    return 0;
}
