/*
 * Turns layered sound descriptions into the bytes of a WAVE file. RenderSound lets AddLayer
 * synthesise one layer after another into a shared float buffer, each sample shaped by Level, and
 * then scales the finished mix to its peak; WaveBytes clamps and encodes the samples behind a
 * 44-byte header. No state outlives a call and the noise starts from a seed, so a description
 * renders the same way each time.
 */
#include "SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vireo::AssetGenerator
{
namespace
{
// Least significant byte first, as RIFF wants. Higher bytes are dropped, so a negative number cast
// to uint32_t keeps its two's complement form: -2 in two bytes gives FE FF.
void Le(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// The release multiplies whatever level the earlier stages give, so it may overlap them. With
// {0.002, 0.12, 0.7, 0.22} over 0.4 s it starts at 0.18 s, and at 0.29 s the level is 0.7 * 0.5 =
// 0.35. A zero attack or decay fails its comparison, so it is never divided by.
double Level(const Envelope& e, double t, double duration)
{
    double level = e.sustain;
    if (t < e.attack)
        level = t / e.attack;
    else if (t < e.attack + e.decay)
        level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
    const double releaseStart = duration - e.release;
    if (e.release > 0.0 && t > releaseStart)
        level *= std::max(0.0, (duration - t) / e.release);
    return level;
}

void AddLayer(const SoundLayer& layer, uint32_t rate, std::vector<float>& out)
{
    const size_t first = size_t(std::llround(layer.start * rate));
    const size_t count = size_t(std::llround(layer.duration * rate));
    // Layers may overlap and come in any order: the buffer grows to the latest end and keeps what
    // is already mixed.
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    const double endFrequency = layer.endFrequency > 0.0 ? layer.endFrequency : layer.frequency;
    const double twoPi = 2.0 * M_PI;
    double phase = 0.0;   // cycles
    double filtered = 0.0, lowOfFiltered = 0.0;
    // Xorshift never leaves zero, so a seed of 0 is replaced by 1.
    uint32_t noise = layer.seed ? layer.seed : 1;
    const double endLowPass = layer.endLowPass > 0.0 ? layer.endLowPass : layer.lowPass;
    // Zero keeps lowOfFiltered at 0 below, so without a high-pass nothing is subtracted.
    const double highSmoothing = layer.highPass > 0.0 ? 1.0 - std::exp(-twoPi * layer.highPass / rate) : 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = double(i) / rate;
        const double progress = layer.duration > 0.0 ? t / layer.duration : 0.0;
        const double cutOff = layer.lowPass > 0.0 ? layer.lowPass * std::pow(endLowPass / layer.lowPass, progress) : 0.0;
        const double smoothing = cutOff > 0.0 ? 1.0 - std::exp(-twoPi * cutOff / rate) : 1.0;
        double value = 0.0;
        switch (layer.waveform)
        {
            case Waveform::Sine: value = std::sin(twoPi * phase); break;
            case Waveform::Square: value = phase - std::floor(phase) < 0.5 ? 1.0 : -1.0; break;
            case Waveform::Saw: value = 2.0 * (phase - std::floor(phase)) - 1.0; break;
            case Waveform::Noise:
                // xorshift: the same noise on every run.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                value = double(noise) / 2147483648.0 - 1.0;
                break;
        }
        filtered += (value - filtered) * smoothing;
        // The high-pass is what the low-pass of the filtered signal leaves out.
        lowOfFiltered += (filtered - lowOfFiltered) * highSmoothing;
        const double shaped = filtered - lowOfFiltered;
        const double frequency = layer.frequency * std::pow(endFrequency / layer.frequency, progress);
        // Phase is summed step by step because the frequency changes under a sweep; multiplying
        // the current frequency by t would give the wrong pitch. The sweep is even in pitch: 440
        // to 880 Hz passes 622 Hz halfway.
        phase += frequency / rate;
        out[first + i] += float(shaped * layer.amplitude * Level(layer.envelope, t, layer.duration));
    }
}
}

std::vector<float> RenderSound(const SoundDescription& sound)
{
    std::vector<float> samples;
    for (const SoundLayer& layer : sound.layers)
        AddLayer(layer, sound.sampleRate, samples);
    if (sound.peak > 0.0)
    {
        float loudest = 0.0f;
        for (float sample : samples)
            loudest = std::max(loudest, std::fabs(sample));
        // A silent mix stays as it is, which avoids dividing by zero. Otherwise quiet mixes are
        // raised as well as loud ones lowered.
        if (loudest > 0.0f)
            for (float& sample : samples)
                sample = float(sample * sound.peak / loudest);
    }
    return samples;
}

std::string WaveBytes(const std::vector<float>& samples, uint16_t channels, uint32_t sampleRate, SampleEncoding encoding)
{
    const uint16_t bytes = encoding == SampleEncoding::Pcm8 ? 1 : encoding == SampleEncoding::Pcm16 ? 2
                         : encoding == SampleEncoding::Pcm24 ? 3 : 4;
    const uint32_t dataBytes = uint32_t(samples.size() * bytes);
    std::string out = "RIFF";
    // The 36 covers "WAVE" (4), the format chunk (24) and the data chunk's header (8). RIFF chunks
    // are padded to even length, and the pad byte counts here but not in the data size: three mono
    // Pcm8 samples give 40 here and 3 there.
    Le(out, 36 + dataBytes + (dataBytes & 1), 4);
    out += "WAVEfmt ";
    Le(out, 16, 4);
    Le(out, encoding == SampleEncoding::Float32 ? 3 : 1, 2);
    Le(out, channels, 2);
    Le(out, sampleRate, 4);
    Le(out, sampleRate * channels * bytes, 4);
    Le(out, channels * bytes, 2);
    Le(out, bytes * 8, 2);
    out += "data";
    Le(out, dataBytes, 4);
    for (float sample : samples)
    {
        // The mix can exceed full scale, and without the clamp an integer sample would wrap to the
        // opposite sign.
        const double s = std::clamp(double(sample), -1.0, 1.0);
        switch (encoding)
        {
            // 8-bit WAVE samples are unsigned around 128, so -1 to 1 becomes 1 to 255; the wider
            // integer formats are signed.
            case SampleEncoding::Pcm8: Le(out, uint32_t(std::lround(s * 127.0) + 128), 1); break;
            case SampleEncoding::Pcm16: Le(out, uint32_t(std::lround(s * 32767.0)), 2); break;
            case SampleEncoding::Pcm24: Le(out, uint32_t(std::lround(s * 8388607.0)), 3); break;
            case SampleEncoding::Pcm32: Le(out, uint32_t(int32_t(std::llround(s * 2147483647.0))), 4); break;
            case SampleEncoding::Float32:
            {
                const float f = float(s);
                uint32_t word;
                std::memcpy(&word, &f, sizeof(word));
                Le(out, word, 4);
                break;
            }
        }
    }
    if (dataBytes & 1)
        out.push_back('\0');
    return out;
}

std::string WriteSound(const SoundDescription& sound)
{
    return WaveBytes(RenderSound(sound), 1, sound.sampleRate);
}
}
