#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Vireo::Test
{
// A bank of one event, k_ToneEvent, playing a 1 kHz sine of the given
// amplitude and length on 16-bit mono samples at 48 kHz, written under
// test-output/game/<folder>/; returns the bank's path for Audio::LoadBank.
constexpr std::uint32_t k_ToneEvent = 0x70E5E001;

inline std::string WriteToneBank(const std::string& folderName, double amplitude, double seconds)
{
    const auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char(value >> (8 * i)));
    };
    const std::filesystem::path folder = std::filesystem::absolute("test-output/game/" + folderName);
    std::filesystem::create_directories(folder);
    const auto frames = std::uint32_t(48000 * seconds);
    std::string wave = "RIFF";
    le(wave, 36 + frames * 2, 4);
    wave += "WAVEfmt ";
    le(wave, 16, 4);
    le(wave, 1, 2);
    le(wave, 1, 2);
    le(wave, 48000, 4);
    le(wave, 96000, 4);
    le(wave, 2, 2);
    le(wave, 16, 2);
    wave += "data";
    le(wave, frames * 2, 4);
    for (std::uint32_t k = 0; k < frames; ++k)
    {
        const double value = amplitude * std::sin(2.0 * M_PI * 1000.0 * k / 48000.0);
        le(wave, std::uint32_t(std::int16_t(std::lround(32767.0 * value))), 2);
    }
    std::ofstream(folder / "tone.wav", std::ios::binary) << wave;
    std::ofstream(folder / "Tone.json") << R"({ "Name": "Tone",
  "Sounds": [ { "Name": "Tone", "File": "tone.wav" } ],
  "Events": [ { "Id": "0x70E5E001", "Name": "Play_Tone", "Actions": [ { "Type": "Play", "Target": "Tone" } ] } ] })";
    return (folder / "Tone.json").string();
}
}
