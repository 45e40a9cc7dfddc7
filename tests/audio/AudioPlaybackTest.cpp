// What the mixer writes, read back from a float WAVE file on the manual clock.
#include "Audio/Audio.h"
#include "Audio/ManualAudioClock.h"
#include "Audio/WaveFile.h"
#include "Audio/WaveFileSink.h"

#include "AudioTestSupport.h"
#include "MidiBytes.h"
#include "SoundWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace MidiBytes;
using Vireo::AssetGenerator::SampleEncoding;
using Vireo::AssetGenerator::WaveBytes;

namespace
{
  // Tests turn seconds into frame numbers with this rate, so 0.25 s is frame 12000. The sink, the
  // generated files and the check in Finish spell out 48000 themselves and have to change together
  // with it.
  constexpr double k_Rate = 48000.0;
  constexpr double k_TwoPi = 2.0 * M_PI;

  std::vector<float> Generate(size_t frames, double (*shape)(size_t))
  {
    std::vector<float> samples(frames);
    for (size_t k = 0; k < frames; ++k)
      samples[k] = float(shape(k));
    return samples;
  }
  // Starts at its peak of 0.5, so a sound that begins even one frame late fails at its first
  // sample. Half a second holds 220 whole periods, which lets the loop test compare repeated
  // passes with one unbroken cosine.
  double Cosine440(size_t k) { return 0.5 * std::cos(k_TwoPi * 440.0 * double(k) / k_Rate); }
  // A quarter of a second holds 110.75 periods, so frame 12000 falls on the negative peak of -0.5.
  // Pausing or stopping there makes a cut, a fade or a lost phase as visible as it can be.
  double Sine443(size_t k) { return 0.5 * std::sin(k_TwoPi * 443.0 * double(k) / k_Rate); }

  // Both arguments are JSON arrays as text, pasted in unparsed. Event 1 plays whatever is named
  // "A", whether it stands under Sounds or under Music; 2, 3 and 4 stop, pause and resume without
  // naming a target.
  std::string Bank(const std::string& sounds, const std::string& music = "[]")
  {
    return R"({ "Sounds": )" + sounds + R"(, "Music": )" + music + R"(, "Events": [
      { "Id": 1, "Actions": [ { "Type": "Play", "Target": "A" } ] },
      { "Id": 2, "Actions": [ { "Type": "Stop" } ] },
      { "Id": 3, "Actions": [ { "Type": "Pause" } ] },
      { "Id": 4, "Actions": [ { "Type": "Resume" } ] } ] })";
  }

  // Runs the engine on a clock that moves when the test says so and records its output to a file.
  // A test writes its bank files, calls Start, alternates posts with Frame, then calls Finish,
  // which fills left and right for checks by frame number. The engine gets plain pointers to clock
  // and sink, so it has to be shut down before these members are destroyed; TearDown sees to that
  // even when a test ends early.
  class Playback : public ::testing::Test
  {
  protected:
    void TearDown() override
    {
      // Runs a second time after a test that reached Finish, and for the first time after one that
      // an assertion ended sooner.
      Audio::Uninitialize();
      Audio::SetMessageHook(nullptr);
      // The message list is static and outlives the fixture, so it is emptied here to keep one
      // test's messages out of the next one's counts.
      ReportedMessages::Take();
    }

    // The bank files must already be in the folder. The default argument keeps the font list that
    // AudioSettings starts with. A failed ASSERT in here leaves this helper and marks the test
    // failed, but the test body itself runs on.
    void Start(std::vector<std::string> soundFonts = AudioSettings().SoundFonts)
    {
      std::string error;
      ASSERT_TRUE(sink.Open(folder.Path + "out.wav", error)) << error;
      // Set before Initialize so that messages about loading the bank are caught too.
      Audio::SetMessageHook(&ReportedMessages::Hook);
      AudioSettings settings;
      settings.BankFolder = folder.Path;
      settings.Clock = &clock;
      settings.Sink = &sink;
      settings.SoundFonts = std::move(soundFonts);
      ASSERT_TRUE(Audio::Initialize(settings));
      ASSERT_TRUE(Audio::RegisterGameObject(0));
    }

    // Whatever was posted since the last call takes effect at the clock's present time, because
    // Update comes before the advance. Frame(0.5), a post and Frame(1.5) put the sound at frame
    // 24000 of 96000.
    void Frame(double seconds)
    {
      Audio::Update();
      clock.Advance(seconds);
    }

    // Starts on a bank whose sound "A" plays mono float samples at 48 kHz; keys: more of A's keys.
    void StartWithSound(const std::vector<float>& samples, const std::string& keys = "")
    {
      folder.Write("a.wav", WaveBytes(samples, 1, 48000, SampleEncoding::Float32));
      // The extra keys follow the "File" value directly, so a non-empty string has to begin with a
      // comma.
      folder.Write("bank.json", Bank(R"([ { "Name": "A", "File": "a.wav")" + keys + " } ]"));
      Start();
    }

    // Ends the run; the left and right channels as the file holds them.
    void Finish()
    {
      // The engine goes first because it writes to the sink, which is closed on the next line and
      // then read back from disk.
      Audio::Uninitialize();
      ASSERT_TRUE(sink.Close());
      WaveFile wave;
      WaveSamples samples;
      std::string error;
      ASSERT_TRUE(wave.LoadSamples(folder.Path + "out.wav", samples, error)) << error;
      ASSERT_EQ(samples.Channels, 2);
      ASSERT_EQ(samples.SampleRate, 48000u);
      left.clear();
      right.clear();
      for (size_t k = 0; k < samples.FrameCount(); ++k)
      {
        // Frames are interleaved: frame k has its left sample at 2k and its right at 2k + 1.
        left.push_back(samples.Frames[2 * k]);
        right.push_back(samples.Frames[2 * k + 1]);
      }
    }

    // Largest absolute sample in [from, to), with the end clamped to the channel's length. An
    // empty range gives 0.
    static float PeakOf(const std::vector<float>& channel, size_t from, size_t to)
    {
      float peak = 0.0f;
      for (size_t k = from; k < std::min(to, channel.size()); ++k)
        peak = std::max(peak, std::fabs(channel[k]));
      return peak;
    }

    TempFolder folder;
    ManualAudioClock clock;
    WaveFileSink sink{48000, WaveFileSink::wsf_Float32};
    std::vector<float> left, right;
  };
}

TEST_F(Playback, ASoundStartsAtTheSampleOfItsPostAtItsOwnAmplitude)
{
  StartWithSound(Generate(48000, Cosine440));
  Frame(0.5);
  Audio::PostEvent(1, 0);
  Frame(1.5);
  Finish();
  // 0.5 s before the post and 1.5 s after it. The one-second sound fills frames 24000 to 71999,
  // with silence on both sides.
  ASSERT_EQ(left.size(), 96000u);
  EXPECT_EQ(PeakOf(left, 0, 24000), 0.0f);
  for (size_t k = 0; k < 48000; ++k)
  {
    ASSERT_NEAR(left[24000 + k], Cosine440(k), 1e-5) << k;
    ASSERT_EQ(left[24000 + k], right[24000 + k]) << k;
  }
  EXPECT_EQ(PeakOf(left, 72000, 96000), 0.0f);
}

// A resampled stereo file keeps its channels apart and its pitch.
TEST_F(Playback, AStereoFileAtAnotherRateIsResampled)
{
  std::vector<float> stereo;
  for (size_t k = 0; k < 22050; ++k)
  {
    stereo.push_back(float(0.4 * std::sin(k_TwoPi * 100.0 * double(k) / 22050.0)));
    // A constant of opposite sign on the right shows any leak from the left channel's tone as a
    // ripple.
    stereo.push_back(-0.25f);
  }
  folder.Write("a.wav", WaveBytes(stereo, 2, 22050, SampleEncoding::Pcm24));
  folder.Write("bank.json", Bank(R"([ { "Name": "A", "File": "a.wav" } ])"));
  Start();
  Audio::PostEvent(1, 0);
  Frame(1.0);
  Finish();
  // Stops short of 48000 because the last output frames have no source frame after them: output
  // frame 47998 lies at source position 22049.08, past the last source frame, 22049.
  for (size_t k = 0; k < 47990; k += 7)
  {
    ASSERT_NEAR(left[k], 0.4 * std::sin(k_TwoPi * 100.0 * double(k) / k_Rate), 2e-3) << k;
    ASSERT_NEAR(right[k], -0.25, 1e-6) << k;
  }
}

// Two more passes through 0.5-1.0 s (220 whole periods): the waveform runs on
// without a seam, and the marker at the region's end comes with the last sample.
TEST_F(Playback, ALoopJumpsAtTheSampleItsTimelineJumps)
{
  StartWithSound(Generate(48000, Cosine440), R"(, "Loop": { "Start": 0.5, "End": 1.0, "Count": 3 },
                                                "Markers": [ { "Time": 1.0, "Label": "End" } ])");
  Frame(0.25);
  Recorder recorder;
  Audio::PostEvent(1, 0, act_Marker | act_EndOfEvent, &Recorder::Callback, &recorder);
  Frame(2.0);
  Finish();
  // Count is the total number of passes: 0.5 s of lead-in and three times 0.5 s make 2.0 s, or
  // 96000 frames, from a file of 48000.
  const size_t start = 12000, end = start + 96000;
  EXPECT_EQ(PeakOf(left, 0, start), 0.0f);
  for (size_t k = 0; k < 96000; ++k)
    ASSERT_NEAR(left[start + k], Cosine440(k), 1e-5) << k;
  EXPECT_EQ(PeakOf(left, end, left.size()), 0.0f);
  const std::vector<Received> received = recorder.All();
  // The marker sits on the loop's end, yet it arrives once, after the last pass and ahead of the
  // end of the event.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].Label, "End");
  // Times are on the engine's clock and include the 0.25 s before the post: 2.25 s is frame
  // 108000. Rounding to whole frames absorbs floating-point error.
  EXPECT_EQ(std::llround(received[0].Time * k_Rate), int64_t(end));
  EXPECT_EQ(std::llround(received[1].Time * k_Rate), int64_t(end));
}

TEST_F(Playback, PauseLeavesExactlyItsLengthOfSilenceAndResumeKeepsThePhase)
{
  StartWithSound(Generate(48000, Sine443));
  Audio::PostEvent(1, 0);
  Frame(0.25);
  Audio::PostEvent(3, 0);
  Frame(0.25);
  Audio::PostEvent(4, 0);
  Frame(0.5);
  Finish();
  for (size_t k = 0; k < 12000; ++k)
    ASSERT_NEAR(left[k], Sine443(k), 1e-5) << k;
  EXPECT_EQ(PeakOf(left, 12000, 24000), 0.0f);
  // The second half of the output is the tone from its own frame 12000 on, shifted by the 12000
  // frames of the pause.
  for (size_t k = 12000; k < 36000; ++k)
    ASSERT_NEAR(left[k + 12000], Sine443(k), 1e-5) << k;
  // Both edges of the pause lie at the tone's peak, near 0.5 in size. A fade on either side would
  // pull these samples down.
  EXPECT_GT(std::fabs(left[11999]), 0.4f);
  EXPECT_GT(std::fabs(left[24000]), 0.4f);
}

TEST_F(Playback, StopFadesOutWithinTenMillisecondsWithoutAStep)
{
  StartWithSound(Generate(48000, Sine443));
  Audio::PostEvent(1, 0);
  Frame(0.25);
  Audio::PostEvent(2, 0);
  Frame(0.25);
  Finish();
  const size_t stop = 12000;
  // The largest step of the tone itself: 2 pi f / rate of its amplitude.
  const float toneStep = float(0.5 * k_TwoPi * 443.0 / k_Rate) * 1.05f;
  // The tone's steepest step is about 0.029, and the extra 5 % leaves room for the slope of the
  // fade. A hard cut here would be a step of about 0.5. The first comparison spans the stop
  // itself.
  for (size_t k = stop; k < stop + 480; ++k)
    ASSERT_LE(std::fabs(left[k] - left[k - 1]), toneStep) << k;
  // One millisecond after the stop the tone must still have been near full level, so the fade
  // starts from there instead of dropping at once.
  EXPECT_GT(PeakOf(left, stop, stop + 48), 0.4f);
  EXPECT_EQ(PeakOf(left, stop + 480, left.size()), 0.0f);
}

// A constant signal of 0.5 from 1 m and 2 m, ahead and off to the side.
struct SpaceCase
{
  const char* Name;
  uint32_t GameObject;
  float Position[3];
  float Listener[3];
  const char* Keys;     // more keys of the sound
  // For an offset of (0.6, 0, 0.8) the distance is 1 and side, the part of the direction along the
  // listener's right, is 0.6. The angle is 1.6 pi/4, which gives 0.309 on the left and 0.951 on
  // the right.
  double Left, Right;  // gains by hand: 1/d, then cos and sin of (side + 1) pi/4
  // The listener's front and up; the right is up x front.
  float Front[3] = {0, 0, 1};
  // With these defaults up x front is (1, 0, 0), so +X is on the right. Turning the front to -Z
  // makes it (-1, 0, 0) and swaps the sides.
  float Up[3] = {0, 1, 0};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.Name; }

// Playback already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Space : public Playback, public ::testing::WithParamInterface<SpaceCase>
{
};

TEST_P(Space, DistanceAndDirectionGiveTheGains)
{
  const SpaceCase& c = GetParam();
  StartWithSound(std::vector<float>(4800, 0.5f), c.Keys);
  Audio::RegisterGameObject(c.GameObject);
  // Object and listener are placed before the post and the single Update, so the gains stay the
  // same for the whole sound.
  Audio::SetGameObjectTransform(c.GameObject, c.Position[0], c.Position[1], c.Position[2], 0, 0, 0);
  Audio::SetListenerPosition(c.Listener[0], c.Listener[1], c.Listener[2]);
  Audio::SetListenerOrientation(c.Front[0], c.Front[1], c.Front[2], c.Up[0], c.Up[1], c.Up[2]);
  Audio::PostEvent(1, c.GameObject);
  Frame(0.1);
  Finish();
  // Frame 2400 is the middle of the 4800-frame sound, away from its start and end.
  EXPECT_NEAR(left[2400], 0.5 * c.Left, 1e-5);
  EXPECT_NEAR(right[2400], 0.5 * c.Right, 1e-5);
}

// Object 0 and unpositioned sounds skip both distance and panning and keep 1.0 per channel, while
// a positioned sound straight ahead gets 0.707. Under one metre the 1/d gain is held at 1. The
// tilted listener has a front of length 2, so up x front is (2, 0, 0) and must be normalised to
// give the level result. With front along up the product is zero, and +X serves as the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, Space,
    ::testing::Values(
        SpaceCase{"GlobalObjectIsCentredAndUnattenuated", 0, {30, 0, 0}, {0, 0, 0}, "", 1.0, 1.0},
        SpaceCase{"OneMetreAhead", 7, {0, 0, 1}, {0, 0, 0}, "", 0.70710678, 0.70710678},
        SpaceCase{"TwoMetresAheadIsHalfAsLoud", 7, {0, 0, 2}, {0, 0, 0}, "", 0.35355339, 0.35355339},
        SpaceCase{"InsideTheMinimumDistance", 7, {0, 0.5, 0}, {0, 0, 0}, "", 0.70710678, 0.70710678},
        SpaceCase{"RightOfTheListener", 7, {10.6, 5, 3.8}, {10, 5, 3}, "", 0.30901699, 0.95105652},
        SpaceCase{"LeftAtFourMetres", 7, {-2.4, 0, -3.2}, {0, 0, 0}, "", 0.25 * 0.95105652, 0.25 * 0.30901699},
        SpaceCase{"BeyondTheDefaultMaximum", 7, {0, 0, 101}, {0, 0, 0}, "", 0.0, 0.0},
        SpaceCase{"BeyondItsOwnMaximum", 7, {0, 0, 11}, {0, 0, 0}, R"(, "MaxDistance": 10)", 0.0, 0.0},
        SpaceCase{"WithinItsOwnMaximum", 7, {0, 0, 5}, {0, 0, 0}, R"(, "MaxDistance": 10)", 0.2 * 0.70710678,
                  0.2 * 0.70710678},
        SpaceCase{"UnpositionedFarBeyondItsMaximum", 7, {0, 0, 500}, {0, 0, 0}, R"(, "Positioned": false)", 1.0, 1.0},
        SpaceCase{"UnpositionedBesideTheListener", 7, {3, 0, 0}, {0, 0, 0}, R"(, "Positioned": false)", 1.0, 1.0},
        SpaceCase{"PositionedSaidOutright", 7, {0, 0, 2}, {0, 0, 0}, R"(, "Positioned": true)", 0.35355339,
                  0.35355339},
        SpaceCase{"FacingMinusZPlusXIsOnTheLeft", 7, {3, 0, 0}, {0, 0, 0}, "", 1.0 / 3.0, 0.0, {0, 0, -1}},
        SpaceCase{"FacingPlusXMinusZIsOnTheRight", 7, {0, 0, -2}, {0, 0, 0}, "", 0.0, 0.5, {1, 0, 0}},
        SpaceCase{"LookingDownTheRightStaysLevel", 7, {10.6, 5, 3.8}, {10, 5, 3}, "", 0.30901699, 0.95105652,
                  {0, -1.2f, 1.6f}, {0, 0.8f, 0.6f}},
        SpaceCase{"FrontAlongUpKeepsPlusXOnTheRight", 7, {2, 0, 0}, {0, 0, 0}, "", 0.0, 0.5, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.Name); });

TEST_F(Playback, ThirtyTwoFullScaleVoicesNeverLeaveTheRange)
{
  std::vector<float> square(48000);
  // Each half period lasts 55 frames, and voices start 144 frames apart, so their edges do not
  // line up and the sum keeps changing level.
  for (size_t k = 0; k < square.size(); ++k)
    square[k] = (k / 55) % 2 ? 1.0f : -1.0f;
  StartWithSound(square);
  for (int i = 0; i < 32; ++i)
  {
    Audio::PostEvent(1, 0);
    Frame(0.003);
  }
  Frame(1.0);
  Finish();
  EXPECT_LE(PeakOf(left, 0, left.size()), 1.0f);
  EXPECT_LE(PeakOf(right, 0, right.size()), 1.0f);
  // All 32 voices overlap in this stretch. The lower bound rules out staying in range by turning
  // the mix down to near silence.
  EXPECT_GT(PeakOf(left, 24000, 48000), 0.9f);
}

// Seventy quiet voices at once: 64 are heard (0.64), and that is said once.
TEST_F(Playback, AtMostSixtyFourSampleVoicesSound)
{
  StartWithSound(std::vector<float>(4800, 0.01f));
  for (int i = 0; i < 70; ++i)
    Audio::PostEvent(1, 0);
  Frame(0.05);
  Frame(0.05);
  // Taken after two updates, one per half of the sound, so a report repeated with each update
  // would be counted twice.
  const std::vector<std::string> messages = ReportedMessages::Take();
  Finish();
  EXPECT_NEAR(left[1200], 0.64, 1e-4);
  EXPECT_NEAR(left[3600], 0.64, 1e-4);
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "more than 64 sounds"), 1u);
}

TEST_F(Playback, MasterGainAndLimiterKeepALoudSumInRange)
{
  StartWithSound(std::vector<float>(4800, 0.9f));
  Audio::PostEvent(1, 0);
  Audio::PostEvent(1, 0);
  Frame(0.1);
  Finish();
  // 1.8 is held at full scale, never above it.
  EXPECT_FLOAT_EQ(PeakOf(left, 0, left.size()), 1.0f);
  // Two voices of 0.9 are still held at full scale in the middle of the sound, not just at a
  // single peak.
  EXPECT_NEAR(left[2400], 1.0, 1e-6);
}

// Music: one note from 0.5 s to 1.0 s of a four-second piece.
class MusicPlayback : public Playback
{
protected:
  void WritePiece()
  {
    // Without a tempo event MIDI runs at 120 quarter notes a minute, so 96 ticks last 0.5 s. The
    // times are deltas: 96 + 96 + 576 = 768 ticks, or 4 s.
    folder.Write("one.mid", File(0, 96, {Track({Event(0, {0xC0, 0}), Event(96, {0x90, 60, 110}),
                                                  Event(96, {0x80, 60, 0}), EndOfTrack(576)})}));
    folder.Write("bank.json", Bank("[]", R"([ { "Name": "A", "Midi": "one.mid" } ])"));
  }

  // Gives the channel's length when nothing exceeds the level, so a silent channel fails an onset
  // check instead of passing at frame 0.
  static size_t FirstAbove(const std::vector<float>& channel, float level)
  {
    for (size_t k = 0; k < channel.size(); ++k)
      if (std::fabs(channel[k]) > level)
        return k;
    return channel.size();
  }
};

TEST_F(MusicPlayback, ANoteSoundsFromItsTimeAndFadesAfterItsRelease)
{
  WritePiece();
  Start();
  Recorder recorder;
  Audio::PostEvent(1, 0, act_Midi, &Recorder::Callback, &recorder);
  for (int i = 0; i < 50; ++i)
    Frame(0.1);
  Finish();
  ASSERT_EQ(left.size(), 240000u);
  // The instrument's sample rises from zero: its onset is its first sample above -100 dB.
  const size_t onset = FirstAbove(left, 1e-5f);
  // Within 1 ms of 0.5 s. The signed conversion keeps an early onset from wrapping round to a huge
  // unsigned difference.
  EXPECT_LE(std::llabs(int64_t(onset) - 24000), 48) << onset;
  EXPECT_LT(PeakOf(left, 0, 24000 - 48), 1e-6f);
  EXPECT_GT(PeakOf(left, 24000, 36000), 0.05f);
  // From 3.75 s on, 2.75 s after the note-off, the release must have died away.
  EXPECT_LT(PeakOf(left, 180000, 240000), 1e-3f);
  // Program change, note-on and note-off; the end of the track is not reported as a message.
  EXPECT_EQ(recorder.Count(act_Midi), 3u);
}

TEST_F(MusicPlayback, PausingHoldsTheNoteAndResumeContinuesIt)
{
  WritePiece();
  Start();
  Recorder recorder;
  Audio::PostEvent(1, 0, act_Midi, &Recorder::Callback, &recorder);
  Frame(0.75);
  Audio::PostEvent(3, 0);
  Frame(0.5);
  Audio::PostEvent(4, 0);
  Frame(0.2);
  Finish();
  EXPECT_GT(PeakOf(left, 30000, 36000), 0.02f);
  // Exactly zero: the held note leaves no decaying tail in the pause.
  EXPECT_EQ(PeakOf(left, 36000, 60000), 0.0f);
  // The note sounds on at once after the pause, where it was held.
  EXPECT_GT(PeakOf(left, 60000, 60480), 0.02f);
  const std::vector<Received> received = recorder.All();
  ASSERT_EQ(received.size(), 2u);  // the note-off comes at 1.5 s, after this run
  EXPECT_NEAR(received[1].Time, 0.5, 1e-9);
}

TEST_F(MusicPlayback, WithoutASoundFontMusicKeepsItsTimesInSilence)
{
  WritePiece();
  // No test writes this path, so the font cannot be loaded and the music has no instrument to
  // sound with.
  Start({folder.Path + "missing/GM.sf2"});
  Recorder recorder;
  Audio::PostEvent(1, 0, act_Midi, &Recorder::Callback, &recorder);
  Audio::PostEvent(1, 0, act_Midi, &Recorder::Callback, &recorder);
  Frame(2.0);
  const std::vector<std::string> messages = ReportedMessages::Take();
  Finish();
  // Two posts of the piece still give a single report of the font.
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "missing/GM.sf2"), 1u);
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "SoundFont"), 1u);
  EXPECT_EQ(PeakOf(left, 0, left.size()), 0.0f);
  const std::vector<Received> received = recorder.All();
  ASSERT_EQ(received.size(), 6u);
  // Each of the three messages comes once per post, and the two pieces are merged in time order
  // instead of one following the other.
  const double times[] = {0.0, 0.0, 0.5, 0.5, 1.0, 1.0};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(received[i].Time, times[i], 1e-9) << i;
}

// A bank with one bad entry (a truncated MIDI file, as a cut-short download
// leaves it) loads the rest: the good sound plays at its level, the bad entry
// and the event that names it are reported once each with bank, entry and
// reason, and posting that event plays nothing.
TEST_F(Playback, OneBadEntryCostsOnlyItselfAndWhatNamesIt)
{
  folder.Write("a.wav", WaveBytes(Generate(48000, Cosine440), 1, 48000, SampleEncoding::Float32));
  const Bytes midi = File(0, 96, {Track({Event(0, {0x90, 60, 100}), Event(96, {0x80, 60, 0}), EndOfTrack(0)})});
  // Dropping six bytes removes the four of the end-of-track event and the note-off's two data
  // bytes, so the track breaks off inside an event.
  folder.Write("cut.mid", Bytes(midi.begin(), midi.end() - 6));
  // The bad music entry and the event that uses it stand before the good ones, so loading has to
  // carry on past both.
  folder.Write("bank.json", R"({
    "Music": [ { "Name": "Cut", "Midi": "cut.mid" } ],
    "Sounds": [ { "Name": "A", "File": "a.wav" } ],
    "Events": [ { "Id": 5, "Actions": [ { "Type": "Play", "Target": "Cut" } ] },
                { "Id": 1, "Actions": [ { "Type": "Play", "Target": "A" } ] } ] })");
  Start();
  Audio::PostEvent(5, 0);
  Frame(0.5);
  Audio::PostEvent(1, 0);
  Frame(1.0);
  Finish();
  EXPECT_EQ(PeakOf(left, 0, 24000), 0.0f);
  EXPECT_NEAR(PeakOf(left, 24000, 72000), 0.5f, 1e-4f);
  const std::vector<std::string> messages = ReportedMessages::Take();
  const std::string bank = "Audio: sound bank '" + folder.Path + "bank.json': ";
  EXPECT_EQ(ReportedMessages::CountContaining(messages, bank + "Music[0] \"Cut\" skipped: Music[0].Midi: 'cut.mid'"),
            1u);
  EXPECT_EQ(ReportedMessages::CountContaining(messages, bank + "Events[0] skipped: Events[0].Actions[0].Target"), 1u);
  // The two reports above are the only ones about the bank; posting the skipped event adds no
  // third.
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "sound bank '"), 2u);
}
