#pragma once

#include "Audio/IAudioSink.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Vireo::Test
{
// Keeps every stereo frame the sound engine mixes, from the sound clock's
// start on: frame i is clock time i / SampleRate. Levels are read over windows
// of clock time, in dB below full scale.
class MixCapture : public IAudioSink
{
public:
    // What a level is measured on: both channels together, or one.
    enum Channel
    {
        mc_Both,
        mc_Left,
        mc_Right,
    };
    // The level of a window holding no sound at all.
    static constexpr double k_Silence = -200.0;

    bool WantsSamples() const override { return true; }
    std::uint32_t SampleRate() const override { return k_SampleRate; }
    void Write(const float* frames, size_t frameCount) override;

    // Seconds of sound captured so far.
    double GetSeconds() const;
    // RMS over [from, to) s of clock time; the part past the capture counts as
    // missing, not as silence: an empty window is k_Silence.
    double RmsDbfs(double from, double to, Channel channel = mc_Both) const;
    double PeakDbfs(double from, double to, Channel channel = mc_Both) const;
    // RMS of consecutive windows of `window` s from `from` to `to`.
    std::vector<double> WindowRmsDbfs(double from, double to, double window, Channel channel = mc_Both) const;
    // Frames whose value reached full scale (the limiter's clamp).
    size_t CountClipped(double from, double to) const;
    // The interleaved frames of [from, to).
    std::vector<float> GetFrames(double from, double to) const;

    // Writes the capture as test-output/game/<suite>/<name>.wav (16-bit
    // stereo) under the build folder. Returns the path, or "" (a failure).
    std::string SaveWave(const std::string& name) const;

private:
    static constexpr std::uint32_t k_SampleRate = 48000;
    // Frame indices of a window, clipped to what was captured.
    void i_Range(double from, double to, size_t& first, size_t& last) const;

    mutable std::mutex m_Mutex;
    std::vector<float> m_Frames;  // interleaved left, right
};
}
