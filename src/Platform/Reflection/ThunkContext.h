#pragma once
#include <cstring>
#include <new>
#include <type_traits>

namespace Vireo
{
// The accessors a registered item was made with (member pointers, function
// pointers, captureless lambdas), kept inside the field for its thunks.
struct ThunkContext
{
    alignas(16) unsigned char Bytes[48] = {};

    template <class C>
    static ThunkContext Of(const C& content)
    {
        static_assert(std::is_trivially_copyable_v<C> && sizeof(C) <= sizeof(Bytes) && alignof(C) <= 16,
                      "accessors must be plain pointers or captureless lambdas");
        ThunkContext context;
        ::new (context.Bytes) C(content);
        return context;
    }
    template <class C>
    const C& As() const
    {
        return *std::launder(reinterpret_cast<const C*>(Bytes));
    }
};
} // namespace Vireo
