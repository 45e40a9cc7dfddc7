/*
 * Generates ids on four threads at once and checks that no two are equal.
 */
#include "Util/UniqueId.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>
#include <vector>

using Vireo::UniqueId;

TEST(UniqueIdThreads, IdsGeneratedOnManyThreadsAreAllDistinct)
{
    constexpr int k_Threads = 4;
    constexpr int k_PerThread = 20000;
    std::vector<std::vector<UniqueId>> made(k_Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < k_Threads; ++t)
        threads.emplace_back([&made, t] {
            // Each thread fills its own inner vector and the outer one already has its full size,
            // so no lock is needed.
            made[t].reserve(k_PerThread);
            for (int i = 0; i < k_PerThread; ++i)
                made[t].push_back(UniqueId::Generate());
        });
    // After the joins the vectors are complete and may be read here.
    for (std::thread& thread : threads)
        thread.join();

    std::unordered_set<UniqueId> all;
    for (const auto& ids : made)
        for (const UniqueId& id : ids)
            ASSERT_TRUE(all.insert(id).second);
    EXPECT_EQ(all.size(), std::size_t(k_Threads * k_PerThread));
}
