#include "Util/UniqueId.h"

#include "Util/SuperFastHash.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace Vireo
{
const UniqueId UniqueId::k_Invalid(0xFF);

namespace
{
// splitmix64's finaliser: a bijection on 64 bits with full avalanche.
std::uint64_t Mix64(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct GeneratorKeys
{
    std::uint64_t low;
    std::uint64_t high;
};

GeneratorKeys MakeKeys()
{
    GeneratorKeys keys{};
    if (getrandom(&keys, sizeof(keys), 0) != static_cast<ssize_t>(sizeof(keys)))
    {
        // No kernel entropy: fall back to the clock, the pid and the device.
        std::random_device device;
        std::uint64_t now = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        keys.low = Mix64(now ^ (std::uint64_t(device()) << 32) ^ std::uint64_t(getpid()));
        keys.high = Mix64(keys.low ^ device());
    }
    return keys;
}

constexpr std::uint64_t k_AllFE = 0xFEFEFEFEFEFEFEFEull;
constexpr std::uint64_t k_AllFF = ~0ull;

// The value of each hex digit, -1 for every other byte.
constexpr std::array<std::int8_t, 256> MakeHexValues()
{
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = c >= '0' && c <= '9' ? std::int8_t(c - '0')
                    : c >= 'a' && c <= 'f' ? std::int8_t(c - 'a' + 10)
                    : c >= 'A' && c <= 'F' ? std::int8_t(c - 'A' + 10)
                                           : std::int8_t(-1);
    return values;
}
constexpr std::array<std::int8_t, 256> k_HexValues = MakeHexValues();

int HexValue(char c)
{
    return k_HexValues[static_cast<unsigned char>(c)];
}

constexpr int k_TextLength = 36;
}

UniqueId UniqueId::Generate()
{
    // Distinct counter values give distinct low halves (Mix64 is a
    // bijection), so ids never repeat within a process; the random keys keep
    // ids of different processes apart.
    static const GeneratorKeys keys = MakeKeys();
    static std::atomic<std::uint64_t> counter{0};
    for (;;)
    {
        std::uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
        const std::uint64_t halves[2] = {Mix64(n + keys.low), Mix64(n ^ keys.high)};
        // The three sentinels are ids whose two halves both repeat one byte.
        if (halves[0] == halves[1] && (halves[0] == 0 || halves[0] == k_AllFE || halves[0] == k_AllFF))
            continue;
        UniqueId id;
        std::memcpy(&id.m_Data1, halves, 16);
        return id;
    }
}

const std::string& UniqueId::AsString() const
{
    if (m_Text == nullptr)
    {
        char text[k_TextLength + 1];
        std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                      m_Data1, m_Data2, m_Data3, m_Data4[0], m_Data4[1], m_Data4[2], m_Data4[3],
                      m_Data4[4], m_Data4[5], m_Data4[6], m_Data4[7]);
        m_Text = new std::string(text, k_TextLength);
    }
    return *m_Text;
}

bool UniqueId::FromString(std::string_view text)
{
    if (text.size() == k_TextLength + 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, k_TextLength);
    if (text.size() != k_TextLength)
        return false;

    // 32 hex digits; each printed group is its part's value, most significant first.
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return false;
    static constexpr std::uint8_t k_PairStarts[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    std::uint8_t digits[16];
    for (int pair = 0; pair < 16; ++pair)
    {
        const int high = HexValue(text[k_PairStarts[pair]]);
        const int low = HexValue(text[k_PairStarts[pair] + 1]);
        if ((high | low) < 0)
            return false;
        digits[pair] = static_cast<std::uint8_t>((high << 4) | low);
    }

    m_Data1 = (std::uint32_t(digits[0]) << 24) | (std::uint32_t(digits[1]) << 16) |
              (std::uint32_t(digits[2]) << 8) | digits[3];
    m_Data2 = static_cast<std::uint16_t>((digits[4] << 8) | digits[5]);
    m_Data3 = static_cast<std::uint16_t>((digits[6] << 8) | digits[7]);
    std::memcpy(m_Data4, digits + 8, 8);
    delete m_Text;
    m_Text = nullptr;
    return true;
}

bool UniqueId::operator<(const UniqueId& other) const
{
    // Part by part, most significant first, as AsString prints them.
    if (m_Data1 != other.m_Data1)
        return m_Data1 < other.m_Data1;
    if (m_Data2 != other.m_Data2)
        return m_Data2 < other.m_Data2;
    if (m_Data3 != other.m_Data3)
        return m_Data3 < other.m_Data3;
    return std::memcmp(m_Data4, other.m_Data4, sizeof(m_Data4)) < 0;
}

unsigned UniqueId::Hash() const
{
    return SuperFastHash(reinterpret_cast<const char*>(GetBytes()), 16);
}

void UniqueId::i_SetBytes(const std::uint8_t bytes[16])
{
    std::memcpy(&m_Data1, bytes, 16);
    delete m_Text;
    m_Text = nullptr;
}
}
