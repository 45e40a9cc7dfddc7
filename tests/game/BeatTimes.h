#pragma once

// The soundtrack's beat notes read straight from a standard MIDI file's bytes,
// independently of the sound library's own reader, for scenarios that check
// when the game hears them.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Vireo::Test
{
// The start times (s) of the beat notes of a standard MIDI file: note 0 struck
// on channel byte 1, read from the file's bytes with its own tempo map.
inline std::vector<double> BeatTimes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    // A file cut short reads as zeros past its end.
    const auto next = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : (++at, 0); };
    const auto big = [&](unsigned n) {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < n; ++i)
            value = value << 8 | next();
        return value;
    };
    const auto variable = [&] {
        std::uint32_t value = 0;
        while (at < bytes.size())
        {
            const std::uint8_t b = next();
            value = value << 7 | (b & 0x7Fu);
            if ((b & 0x80u) == 0)
                break;
        }
        return value;
    };
    if (bytes.size() < 14 || big(4) != 0x4D546864u)
        return {};
    const std::uint32_t headerLength = big(4);
    big(2);
    const std::uint32_t tracks = big(2);
    const std::uint32_t division = big(2);
    at = 8 + headerLength;
    std::map<std::uint64_t, std::uint32_t> tempos{{0, 500000}};
    std::vector<std::uint64_t> strikes;
    for (std::uint32_t track = 0; track < tracks && at + 8 <= bytes.size(); ++track)
    {
        if (big(4) != 0x4D54726Bu)
            return {};
        const std::uint32_t length = big(4);
        const std::size_t end = std::min(bytes.size(), at + length);
        std::uint64_t tick = 0;
        std::uint8_t status = 0;
        while (at < end)
        {
            tick += variable();
            if (at < end && (bytes[at] & 0x80u))
                status = next();
            if (status == 0xFF)
            {
                const std::uint8_t type = next();
                const std::uint32_t length = variable();
                if (type == 0x51 && length == 3)
                    tempos[tick] = big(3);
                else
                    at += length;
                status = 0;
            }
            else if (status == 0xF0 || status == 0xF7)
            {
                at += variable();
                status = 0;
            }
            else
            {
                const std::uint8_t kind = status & 0xF0;
                const std::uint8_t first = next();
                const std::uint8_t second = kind == 0xC0 || kind == 0xD0 ? 0 : next();
                if (kind == 0x90 && (status & 0x0F) == 1 && first == 0 && second > 0)
                    strikes.push_back(tick);
            }
        }
        at = end;
    }
    std::sort(strikes.begin(), strikes.end());
    std::vector<double> times;
    for (const std::uint64_t strike : strikes)
    {
        double seconds = 0.0;
        for (auto tempo = tempos.begin(); tempo != tempos.end() && tempo->first < strike; ++tempo)
        {
            const auto next = std::next(tempo);
            const std::uint64_t until = next == tempos.end() ? strike : std::min(strike, next->first);
            seconds += double(until - tempo->first) * tempo->second / 1e6 / division;
        }
        times.push_back(seconds);
    }
    return times;
}
}
