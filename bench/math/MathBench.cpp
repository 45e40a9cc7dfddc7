/*
 * Times three ways of transforming a million points: a full translate-rotate-scale matrix, a
 * quaternion, and that quaternion turned into a matrix beforehand. Each benchmark wraps its
 * operation in a lambda and hands it to one shared loop, which reads the common input and writes a
 * separate output array.
 */
#include "ZRV_Math/ZRV_Math.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

using namespace ZRV_Math;

namespace
{
constexpr std::size_t k_PointCount = 1'000'000;

// The same million points for every run, so the variants compare on equal input.
const std::vector<Vector3>& Points()
{
    // Built on the first call, which RunTransform makes before its timed loop; the fixed seed
    // repeats the sequence.
    static const std::vector<Vector3> points = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
        std::vector<Vector3> result(k_PointCount);
        for (Vector3& p : result)
            p = Vector3(dist(rng), dist(rng), dist(rng));
        return result;
    }();
    return points;
}

// The axis has unit length: 0.36 + 0.64 = 1.
const Quaternion k_Rotation = Quaternion::Rotate(Vector3(0.0f, 0.6f, 0.8f), 0.9f);

template <typename Transform>
void RunTransform(benchmark::State& state, const Transform& transform)
{
    const std::vector<Vector3>& in = Points();
    std::vector<Vector3> out(in.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = transform(in[i]);
        // Together these two make the compiler treat the results as used, so the loop is not
        // removed.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    // Counts each point twice, once read and once written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2 * sizeof(Vector3)));
}

void BM_Matrix4TransformPoints(benchmark::State& state)
{
    const Matrix4 m = Matrix4::TRS(Vector3(1, -2, 3), k_Rotation, Vector3(2, 2, 2));
    RunTransform(state, [&m](const Vector3& p) { return m * p; });
}

void BM_QuaternionRotatePoints(benchmark::State& state)
{
    const Quaternion q = k_Rotation;
    RunTransform(state, [&q](const Vector3& p) { return q * p; });
}

// What a caller pays when it turns the rotation into a matrix once and applies that instead.
void BM_QuaternionAsMatrixRotatePoints(benchmark::State& state)
{
    const Matrix4 m = ToMatrix4(k_Rotation);
    RunTransform(state, [&m](const Vector3& p) { return m * p; });
}
}

BENCHMARK(BM_Matrix4TransformPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuaternionRotatePoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuaternionAsMatrixRotatePoints)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
