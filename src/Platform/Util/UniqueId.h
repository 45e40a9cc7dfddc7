#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Vireo
{
// The 16-byte identifier of objects, spaces and resources. The id bytes come
// first, so hashing the first 16 bytes of the object hashes the id.
class UniqueId
{
public:
    // All bytes 0xFF: no id.
    static const UniqueId k_Invalid;

    // All sixteen bytes 0 (the same as UniqueId(0)).
    UniqueId() = default;
    // Every byte set to `fill` (0, 0xFE and 0xFF are the sentinels in use).
    UniqueId(std::uint8_t fill) { std::memset(&m_Data1, fill, 16); }

    // Copies take the bytes only; a copy builds its own text when asked.
    UniqueId(const UniqueId& other) { std::memcpy(&m_Data1, &other.m_Data1, 16); }
    UniqueId& operator=(const UniqueId& other)
    {
        if (this != &other)
            i_SetBytes(other.GetBytes());
        return *this;
    }
    UniqueId(UniqueId&& other) noexcept : m_Text(other.m_Text)
    {
        std::memcpy(&m_Data1, &other.m_Data1, 16);
        other.m_Text = nullptr;
    }
    // Inline: tuple buckets move thousands of ids when entries leave.
    UniqueId& operator=(UniqueId&& other) noexcept
    {
        if (this != &other)
        {
            std::memcpy(&m_Data1, &other.m_Data1, 16);
            delete m_Text;
            m_Text = other.m_Text;
            other.m_Text = nullptr;
        }
        return *this;
    }
    ~UniqueId() { delete m_Text; }

    // A fresh id: never one this process generated before, never all 0x00,
    // all 0xFE or all 0xFF. Safe to call from any thread.
    static UniqueId Generate();

    // Text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (lower-case hex), as
    // stored in scene files; built on first use and cached.
    const std::string& AsString() const;

    // Sets the id the text names (the AsString form; upper-case hex and
    // surrounding braces are accepted). Returns false and leaves the id
    // unchanged when the text is malformed.
    bool FromString(std::string_view text);

    bool operator==(const UniqueId& other) const { return std::memcmp(&m_Data1, &other.m_Data1, 16) == 0; }
    bool operator!=(const UniqueId& other) const { return !(*this == other); }
    // A strict total order for ordered sets and maps of ids: the order of the
    // ids' text forms.
    bool operator<(const UniqueId& other) const;

    // The 16 raw id bytes.
    const std::uint8_t* GetBytes() const { return reinterpret_cast<const std::uint8_t*>(&m_Data1); }
    // SuperFastHash of the 16 id bytes, the hash every id-keyed map uses.
    unsigned Hash() const;

private:
    void i_SetBytes(const std::uint8_t bytes[16]);

    std::uint32_t m_Data1 = 0;
    std::uint16_t m_Data2 = 0;
    std::uint16_t m_Data3 = 0;
    std::uint8_t m_Data4[8] = {};
    // Kept out of line so that ids stay small and copies touch 16 bytes:
    // null until AsString builds it, dropped whenever the bytes change.
    mutable std::string* m_Text = nullptr;
};

static_assert(sizeof(std::uint32_t) + 2 * sizeof(std::uint16_t) + 8 == 16);

// Hasher for unordered containers keyed by UniqueId.
struct UniqueIdHasher
{
    std::size_t operator()(const UniqueId& id) const { return id.Hash(); }
};
}

template <>
struct std::hash<Vireo::UniqueId>
{
    std::size_t operator()(const Vireo::UniqueId& id) const { return id.Hash(); }
};
