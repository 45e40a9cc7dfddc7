/*
 * Collects the mixed sound as interleaved stereo floats and measures it over spans given in
 * seconds. Write appends frames, and the measuring methods turn their span into frame indices
 * through i_Range and work on the stored samples. One mutex guards the samples: each public method
 * that reads them takes it, directly or through RmsDbfs, while i_Range relies on its caller
 * holding it. Levels are in dB relative to an amplitude of 1, with k_Silence as the floor.
 */
#include "MixCapture.h"

#include "Audio/WaveFileSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Vireo::Test
{
namespace
{
// An amplitude of 0.5 gives about -6 dB. Zero is handled apart because its logarithm is minus
// infinity.
double ToDbfs(double amplitude)
{
    return amplitude > 0.0 ? std::max(MixCapture::k_Silence, 20.0 * std::log10(amplitude)) : MixCapture::k_Silence;
}

// Outside a running test there is no test info, hence the fallback name.
std::string SuiteFolder()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("test-output/game/") + (test != nullptr ? test->test_suite_name() : "NoSuite") + "/";
}
}

void MixCapture::Write(const float* frames, size_t frameCount)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Frames.insert(m_Frames.end(), frames, frames + frameCount * 2);
}

double MixCapture::GetSeconds() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return double(m_Frames.size() / 2) / k_SampleRate;
}

// Times before the start or past the end are clamped to the mix, and last is never below first, so
// a reversed span comes out empty.
void MixCapture::i_Range(double from, double to, size_t& first, size_t& last) const
{
    const size_t count = m_Frames.size() / 2;
    const auto frameAt = [&](double time) {
        return size_t(std::clamp(std::llround(time * k_SampleRate), 0ll, static_cast<long long>(count)));
    };
    first = frameAt(from);
    last = std::max(first, frameAt(to));
}

double MixCapture::RmsDbfs(double from, double to, Channel channel) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    size_t first, last;
    i_Range(from, to, first, last);
    double sum = 0.0;
    size_t values = 0;
    // Channel values 1 and 2 pick the first and second sample of each frame. With both, all
    // samples share one mean: a steady 0.5 beside a silent channel gives about -9 dB, not -6.
    for (size_t k = first; k < last; ++k)
        for (size_t c = 0; c < 2; ++c)
            if (channel == mc_Both || size_t(channel) == c + 1)
            {
                const double v = m_Frames[2 * k + c];
                sum += v * v;
                ++values;
            }
    return values ? ToDbfs(std::sqrt(sum / double(values))) : k_Silence;
}

double MixCapture::PeakDbfs(double from, double to, Channel channel) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    size_t first, last;
    i_Range(from, to, first, last);
    double peak = 0.0;
    for (size_t k = first; k < last; ++k)
        for (size_t c = 0; c < 2; ++c)
            if (channel == mc_Both || size_t(channel) == c + 1)
                peak = std::max(peak, double(std::fabs(m_Frames[2 * k + c])));
    return ToDbfs(peak);
}

std::vector<double> MixCapture::WindowRmsDbfs(double from, double to, double window, Channel channel) const
{
    std::vector<double> levels;
    // Written this way round, the test also turns away NaN; a window of 0 would never advance the
    // loop.
    if (!(window > 0.0))
        return levels;
    // The small slack keeps the last window despite rounding: 0.2 + 0.1 comes out just above 0.3.
    // A remainder shorter than a window is dropped. No lock is taken here, since RmsDbfs takes it
    // for each window.
    for (double start = from; start + window <= to + 1.0e-9; start += window)
        levels.push_back(RmsDbfs(start, start + window, channel));
    return levels;
}

size_t MixCapture::CountClipped(double from, double to) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    size_t first, last;
    i_Range(from, to, first, last);
    size_t clipped = 0;
    // A frame counts once, even when both its channels reach full scale.
    for (size_t k = first; k < last; ++k)
        clipped += std::fabs(m_Frames[2 * k]) >= 1.0f || std::fabs(m_Frames[2 * k + 1]) >= 1.0f ? 1 : 0;
    return clipped;
}

std::vector<float> MixCapture::GetFrames(double from, double to) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    size_t first, last;
    i_Range(from, to, first, last);
    return std::vector<float>(m_Frames.begin() + std::ptrdiff_t(2 * first),
                              m_Frames.begin() + std::ptrdiff_t(2 * last));
}

std::string MixCapture::SaveWave(const std::string& name) const
{
    const std::string folder = SuiteFolder();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const std::string path = folder + name + ".wav";
    WaveFileSink file(k_SampleRate);
    std::string error;
    if (!file.Open(path, error))
    {
        ADD_FAILURE() << "the mix '" << path << "' was not written: " << error;
        return "";
    }
    {
        // Held only while the samples are written, not while the file is opened or closed.
        const std::lock_guard<std::mutex> lock(m_Mutex);
        file.Write(m_Frames.data(), m_Frames.size() / 2);
    }
    if (!file.Close())
    {
        ADD_FAILURE() << "the mix '" << path << "' was not written completely";
        return "";
    }
    return path;
}
}
