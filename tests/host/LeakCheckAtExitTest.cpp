// The address-sanitizer build's leak check at exit survives a thread-local
// block that clang 14's checker sizes from a header this glibc no longer
// writes: a block 16 bytes past a page boundary made its scan fault and the
// suite fail after every test had passed. The check itself runs when this
// process exits, so a crash there fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIREO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VIREO_ADDRESS_SANITIZER 1
#endif

namespace
{
#ifdef VIREO_ADDRESS_SANITIZER
// Kept reachable, so the check reports no leak of its own.
void* g_Steering[1 << 16];
#endif

TEST(LeakCheckAtExit, AThreadLocalBlockPastAPageBoundaryOnTheMainThread)
{
#ifndef VIREO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the leak check runs in the address-sanitizer build only";
#else
    void* module = dlopen(VIREO_THREAD_LOCAL_MODULE_PATH, RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto touch = reinterpret_cast<char* (*)()>(dlsym(module, "TouchThreadLocalBlock"));
    ASSERT_NE(touch, nullptr);
    // The 40-byte block comes from the sanitizer's 64-byte size class, whose
    // chunks follow one another: stop one chunk before a page boundary.
    constexpr std::uintptr_t k_ChunkSize = 64;
    constexpr std::uintptr_t k_HeaderSize = 16;
    size_t count = 0;
    while (count < std::size(g_Steering))
    {
        g_Steering[count] = std::malloc(40);
        const auto address = reinterpret_cast<std::uintptr_t>(g_Steering[count++]);
        if ((address + k_ChunkSize) % 4096 == k_HeaderSize)
            break;
    }
    const auto block = reinterpret_cast<std::uintptr_t>(touch());
    EXPECT_EQ(block % 4096, k_HeaderSize) << "the block did not land where the checker misreads it";
#endif
}
}
