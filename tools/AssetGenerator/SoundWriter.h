#pragma once

// Sound effects described in code and written as WAVE files: oscillators,
// ADSR envelopes, pitch sweeps and filtered noise, mixed as layers.

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
enum class Waveform
{
    Sine,
    Square,
    Saw,
    Noise,
};

// Attack, decay and release in seconds; sustain as a level from 0 to 1. The
// release ends at the end of the layer.
struct Envelope
{
    double attack = 0.0;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.0;
};

// One layer of a sound.
struct SoundLayer
{
    Waveform waveform = Waveform::Sine;
    double start = 0.0;          // s from the start of the sound
    double duration = 1.0;       // s
    double frequency = 440.0;    // Hz at the start
    double endFrequency = 0.0;   // Hz at the end (exponential sweep); 0 keeps frequency
    double amplitude = 1.0;
    Envelope envelope;
    double lowPass = 0.0;        // cut-off of a one-pole low-pass (Hz); 0: none
    double endLowPass = 0.0;     // the low-pass cut-off at the end (exponential sweep, Hz); 0 keeps lowPass
    double highPass = 0.0;       // cut-off of a one-pole high-pass after the low-pass (Hz); 0: none
    uint32_t seed = 1;           // of the noise
};

struct SoundDescription
{
    uint32_t sampleRate = 48000;
    std::vector<SoundLayer> layers;
    double peak = 0.0;  // the mix scaled to this peak (0 to 1); 0 leaves it as the layers sum
};

enum class SampleEncoding
{
    Pcm8,
    Pcm16,
    Pcm24,
    Pcm32,
    Float32,
};

// The layers mixed into mono samples (-1 to 1; the sum is not limited).
std::vector<float> RenderSound(const SoundDescription& sound);
// A RIFF WAVE image of interleaved samples.
std::string WaveBytes(const std::vector<float>& samples, uint16_t channels, uint32_t sampleRate,
                      SampleEncoding encoding = SampleEncoding::Pcm16);
// RenderSound written as a mono 16-bit WAVE image.
std::string WriteSound(const SoundDescription& sound);
}
