/*
 * Hands the raw input to the in-memory loader of a fresh Skeleton.
 */
#include "ZRV_Engine/Skeleton.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZRV_CORE::Skeleton skeleton;
    skeleton.LoadSkeletonFromMemory(data, size, "fuzz.zrv");
    return 0;
}
