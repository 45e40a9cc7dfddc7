#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The allocator object the host hands to every deliverable, and the explicit
// routing of engine objects through it. The global operator new is never
// replaced: on Linux a replacement in a shared library is process-wide.
namespace New
{
// Must outlive every library that allocated from it: libraries release their
// last blocks at exit, after the program's own static objects are destroyed, so
// a host keeps its allocator in storage that is never destroyed.
class IAllocator
{
public:
    virtual ~IAllocator() = default;
    // A block of at least size bytes, or null when none can be had.
    virtual void* Allocate(unsigned size) = 0;
    // Returns a block obtained from this same object.
    virtual void Free(void* block) = 0;
};

// Thrown whenever an engine allocation fails.
class BadAlloc : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// The allocator handed to the Reflection library (malloc until one is set).
// Handle control blocks and type records come from it.
IAllocator& EngineAllocator();

namespace Detail
{
// Every routed block starts with the allocator that made it, so a block can be
// freed from any deliverable even when two deliverables were given different
// allocators, or an allocator was handed over after the first allocations.
struct alignas(16) BlockHeader
{
    IAllocator* Owner;
};
static_assert(sizeof(BlockHeader) == 16);
} // namespace Detail

// A block of size bytes from the allocator, aligned to 16; throws BadAlloc.
inline void* Allocate(IAllocator& allocator, std::size_t size)
{
    constexpr std::size_t header = sizeof(Detail::BlockHeader);
    if (size > 0xFFFFFFFFu - header)
        throw BadAlloc();
    void* raw = allocator.Allocate(static_cast<unsigned>(size + header));
    if (raw == nullptr)
        throw BadAlloc();
    auto* block = static_cast<Detail::BlockHeader*>(raw);
    block->Owner = &allocator;
    return block + 1;
}

// Returns a block from Allocate to the allocator that made it; null does nothing.
inline void Free(void* memory) noexcept
{
    if (memory == nullptr)
        return;
    auto* block = static_cast<Detail::BlockHeader*>(memory) - 1;
    block->Owner->Free(block);
}

// Allocates size zero-filled bytes and runs construct(memory) on them, for
// objects built through a registered constructor, whose type is known only at
// run time. The memory is freed if construct throws, or if it returns false
// (a refused construction), and the result is then null.
template <class ConstructFunction>
void* ConstructBlock(IAllocator& allocator, std::size_t size, ConstructFunction&& construct)
{
    void* memory = Allocate(allocator, size);
    std::memset(memory, 0, size);
    bool built = true;
    try
    {
        if constexpr (std::is_same_v<std::invoke_result_t<ConstructFunction&, void*>, bool>)
            built = construct(memory);
        else
            construct(memory);
    }
    catch (...)
    {
        Free(memory);
        throw;
    }
    if (!built)
    {
        Free(memory);
        return nullptr;
    }
    return memory;
}

// Allocates, zero-fills and constructs a T; the memory is freed if T's constructor throws.
template <class T, class... Args>
T* Construct(IAllocator& allocator, Args&&... args)
{
    static_assert(alignof(T) <= alignof(Detail::BlockHeader), "over-aligned engine object");
    T* object = nullptr;
    ConstructBlock(allocator, sizeof(T), [&](void* memory) { object = ::new (memory) T(std::forward<Args>(args)...); });
    return object;
}

// Destroys an object made by Construct (through its virtual destructor when it has one).
template <class T>
void Destroy(T* object) noexcept
{
    if (object == nullptr)
        return;
    void* memory;
    if constexpr (std::is_polymorphic_v<T>)
        memory = dynamic_cast<void*>(object);
    else
        memory = object;
    object->~T();
    Free(memory);
}

// Standard-container allocator over the routed blocks. Stateless: a block knows
// its allocator, so any instance frees any block.
template <class T, IAllocator& (*Source)() = &EngineAllocator>
class StlAllocator
{
public:
    using value_type = T;
    template <class U>
    struct rebind
    {
        using other = StlAllocator<U, Source>;
    };

    StlAllocator() noexcept = default;
    template <class U>
    StlAllocator(const StlAllocator<U, Source>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > (0xFFFFFFFFu - 16) / sizeof(T))
            throw BadAlloc();
        return static_cast<T*>(Allocate(Source(), count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t) noexcept { Free(memory); }

    template <class U>
    bool operator==(const StlAllocator<U, Source>&) const noexcept
    {
        return true;
    }
};
} // namespace New
