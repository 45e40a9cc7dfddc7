#pragma once
#include "Core/Core_IAllocator.h"

#include <cstdlib>

namespace New
{
// The C runtime's malloc and free; thread-safe like them.
class Mallocator final : public IAllocator
{
public:
    constexpr Mallocator() = default;
    void* Allocate(unsigned size) override { return std::malloc(size == 0 ? 1 : size); }
    void Free(void* block) override { std::free(block); }
};

namespace Detail
{
// Never destroyed, so blocks freed by late static destructors still find it.
union DefaultAllocatorHolder
{
    Mallocator Instance;
    constexpr DefaultAllocatorHolder() : Instance() {}
    ~DefaultAllocatorHolder() {}
};
inline constinit DefaultAllocatorHolder g_DefaultAllocator;
} // namespace Detail

// The malloc allocator every deliverable uses until one is handed over.
inline IAllocator& DefaultAllocator() { return Detail::g_DefaultAllocator.Instance; }
} // namespace New
