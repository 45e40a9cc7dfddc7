// The asset generator's sound and music writers, read back by the Audio layer's readers.
#include "Audio/MidiFile.h"
#include "Audio/WaveFile.h"

#include "MidiWriter.h"
#include "SoundWriter.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Vireo::AssetGenerator;

namespace
{
  std::vector<float> Decode(const std::string& image, WaveSamples& samples)
  {
    WaveFile wave;
    std::string error;
    EXPECT_TRUE(wave.ParseSamples(reinterpret_cast<const uint8_t*>(image.data()), image.size(), samples, error))
        << error;
    return samples.Frames;
  }
}

TEST(MidiWriter, APieceReadsBackWithItsTempoMapNotesControllersAndTexts)
{
  std::string bytes, error;
  ASSERT_TRUE(WriteMidi(TestPiece(), bytes, error)) << error;
  MidiFile midi;
  ASSERT_TRUE(midi.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)) << error;
  EXPECT_EQ(midi.Format, 1);
  EXPECT_EQ(midi.TrackCount, 3);
  EXPECT_EQ(midi.TicksPerQuarter, 96);
  // 96 ticks a quarter: 0.5 s a quarter up to tick 384 (2 s), 0.25 s after it.
  EXPECT_DOUBLE_EQ(midi.Duration, 2.5);
  struct Expected
  {
    double time;
    MidiFile::EventKind kind;
    uint8_t status, data1, data2;
    const char* text;
  };
  const Expected expected[] = {
      {0.0, MidiFile::mek_Marker, 0, 0, 0, "Start"},
      {0.0, MidiFile::mek_Channel, 0xC0, 0, 0, ""},
      {0.0, MidiFile::mek_Channel, 0xB0, 7, 100, ""},
      {0.0, MidiFile::mek_Channel, 0x90, 60, 100, ""},
      {0.0, MidiFile::mek_Channel, 0xC1, 33, 0, ""},
      {0.0, MidiFile::mek_Channel, 0x91, 36, 110, ""},
      {0.5, MidiFile::mek_Channel, 0x80, 60, 0, ""},
      {0.5, MidiFile::mek_Channel, 0x90, 64, 100, ""},
      {1.0, MidiFile::mek_Channel, 0x80, 64, 0, ""},
      {1.0, MidiFile::mek_Channel, 0x90, 67, 100, ""},
      {1.5, MidiFile::mek_Channel, 0x80, 67, 0, ""},
      {2.0, MidiFile::mek_Cue, 0, 0, 0, "Faster"},
      {2.0, MidiFile::mek_Channel, 0x90, 72, 90, ""},
      {2.0, MidiFile::mek_Channel, 0x81, 36, 0, ""},
      {2.0, MidiFile::mek_Channel, 0x91, 43, 110, ""},
      {2.5, MidiFile::mek_Channel, 0x80, 72, 0, ""},
      {2.5, MidiFile::mek_Channel, 0x81, 43, 0, ""},
  };
  ASSERT_EQ(midi.Events.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
  {
    const MidiFile::Event& e = midi.Events[i];
    EXPECT_DOUBLE_EQ(e.Time, expected[i].time) << i;
    EXPECT_EQ(e.Kind, expected[i].kind) << i;
    if (e.Kind == MidiFile::mek_Channel)
    {
      EXPECT_EQ(e.Status, expected[i].status) << i;
      EXPECT_EQ(e.Data1, expected[i].data1) << i;
      EXPECT_EQ(e.Data2, expected[i].data2) << i;
    }
    else
      EXPECT_EQ(e.Text, expected[i].text) << i;
  }
}

TEST(MidiWriter, RefusesValuesOutsideMidisRanges)
{
  const MidiPiece valid = TestPiece();
  MidiPiece channel = valid, key = valid, silent = valid, tempo = valid;
  channel.tracks[0].notes[0].channel = 16;
  key.tracks[0].controls[0].value = 128;
  silent.tracks[0].notes[0].velocity = 0;
  tempo.tempos[0].microsecondsPerQuarter = 0;
  for (const MidiPiece* piece : {&channel, &key, &silent, &tempo})
  {
    std::string bytes, error;
    EXPECT_FALSE(WriteMidi(*piece, bytes, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SoundWriter, OscillatorsEnvelopesAndSweepsFollowTheirFormulas)
{
  SoundDescription sound;
  sound.sampleRate = 8000;
  SoundLayer sine;
  sine.duration = 1.0;
  sine.amplitude = 0.5;
  sine.frequency = 100.0;
  sine.envelope = {0.1, 0.1, 0.5, 0.2};
  sound.layers = {sine};
  WaveSamples samples;
  const std::vector<float> frames = Decode(WaveBytes(RenderSound(sound), 1, 8000, SampleEncoding::Float32), samples);
  ASSERT_EQ(frames.size(), 8000u);
  // Attack to 1 at 0.1 s, decay to 0.5 at 0.2 s, release from 0.8 s to 0 at 1 s.
  auto expected = [](double t, double level) { return 0.5 * level * std::sin(2.0 * M_PI * 100.0 * t); };
  EXPECT_NEAR(frames[202], expected(202 / 8000.0, 202 / 800.0), 1e-6);             // attack, 25 %
  EXPECT_NEAR(frames[1202], expected(1202 / 8000.0, 1.0 - 0.5 * 0.5025), 1e-6);  // halfway down the decay
  EXPECT_NEAR(frames[4002], expected(4002 / 8000.0, 0.5), 1e-6);                 // sustain
  EXPECT_NEAR(frames[7202], expected(7202 / 8000.0, 0.5 * 0.49875), 1e-6);       // halfway through the release

  // A square wave of 100 Hz changes sign 200 times a second; swept from 100 to
  // 400 Hz (exponentially) it makes 300 / ln 4 = 216.4 periods in a second.
  auto signChanges = [](const std::vector<float>& v) {
    int changes = 0;
    for (size_t i = 1; i < v.size(); ++i)
      changes += (v[i] < 0) != (v[i - 1] < 0);
    return changes;
  };
  SoundLayer square;
  square.waveform = Waveform::Square;
  square.frequency = 100.0;
  sound.layers = {square};
  EXPECT_NEAR(signChanges(RenderSound(sound)), 200, 1);
  square.endFrequency = 400.0;
  sound.layers = {square};
  EXPECT_NEAR(signChanges(RenderSound(sound)), 2.0 * 300.0 / std::log(4.0), 2);
}

// A low-pass takes the high frequencies out of noise: far smaller steps from sample to sample.
TEST(SoundWriter, FilteredNoiseIsSmootherThanRawNoise)
{
  SoundDescription sound;
  SoundLayer noise;
  noise.waveform = Waveform::Noise;
  noise.duration = 0.5;
  sound.layers = {noise};
  const std::vector<float> raw = RenderSound(sound);
  sound.layers[0].lowPass = 500.0;
  const std::vector<float> filtered = RenderSound(sound);
  auto meanStep = [](const std::vector<float>& v) {
    double sum = 0.0;
    for (size_t i = 1; i < v.size(); ++i)
      sum += std::fabs(v[i] - v[i - 1]);
    return sum / double(v.size() - 1);
  };
  auto meanLevel = [](const std::vector<float>& v) {
    double sum = 0.0;
    for (float x : v)
      sum += std::fabs(x);
    return sum / double(v.size());
  };
  // White noise in [-1, 1): mean level 0.5, mean step 2/3.
  EXPECT_NEAR(meanLevel(raw), 0.5, 0.02);
  EXPECT_NEAR(meanStep(raw), 2.0 / 3.0, 0.02);
  EXPECT_LT(meanStep(filtered), 0.1 * meanStep(raw));
  EXPECT_GT(meanLevel(filtered), 0.02);
}

// A one-pole high-pass at 2 kHz leaves about 50 / 2000 of a 50 Hz tone and
// nearly all of a 5 kHz one; a low-pass swept from 8 kHz down to 200 Hz
// leaves noise far smoother at its end than at its start; a peak scales the
// mix so that its loudest sample is exactly that peak.
TEST(SoundWriter, HighPassSweptLowPassAndPeakShapeTheSound)
{
  auto rms = [](const std::vector<float>& v, size_t first, size_t count) {
    double sum = 0.0;
    for (size_t i = first; i < first + count; ++i)
      sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(count));
  };
  SoundDescription sound;
  SoundLayer tone;
  tone.duration = 0.5;
  tone.frequency = 50.0;
  tone.highPass = 2000.0;
  sound.layers = {tone};
  // Past the first 0.1 s, where the filter settles.
  EXPECT_LT(rms(RenderSound(sound), 4800, 19200), 0.05 * std::sqrt(0.5));
  tone.frequency = 5000.0;
  tone.highPass = 200.0;
  sound.layers = {tone};
  EXPECT_GT(rms(RenderSound(sound), 4800, 19200), 0.95 * std::sqrt(0.5));

  auto meanStep = [](const std::vector<float>& v, size_t first, size_t count) {
    double sum = 0.0;
    for (size_t i = first + 1; i < first + count; ++i)
      sum += std::fabs(v[i] - v[i - 1]);
    return sum / double(count - 1);
  };
  SoundLayer noise;
  noise.waveform = Waveform::Noise;
  noise.duration = 1.0;
  noise.lowPass = 8000.0;
  noise.endLowPass = 200.0;
  sound.layers = {noise};
  const std::vector<float> swept = RenderSound(sound);
  ASSERT_EQ(swept.size(), 48000u);
  EXPECT_GT(meanStep(swept, 0, 4800), 10.0 * meanStep(swept, 43200, 4800));

  sound.peak = 0.25;
  float loudest = 0.0f;
  for (float sample : RenderSound(sound))
    loudest = std::max(loudest, std::fabs(sample));
  EXPECT_NEAR(loudest, 0.25f, 1e-6f);
}

TEST(SoundWriter, TheTestSoundIsAValidMonoFile)
{
  WaveSamples samples;
  Decode(WriteSound(TestTone()), samples);
  EXPECT_EQ(samples.Channels, 1);
  EXPECT_EQ(samples.SampleRate, 48000u);
  EXPECT_EQ(samples.FrameCount(), 24000u);
}
