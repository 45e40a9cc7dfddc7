#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>

namespace Vireo
{
// 32-bit FNV-1a of a zero-terminated name.
constexpr std::uint32_t TypeNameHash(std::string_view name) noexcept
{
    std::uint32_t hash = 2166136261u;
    for (char c : name)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}
inline std::uint32_t TypeNameHash(const char* name) noexcept
{
    return TypeNameHash(std::string_view(name, std::strlen(name)));
}

// Type id: FNV-1a of the demangled run-time type name ("Vireo::CTransform",
// "int"), the one spelling every deliverable of a build computes alike. Ids
// differ between compilers and are never written to files.
std::uint32_t TypeInfoHash(const std::type_info& type);
// The id a type of that (demangled) name gets.
inline std::uint32_t TypeInfoHash(const char* name) noexcept
{
    return TypeNameHash(name);
}

#pragma GCC visibility push(hidden)
// T's type id, computed once per type and deliverable.
template <class T>
std::uint32_t TypeInfoHash()
{
    static const std::uint32_t s_Hash = TypeInfoHash(typeid(T));
    return s_Hash;
}
#pragma GCC visibility pop
} // namespace Vireo
