#pragma once

// Levels of what a player hears: a piece of a bank played through the sound
// library's own synthesizer at the mix's rate, and the peak and RMS of samples.

#include "Audio/AudioSettings.h"
#include "Audio/MusicSynth.h"
#include "Audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vireo::Test
{
constexpr std::uint32_t k_MixRate = 48000;

// The first installed SoundFont of those the game looks for; empty when none is.
inline std::string GameSoundFont()
{
    for (const std::string& path : AudioSettings().SoundFonts)
    {
        if (std::filesystem::exists(path))
            return path;
    }
    return {};
}

// The first `seconds` of a music timeline as interleaved stereo frames, as the
// mix hears music that is not placed in the world; empty with a message on failure.
inline std::vector<float> RenderMusic(const SoundBank::Timeline& music, double seconds, std::string& outError)
{
    std::unique_ptr<MusicSynth> synth = MusicSynth::Create(GameSoundFont(), k_MixRate, outError);
    if (synth == nullptr)
        return {};
    for (const SoundBank::Item& item : music.Items)
    {
        if (item.Kind == SoundBank::sik_Midi && item.Time < seconds)
            synth->Queue(std::llround(item.Time * k_MixRate), item.Status, item.Data1, item.Data2);
    }
    std::vector<float> frames(std::size_t(seconds * k_MixRate) * 2);
    synth->Render(0, frames.size() / 2, frames.data());
    return frames;
}

inline double Decibels(double linear)
{
    return 20.0 * std::log10(std::max(linear, 1e-12));
}

inline double Peak(const std::vector<float>& samples, std::size_t first = 0, std::size_t count = SIZE_MAX)
{
    const std::size_t end = std::min(samples.size(), count == SIZE_MAX ? samples.size() : first + count);
    double peak = 0.0;
    for (std::size_t i = first; i < end; ++i)
        peak = std::max(peak, double(std::fabs(samples[i])));
    return peak;
}

inline double Rms(const std::vector<float>& samples, std::size_t first, std::size_t count)
{
    const std::size_t end = std::min(samples.size(), first + count);
    double sum = 0.0;
    for (std::size_t i = first; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return end > first ? std::sqrt(sum / double(end - first)) : 0.0;
}
}
