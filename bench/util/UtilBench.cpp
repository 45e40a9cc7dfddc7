/*
 * Measures the small utilities that loading and saving lean on: hashing an id, finding an id in a
 * hash map, and writing and reading a scene as JSON. The two JSON benchmarks share one generated
 * tree and report bytes per second from the length of its text. Setup such as making ids or
 * building the tree stays outside the timed loops.
 */
#include "Util/JSONSerializer.h"
#include "Util/SuperFastHash.h"
#include "Util/UniqueId.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

using namespace Vireo;

namespace
{
// A scene-like tree: entities with ids, names and a few components of floats.
Object MakeScene(int entities)
{
    Object scene(ot_Composition);
    Object& list = scene.AddChild("Entities", Object(ot_Array)).GetValue();
    for (int i = 0; i < entities; ++i)
    {
        Object& entity = list.AddElement(Object(ot_Composition));
        entity.AddChild("EntityId", Object(CStrRef(UniqueId::Generate().AsString())));
        entity.AddChild("EntityName", Object(CStrRef("Entity " + std::to_string(i))));
        Object& components = entity.AddChild("Components", Object(ot_Array)).GetValue();
        for (const char* type : {"CTransform", "CModel", "CRigidBody"})
        {
            Object& component = components.AddElement(Object(ot_Composition));
            component.AddChild("ComponentType", Object(CStrRef(type)));
            // All three axes get the same value, so entity 3 has 0.75 for x, y and z.
            for (const char* axis : {"x", "y", "z"})
                component.AddChild(axis, Object()).GetValue().SetFloat(float(i) * 0.25f);
        }
    }
    return scene;
}
}

static void BM_SuperFastHashOfAnId(benchmark::State& state)
{
    UniqueId id = UniqueId::Generate();
    for (auto _ : state)
        benchmark::DoNotOptimize(SuperFastHash(reinterpret_cast<const char*>(id.GetBytes()), 16));
}
BENCHMARK(BM_SuperFastHashOfAnId);

static void BM_IdMapLookup(benchmark::State& state)
{
    std::unordered_map<UniqueId, int, UniqueIdHasher> map;
    std::vector<UniqueId> ids;
    for (int i = 0; i < 10000; ++i)
    {
        ids.push_back(UniqueId::Generate());
        map.emplace(ids.back(), i);
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(ids[next]));
        // Walks the ids in insertion order and wraps from 9999 to 0, so every lookup is a hit.
        next = (next + 1) % ids.size();
    }
}
BENCHMARK(BM_IdMapLookup);

static void BM_WriteScene(benchmark::State& state)
{
    Object scene = MakeScene(int(state.range(0)));
    std::string text;
    for (auto _ : state)
        JSONSerializer::SerializeObjectToString(scene, text, false);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
// The argument is the entity count: 1000 entities hold 3000 components and 9000 floats.
BENCHMARK(BM_WriteScene)->Arg(1000);

static void BM_ReadScene(benchmark::State& state)
{
    std::string text;
    JSONSerializer::SerializeObjectToString(MakeScene(int(state.range(0))), text, false);
    for (auto _ : state)
    {
        // A new tree for each pass, so nothing is left from the last one; destroying it falls
        // inside the timed loop too.
        Object scene;
        JSONSerializer::DeserializeObjectFromString(scene, text);
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadScene)->Arg(1000);

BENCHMARK_MAIN();
