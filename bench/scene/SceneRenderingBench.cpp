// One frame of the render-update systems (Core::Update, no Render) over 5000
// built-in cubes with two material entries each and 200 point lights, against
// a hand-written loop making the same renderer calls from plain arrays. The
// ratio is the feeders' own cost: maps, handle checks and type tests. Run from
// the build folder (the renderer reads its shaders and built-in models there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/SceneRendering/Core_SRendering.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Engine/RenderPointLight.h"

using ZRV_Math::Vector3;

namespace Vireo::Bench
{
// Both benchmarks size their scenes from these two constants, which keeps the compared workloads
// equal.
constexpr int k_Models = 5000;
constexpr int k_Lights = 200;

// Carry each benchmark's mean frame time in seconds to main. The library may call a benchmark
// repeatedly, and the last call's value stays. A benchmark left out by a filter leaves its value
// at 0.
double g_Feeders = 0.0;
double g_Plain = 0.0;

ZRV_Engine::RenderAPI& Api()
{
    // Dereferences the pointer unchecked, so it may be called only after Rendering::Initialize,
    // which the World constructor runs first.
    return *Rendering::GetRenderAPI();
}

// Per-iteration seconds of the timed part of a benchmark loop.
template <class F>
double Run(benchmark::State& state, F&& frame)
{
    // Sums the clock around frame() alone, so the library's loop overhead is left out. Frames of
    // 2, 3 and 4 ms return 0.003, and no iterations return 0.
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

// Holds the engine for one benchmark call: the constructor starts it and the destructor stops it.
// Both benchmarks build one, so they run on the same setup, and each call starts afresh. Only one
// should exist at a time, because the state it starts and stops is global.
struct World
{
    GraphicsResourceProvider graphics;
    CoreResourceProvider core;
    Handle<Model> cube;
    Handle<Material> phong;
    std::string key;

    World()
    {
        Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr);
        Resources::Initialize("resources\\");
        // Needs the renderer already initialized, as it takes the address of the render API.
        graphics.Initialize(&Api());
        core.Initialize();
        Reflection::Initialize();
        Core::Initialize();
        // Fixes the step at 1/60 s, so a slow frame does not change the work of the next one.
        Frametime::SetManualDeltaTime(1.0 / 60.0);
        cube = Resources::Get<Model>("default_cube");
        // Uses the cube's first material key, so the first entry added to each model names a real
        // slot. An invalid cube or an empty key list falls back to "default".
        key = cube.IsValid() && !cube->GetMaterialKeys().empty() ? cube->GetMaterialKeys().front() : "default";
        // The material is built directly instead of being loaded, so its handle is given the
        // destroy function that matches New::Construct.
        phong = Handle<Material>(New::Construct<PhongMaterial>(New::EngineAllocator(), Vector3(0.8f, 0.2f, 0.1f)),
                                 [](Material* m) { New::Destroy(m); });
    }
    ~World()
    {
        Core::Uninitialize();
        Resources::Uninitialize();
        // The providers are members of this World and die with it. Clearing every kind keeps the
        // global table from pointing at them when the next World starts.
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        Rendering::Uninitialize();
    }
};

// Measures the component path: the scene is built once, then each timed frame is a
// Frametime::Measure and a Core::Update over unchanged entities.
void Feeders(benchmark::State& state)
{
    World world;
    Handle<Space> space = Core::AddSpace("Bench", UniqueId::Generate());
    for (int i = 0; i < k_Models; ++i)
    {
        Handle<Entity> entity = space->AddEntity("model", UniqueId::Generate());
        // Lays the cubes out in rows of 100: cube 250 lands at x 50, z 2, and the last one, 4999,
        // at x 99, z 49.
        entity->AddComponent<CTransform>()->SetPosition(Vector3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
        Handle<CModel> model = entity->AddComponent<CModel>(world.cube);
        // Both entries share one material and differ only in key, giving the two entries per model
        // without a second material.
        model->AddMaterial(world.phong, world.key);
        model->AddMaterial(world.phong, "trim");
    }
    for (int i = 0; i < k_Lights; ++i)
    {
        Handle<Entity> entity = space->AddEntity("light", UniqueId::Generate());
        entity->AddComponent<CTransform>()->SetPosition(Vector3(static_cast<float>(i), 2, 0));
        entity->AddComponent<CPointLight>(2.0f);
    }
    // One untimed frame runs first, so work done only when the entities are new stays out of the
    // average.
    Frametime::Measure();
    Core::Update();
    g_Feeders = Run(state, [] {
        Frametime::Measure();
        Core::Update();
    });
    // Lets go of the space while the engine is still running, ahead of the World destructor's
    // Core::Uninitialize.
    space = Handle<Space>();
}

// The same calls from plain arrays: handles, switches and light values side by side.
void PlainArrays(benchmark::State& state)
{
    // World is needed here for the renderer, the cube's file and the material; no entities are
    // created, so Core::Update is not called.
    World world;
    ZRV_Engine::ModelAPI& models = Api().ModelAPI;
    const std::string file = world.cube.IsValid() ? world.cube->GetResourceFile() : std::string();
    const auto& phong = static_cast<const PhongMaterial&>(*world.phong);
    std::vector<int> modelHandles(k_Models), lightHandles(k_Lights);
    std::vector<Vector3> lightPositions(k_Lights), lightScales(k_Lights, Vector3(1, 1, 1));
    std::vector<float> radii(k_Lights, 2.0f);
    // Renderables are created before timing starts, and the loop only looks them up by handle and
    // writes to them.
    for (int& handle : modelHandles)
        handle = models.AddRenderable(ZRV_Engine::rt_Model3D);
    for (int i = 0; i < k_Lights; ++i)
    {
        lightHandles[i] = models.AddRenderable(ZRV_Engine::rt_PointLight);
        lightPositions[i] = Vector3(static_cast<float>(i), 2, 0);
    }
    // The order matters, as the loop picks these by index: 0 diffuse, 1 normal, 2 roughness, 3
    // metallic, 4 emissive. The strings are built once, so a frame pays only for assigning them.
    const std::string defaults[5] = {SRendering::k_DefaultDiffuseMap, SRendering::k_DefaultNormalMap,
                                     SRendering::k_DefaultRoughnessMap, SRendering::k_DefaultMetallicMap,
                                     SRendering::k_DefaultEmissiveMap};
    g_Plain = Run(state, [&] {
        for (int handle : modelHandles)
        {
            auto* model = static_cast<ZRV_Engine::RenderModel3D*>(models.GetRenderable(ZRV_Engine::rt_Model3D, handle));
            model->SetVisible(true);
            model->SetDeformable(false);
            model->SetMaterializable(false);
            model->SetMaterializerID(-1);
            model->SetModelName(file.c_str());
            for (ZRV_Engine::Material3D* record : model->GetMaterialData())
            {
                record->Diffuse = phong.GetDiffuse();
                record->Emissive = phong.GetEmissive();
                record->Opacity = phong.GetOpacity();
                record->EmissiveIntensity = phong.GetEmissiveIntensity();
                record->Roughness = phong.GetRoughness();
                record->Metallic = phong.GetMetallic();
                record->DiffuseMap = defaults[0];
                record->NormalMap = defaults[1];
                record->RoughnessMap = defaults[2];
                record->MetallicMap = defaults[3];
                record->EmissiveMap = defaults[4];
            }
        }
        for (int i = 0; i < k_Lights; ++i)
        {
            auto* light = static_cast<ZRV_Engine::RenderPointLight*>(
                models.GetRenderable(ZRV_Engine::rt_PointLight, lightHandles[i]));
            light->SetColor(Vector3(1, 1, 1));
            light->SetStrength(1.0f);
            const Vector3& s = lightScales[i];
            light->SetPosition(lightPositions[i]);
            // Scales the radius by the largest axis: 2.0 with scale (1, 1, 1) stays 2, and (1, 3,
            // 2) would give 6.
            light->SetRadiusRange(radii[i] * std::max(s.x, std::max(s.y, s.z)));
        }
    });
}
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("frame/feeders", Vireo::Bench::Feeders)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("frame/plain_arrays", Vireo::Bench::PlainArrays)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Read only after the benchmarks have run, since Feeders and PlainArrays fill these in.
    const double feeders = Vireo::Bench::g_Feeders, plain = Vireo::Bench::g_Plain;
    std::printf("\n%d models with two material entries, %d point lights; aim under 1.5x\n", Vireo::Bench::k_Models,
                Vireo::Bench::k_Lights);
    // Seconds are multiplied by 1e3 for display. Feeders at 6 ms against 4 ms for plain arrays
    // would print 1.50x, and a plain time of 0 prints 0.00x.
    std::printf("render-update frame  feeders %9.3f ms  plain arrays %9.3f ms  ratio %6.2fx\n", feeders * 1e3,
                plain * 1e3, plain > 0 ? feeders / plain : 0.0);
    return 0;
}
