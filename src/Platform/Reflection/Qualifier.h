#pragma once
#include <cstdint>

namespace Vireo
{
// How a variant holds its data: Indirection 0 = the value itself, 3 = a pointer
// to the object (followed once more), 1 = the reference a whole-type serializer
// makes; Constness 1 = the value is const.
struct Qualifier
{
    std::uint32_t Indirection = 0;
    std::uint32_t Constness = 0;

    bool operator==(const Qualifier&) const = default;
};
} // namespace Vireo
