#pragma once
#include <cstdint>
#include <string>

namespace Vireo
{
// One piece of a sentence text: a literal run, an argument placeholder
// ("{0:label}") or the context placeholder ("{c:label}").
struct ComplexTextEntry
{
    static constexpr std::uint32_t k_NoIndex = 0xFFFFFFFFu;

    // The literal run, or the placeholder's label.
    std::string Text;
    // The argument index; k_NoIndex for literal runs and the context placeholder.
    std::uint32_t Index = k_NoIndex;
    bool IsContext = false;
};
} // namespace Vireo
