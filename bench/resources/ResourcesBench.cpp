// (a) Loading a scene of 2000 entities instanced from 20 archetype files (each a
// transform, two components and two children), the archetypes in the scene's
// resource list, against a bare RapidJSON parse of the same 21 files; (b)
// Resources::Get by name with 100, 1000 and 10000 resources of one kind.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/MedianReporter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo::Bench
{
// WriteFiles divides these as integers to get 2000 / 20 = 100 copies per archetype. Keep the
// division exact: with 30 archetypes it would give 66 copies each and a scene of 1980 entities,
// while main would still print 2000.
constexpr int k_Archetypes = 20;
constexpr int k_Entities = 2000;

class CBenchSpeed : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchSpeed>(); }
    float Speed = 2.0f;
};

class CBenchLabel : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchLabel>(); }
    std::string Label = "crate";
};

// Records for the lookup case: no file is read.
class Record : public Resource
{
public:
    Record() : Resource(ResourceType::Texture) {}
    bool Save(const char*) const override { return false; }
};

// Creates records in memory, so the lookup case measures the resource table and not disk access.
// The type and name arguments are ignored, and each load returns a fresh Record.
class RecordProvider : public IResourceProvider
{
    static void Destroy(Record* record) { New::Destroy(record); }
    Handle<Resource> LoadResource(ResourceType, const std::string&) override
    {
        // The handle carries its own destroy function, which pairs New::Construct with
        // New::Destroy. Keep the two matched if the allocation changes.
        return Handle<Record>(New::Construct<Record>(Core::GetAllocator()), &Destroy);
    }
    bool UnloadResource(const Handle<Resource>& resource) override
    {
        // The parameter is a const reference, so the destroy call goes through a local copy of the
        // handle.
        Handle<Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Handle<Resource>&) override { return true; }
};
}

// The property name has to match the "Speed" key that ArchetypeText writes, and the type name its
// "__serialized" value.
VIREO_REGISTER_TYPE(Vireo::Bench::CBenchSpeed, "CBenchSpeed")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddProperty("Speed", &Vireo::Bench::CBenchSpeed::Speed);
}

VIREO_REGISTER_TYPE(Vireo::Bench::CBenchLabel, "CBenchLabel")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddProperty("Label", &Vireo::Bench::CBenchLabel::Label);
}

namespace Vireo::Bench
{
namespace
{
// This folder is deleted with everything in it before the files are written and again at the end
// of main, so nothing worth keeping may live here.
const std::filesystem::path k_Folder = std::filesystem::temp_directory_path() / "vireo_resources_bench";
// Paths are relative to k_Folder and open only while it is the current directory. WriteFiles adds
// the 20 archetypes and then the scene, and BareParse reads them all.
std::vector<std::string> g_Files;
std::string g_ScenePath;
CoreResourceProvider g_Core;
RecordProvider g_Records;

// Builds the JSON by joining raw strings around the index, which becomes both the name suffix and
// the only tag: index 7 gives "Thing7" with tag 7. The same child text is inserted twice.
std::string ArchetypeText(int index)
{
    const std::string child = R"({ "Name": "Child", "Tags": { "Tags": [] }, "Components": [ "CTransform",
        { "__serialized": "CBenchSpeed", "__object": { "Speed": 1.5 } } ], "Children": [] })";
    return R"({ "Name": "Thing)" + std::to_string(index) + R"(", "Tags": { "Tags": [)" + std::to_string(index) +
           R"(] }, "Components": [
        { "__serialized": "CTransform", "__object": { "Position": { "x": 1, "y": 2, "z": 3 } } },
        { "__serialized": "CBenchSpeed", "__object": { "Speed": 4 } },
        { "__serialized": "CBenchLabel", "__object": { "Label": "thing" } } ],
      "Children": [ )" + child + ", " + child + " ] }";
}

// Writes the archetype files and a scene instancing each of them 100 times.
void WriteFiles()
{
    // Clears whatever an interrupted earlier run left behind.
    std::filesystem::remove_all(k_Folder);
    std::filesystem::create_directories(k_Folder / "resources" / "archetypes");
    // Must come before any file is written, since the paths below, the resource root and the scene
    // path are all relative.
    std::filesystem::current_path(k_Folder);
    for (int index = 0; index < k_Archetypes; ++index)
    {
        const std::string file = "resources/archetypes/Thing" + std::to_string(index) + ".archetype";
        std::ofstream(file) << ArchetypeText(index);
        g_Files.push_back(file);
    }
    Resources::Initialize("resources\\");
    g_Core.Initialize();
    Core::Initialize();
    const Handle<Space> space = Core::AddSpace("Bench", UniqueId::Generate());
    for (int index = 0; index < k_Archetypes; ++index)
    {
        const std::string name = "Thing" + std::to_string(index);
        const Handle<Archetype> archetype =
            Resources::Load<Archetype>(name + ".archetype", name, false, UniqueId::Generate());
        // The inner loop places all copies of one archetype before the next is loaded, so each
        // archetype is loaded once here.
        for (int copy = 0; copy < k_Entities / k_Archetypes; ++copy)
            space->AddEntity(*archetype, name, UniqueId::Generate());
    }
    g_ScenePath = "bench.scene";
    Core::SaveScene(g_ScenePath.c_str());
    g_Files.push_back(g_ScenePath);
    // Shuts the engine down after the save, because SceneLoad and Lookup each do their own
    // initialization.
    Core::Uninitialize();
    Resources::Uninitialize();
}

// Times only Core::LoadScene. Start-up and shutdown sit inside the function because the benchmark
// library may call it several times while it settles on an iteration count.
void SceneLoad(benchmark::State& state)
{
    // A zero time step keeps simulated time still during the Core::Update that follows each load.
    Frametime::SetManualDeltaTime(0.0);
    Resources::Initialize("resources\\");
    g_Core.Initialize();
    Core::Initialize();
    for (auto _ : state)
    {
        Core::LoadScene(g_ScenePath.c_str());
        state.PauseTiming();
        // The archetypes are read again by the next load; the old world goes at frame end.
        Resources::Flush(ResourceType::Archetype);
        Frametime::Measure();
        Core::Update();
        state.ResumeTiming();
    }
    Core::Uninitialize();
    Resources::Uninitialize();
}

// Gives the baseline for the load ratio. Opening and reading each file is timed along with the
// parse, so both sides of the ratio include disk access.
void BareParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const std::string& path : g_Files)
        {
            std::ifstream file(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            rapidjson::Document document;
            document.Parse(text.c_str(), text.size());
            // Using the result keeps the compiler from dropping the parse as dead work.
            benchmark::DoNotOptimize(document.IsObject());
        }
    }
}

void Lookup(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Resources::Initialize("resources\\");
    Resources::SetProvider(ResourceType::Texture, &g_Records);
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index)
    {
        // Multiplying by 7919 shuffles the insertion order. It shares no factor with 100, 1000 or
        // 10000, so every name is still produced exactly once: for 100 the numbers run 0, 19, 38
        // and so on. A count that is a multiple of 7919 would produce duplicates.
        names.push_back("textures_default_" + std::to_string(index * 7919 % count) + ".dds");
        Resources::Load(ResourceType::Texture, names.back(), names.back(), false, UniqueId::Generate());
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Resources::Get(ResourceType::Texture, names[next]).Get());
        // Steps through the names out of order yet reaches all of them, as 4099 shares no factor
        // with the counts used. With 10000 names the indices go 0, 4099, 8198, 2297.
        next = (next + 4099) % names.size();
    }
    Resources::Uninitialize();
    // The provider is detached only after Uninitialize, so it stays registered while the resources
    // are being torn down.
    Resources::SetProvider(ResourceType::Texture, nullptr);
}

}
}

// The files must exist before the benchmarks run, and the reporter must outlive the run because
// the summary reads its timings by benchmark name.
int main(int argc, char** argv)
{
    using namespace Vireo::Bench;
    const std::filesystem::path start = std::filesystem::current_path();
    WriteFiles();
    benchmark::RegisterBenchmark("load/scene_from_archetypes", SceneLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/bare_parse", BareParse)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("get/by_name", Lookup)->Arg(100)->Arg(1000)->Arg(10000);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Leaves the folder before deleting it, since Windows refuses to remove a process's current
    // directory.
    std::filesystem::current_path(start);
    std::filesystem::remove_all(k_Folder);

    // These strings must equal the registered names. A parse time of zero prints a ratio of 0
    // instead of dividing by it.
    const double load = reporter.Seconds("load/scene_from_archetypes"), parse = reporter.Seconds("load/bare_parse");
    std::printf("\nscene of %d entities from %d archetypes  load %8.3f ms  bare parse %8.3f ms  ratio %5.2fx (aim < 3x)\n",
                k_Entities, k_Archetypes, load * 1e3, parse * 1e3, parse > 0 ? load / parse : 0.0);
    // The library appends the argument to the name, so Arg(100) is found as "get/by_name/100".
    for (const char* count : {"100", "1000", "10000"})
        std::printf("Resources::Get among %5s  %8.1f ns per lookup\n", count,
                    reporter.Seconds(std::string("get/by_name/") + count) * 1e9);
    const double small = reporter.Seconds("get/by_name/100"), large = reporter.Seconds("get/by_name/10000");
    std::printf("lookup ratio 10000/100  %5.2fx (aim < 2x)\n", small > 0 ? large / small : 0.0);
    return 0;
}
