// Model file reading and per-frame skinning, the asset work the renderer does on its one thread.

#include "Shapes.h"
#include "BuiltInAssets.h"
#include "ZrvFormat.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/Model3DMesh.h"
#include "ZRV_Engine/Skeleton.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace Gen = Vireo::AssetGenerator;

namespace
{
// Builds the model file in memory, so reading it measures parsing without the disk. Throws if the
// generator fails, since a benchmark of empty bytes would mean nothing.
std::string SphereBytes(uint32_t rings, uint32_t segments)
{
    std::string bytes, error;
    if (!Gen::WriteStaticModel(Gen::MakeSphere(1.0f, rings, segments, Gen::DefaultMaterial("Bench")), bytes, error))
        throw std::logic_error(error);
    return bytes;
}

// A chain of `bones` bones, each turning a little over 30 keys.
void MakeRig(int bones, std::string& skeletonBytes, std::string& clipBytes)
{
    std::vector<Gen::Bone> skeleton(bones);
    std::vector<Gen::Track> tracks(bones);
    for (int i = 0; i < bones; ++i)
    {
        // Bone 0 gets -1, no parent, and every other bone hangs on the one before it.
        skeleton[i].parent = i - 1;
        skeleton[i].name = "Bone" + std::to_string(i);
        skeleton[i].offsetTranslation = {0, -float(i), 0};
        for (int k = 0; k < 30; ++k)
        {
            const float angle = 0.05f * k + 0.01f * i;
            // A key holds time, translation and a quaternion with w first, here a turn about z.
            // Key 10 of bone 5 turns by 0.55 radians.
            tracks[i].push_back({float(k), {0, 1, 0}, {std::cos(angle / 2), 0, 0, std::sin(angle / 2)}});
        }
    }
    std::string error;
    if (!Gen::WriteSkeleton(skeleton, skeletonBytes, error) || !Gen::WriteAnimation(tracks, clipBytes, error))
        throw std::logic_error(error);
}

void BM_ReadStaticModel(benchmark::State& state)
{
    // Twice as many segments as rings: argument 16 gives a 16 x 32 sphere.
    const uint32_t rings = uint32_t(state.range(0));
    const std::string bytes = SphereBytes(rings, 2 * rings);
    for (auto _ : state)
    {
        // Made anew in the loop, so a pass starts from an empty mesh, and creating and freeing it
        // is counted.
        ZRV_CORE::Model3DMesh mesh;
        benchmark::DoNotOptimize(mesh.LoadModelFromMemory(bytes.data(), bytes.size(), "bench.zrv"));
    }
    // Lets the library report bytes per second, which makes the two sphere sizes comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadStaticModel)->Arg(16)->Arg(128);

void BM_SkinningMatrices(benchmark::State& state)
{
    std::string skeletonBytes, clipBytes;
    MakeRig(int(state.range(0)), skeletonBytes, clipBytes);
    ZRV_CORE::Skeleton skeleton;
    ZRV_CORE::AnimationClip clip;
    if (!skeleton.LoadSkeletonFromMemory(skeletonBytes.data(), skeletonBytes.size(), "bench") ||
        !clip.LoadBoneAnimationFromMemory(clipBytes.data(), clipBytes.size(), "bench"))
        throw std::logic_error("rig");
    // Kept outside the loop so that its storage can be reused between frames.
    std::vector<ZRV_Math::Matrix4> matrices;
    float time = 0.0f;
    for (auto _ : state)
    {
        skeleton.ComputeSkinningMatrices(clip, time, matrices);
        benchmark::DoNotOptimize(matrices.data());
        // The odd step makes most samples fall between two keys, where interpolation is needed.
        // After passing 28 the time returns to 0, so it reaches 28.37 at most and stays before the
        // last key at 29.
        time = time > 28.0f ? 0.0f : time + 0.37f;
    }
}
// 80 bones: the most the skinned vertex shader takes.
BENCHMARK(BM_SkinningMatrices)->Arg(2)->Arg(80);
}

// main() is in RendererLightingBench.cpp: one program for the renderer.
