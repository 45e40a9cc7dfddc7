#pragma once
#include <cstddef>
#include <new>
#include <type_traits>

namespace Vireo
{
// How a by-value variant copies and destroys a value of one type.
struct ValueOps
{
    std::size_t Size;
    std::size_t Align;
    void (*Copy)(void* target, const void* source); // null when the type cannot be copied
    void (*Destroy)(void* value);
    // Copied byte for byte and destroyed by doing nothing (ints, floats, vectors).
    bool Trivial = false;
};

#pragma GCC visibility push(hidden)
template <class T>
const ValueOps* ValueOpsOf()
{
    if constexpr (std::is_void_v<T> || std::is_abstract_v<T> || !std::is_destructible_v<T>)
    {
        return nullptr;
    }
    else
    {
        static constexpr ValueOps s_Ops{
        sizeof(T), alignof(T),
        std::is_copy_constructible_v<T>
            ? +[](void* target, const void* source) {
                if constexpr (std::is_copy_constructible_v<T>)
                  ::new (target) T(*static_cast<const T*>(source));
              }
            : nullptr,
        +[](void* value) { static_cast<T*>(value)->~T(); },
        std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>};
        return &s_Ops;
    }
}
#pragma GCC visibility pop
} // namespace Vireo
