// The synthesizer behind music: its voices beside the library's own MIDI
// player on the same file, and its sound on a reused synthesizer.
#include "Audio/AudioCommand.h"
#include "Audio/IAudioSink.h"
#include "Audio/MusicSynth.h"
#include "Audio/SoundBank.h"
#include "Audio/SoundEngine.h"

#include "MidiWriter.h"
#include "TempFolder.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

using namespace Vireo::AssetGenerator;

namespace
{
  constexpr uint32_t k_Rate = 48000;

  std::string SoundFont()
  {
    for (const std::string& path : AudioSettings().SoundFonts)
    {
      struct stat status;
      if (stat(path.c_str(), &status) == 0)
        return path;
    }
    return "";
  }

  class CountingSink : public IAudioSink
  {
  public:
    bool WantsSamples() const override { return true; }
    uint32_t SampleRate() const override { return k_Rate; }
    void Write(const float*, size_t) override {}
  };

  class KeepingSink : public IAudioSink
  {
  public:
    bool WantsSamples() const override { return true; }
    uint32_t SampleRate() const override { return k_Rate; }
    void Write(const float* frames, size_t count) override { Frames.insert(Frames.end(), frames, frames + 2 * count); }
    std::vector<float> Frames;
  };

  // As the soundtrack is made: bar-long pad chords and short notes on other
  // channels, and channel 0 busy with controllers on every thirty-second.
  std::string SoundtrackLikePiece(uint32_t bars)
  {
    constexpr uint32_t k_Quarter = 480, k_Bar = 4 * k_Quarter, k_ThirtySecond = k_Quarter / 8;
    MidiPiece piece;
    piece.ticksPerQuarter = k_Quarter;
    piece.tempos = {{0, 500000}};
    MidiTrack lights, pad, bass, lead;
    constexpr uint8_t k_Corners[4] = {4, 5, 93, 91};
    for (uint32_t tick = 0; tick < bars * k_Bar; tick += k_ThirtySecond)
    {
      const uint8_t value = uint8_t(127 - (tick / k_ThirtySecond) % 8 * 14);
      lights.controls.push_back({tick, 0, 1, value});
      lights.controls.push_back({tick, 0, k_Corners[tick / k_Quarter % 4], value});
      lights.controls.push_back({tick, 0, 2, uint8_t(tick / k_ThirtySecond % 128)});
    }
    pad.programs.push_back({0, 4, 89});
    bass.programs.push_back({0, 2, 38});
    lead.programs.push_back({0, 5, 81});
    constexpr uint8_t k_Chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    for (uint32_t bar = 0; bar < bars; ++bar)
    {
      for (uint8_t key : k_Chords[bar % 4])
        pad.notes.push_back({bar * k_Bar, k_Bar, 4, key, 60});
      for (uint32_t eighth = 0; eighth < 8; ++eighth)
        bass.notes.push_back({bar * k_Bar + eighth * k_Quarter / 2, k_Quarter / 2 - 40, 2,
                              uint8_t(33 + (eighth % 3) * 7), 100});
      lead.notes.push_back({bar * k_Bar, 3 * k_Quarter, 5, uint8_t(76 + bar % 5), 90});
    }
    piece.tracks = {lights, pad, bass, lead};
    piece.endTick = bars * k_Bar;
    std::string bytes, error;
    EXPECT_TRUE(WriteMidi(piece, bytes, error)) << error;
    return bytes;
  }

  // The synthesizer's settings as the engine makes them, for the library's player.
  fluid_settings_t* PeerSettings()
  {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", double(k_Rate));
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.polyphony", 64);
    // Offline: the player follows the rendered samples, not the wall clock.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    return settings;
  }

  // Voices sounding, sampled every 0.1 s, as the library's own player plays the file.
  std::vector<int> PeerVoices(const std::string& midiPath, const std::string& soundFont, double seconds)
  {
    fluid_settings_t* settings = PeerSettings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<int> voices;
    if (synth && fluid_synth_sfload(synth, soundFont.c_str(), 1) != FLUID_FAILED)
    {
      fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_LINEAR);
      fluid_player_t* player = new_fluid_player(synth);
      fluid_player_add(player, midiPath.c_str());
      fluid_player_play(player);
      float left[64], right[64];
      for (int64_t frame = 0; frame < int64_t(seconds * k_Rate);)
      {
        fluid_synth_write_float(synth, 64, left, 0, 1, right, 0, 1);
        frame += 64;
        if (frame % 4800 < 64)
          voices.push_back(fluid_synth_get_active_voice_count(synth));
      }
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth)
      delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return voices;
  }

  // The same through the sound engine, in passes of 5 ms.
  std::vector<int> EngineVoices(const std::shared_ptr<const SoundBank>& bank, const std::string& soundFont,
                                double seconds)
  {
    CountingSink sink;
    AudioSettings settings;
    settings.SoundFonts = {soundFont};
    SoundEngine engine(sink, 0.0, settings);
    AudioCommand load;
    load.Type = AudioCommand::ack_LoadBank;
    load.Bank = bank;
    engine.Apply(load);
    AudioCommand object;
    object.Type = AudioCommand::ack_Register;
    engine.Apply(object);
    AudioCommand post;
    post.Type = AudioCommand::ack_Post;
    post.EventId = 1;
    post.Value = 1;
    engine.Apply(post);
    std::vector<int> voices;
    for (int pass = 1; pass * 0.005 <= seconds + 1.0e-9; ++pass)
    {
      engine.Advance(pass * 0.005);
      if (pass % 20 == 0)
        voices.push_back(int(engine.SynthVoiceCount()));
    }
    return voices;
  }

  double Mean(const std::vector<int>& values)
  {
    double sum = 0.0;
    for (int v : values)
      sum += v;
    return values.empty() ? 0.0 : sum / double(values.size());
  }

  // Half a second of a rising line on a lead, in 64-frame blocks of output.
  std::vector<float> PlayLine(MusicSynth& synth)
  {
    for (int i = 0; i < 6; ++i)
    {
      synth.Queue(i * 4000, 0x90, uint8_t(61 + i), 100);
      synth.Queue(i * 4000 + 3500, 0x80, uint8_t(61 + i), 0);
    }
    std::vector<float> out(2 * 24000);
    synth.Render(0, 24000, out.data());
    return out;
  }
}

TEST(MusicSynthVoices, ASoundtrackLikePieceKeepsAsManyVoicesAsTheLibrarysOwnPlayer)
{
  const std::string soundFont = SoundFont();
  if (soundFont.empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  TempFolder folder;
  folder.Write("piece.mid", SoundtrackLikePiece(12));
  folder.Write("bank.json", std::string(R"({ "Music": [ { "Name": "Piece", "Midi": "piece.mid", "Positioned": false } ],
    "Events": [ { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Piece" } ] } ] })"));
  std::string error;
  const auto bank = SoundBank::Load(folder.Path + "bank.json", error);
  ASSERT_TRUE(bank) << error;
  const double seconds = 24.0;
  const std::vector<int> ours = EngineVoices(bank, soundFont, seconds);
  const std::vector<int> peer = PeerVoices(folder.Path + "piece.mid", soundFont, seconds);
  ASSERT_EQ(ours.size(), peer.size());
  // Pads held for a bar and released into the next chord: well above the notes of one moment.
  ASSERT_GT(Mean(peer), 6.0);
  EXPECT_NEAR(Mean(ours), Mean(peer), 0.1 * Mean(peer));
  EXPECT_LE(*std::max_element(ours.begin(), ours.end()), int(1.1 * *std::max_element(peer.begin(), peer.end())) + 1);
}

TEST(MusicSynthReset, AReusedSynthesizerPlaysAsANewOne)
{
  const std::string soundFont = SoundFont();
  if (soundFont.empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  std::string error;
  std::unique_ptr<MusicSynth> fresh = MusicSynth::Create(soundFont, k_Rate, error);
  ASSERT_TRUE(fresh) << error;
  const std::vector<float> expected = PlayLine(*fresh);
  std::unique_ptr<MusicSynth> reused = MusicSynth::Create(soundFont, k_Rate, error);
  ASSERT_TRUE(reused) << error;
  // Another piece first, on another program, cut off by the reset.
  reused->Queue(0, 0xC0, 40, 0);
  reused->Queue(0, 0x90, 50, 110);
  std::vector<float> scratch(2 * 4800);
  reused->Render(0, 4800, scratch.data());
  reused->Reset();
  const std::vector<float> played = PlayLine(*reused);
  float peak = 0.0f, difference = 0.0f;
  for (size_t i = 0; i < expected.size(); ++i)
  {
    peak = std::max(peak, std::fabs(expected[i]));
    difference = std::max(difference, std::fabs(expected[i] - played[i]));
  }
  ASSERT_GT(peak, 0.01f);
  // Interpolation and programs as on a new synthesizer, and nothing of the last
  // piece left sounding: the same line within a hundredth of its peak (the
  // library's default interpolation alone is four hundredths off).
  EXPECT_LE(difference, 0.01f * peak);
  // Nothing sounds once the reset was made and the line has rung out.
  reused->Reset();
  reused->Render(0, 4800, scratch.data());
  EXPECT_TRUE(std::all_of(scratch.begin(), scratch.end(), [](float v) { return v == 0.0f; }));
  EXPECT_EQ(reused->ActiveVoices(), 0);
}

namespace
{
  // The piece posted on `copies` game objects in one pass; after `leaderGoes` s
  // the first object is unregistered. The mix and the voices every 0.1 s.
  struct UnisonRun
  {
    std::vector<float> Mix;
    std::vector<int> Voices;
  };
  UnisonRun PlayInUnison(const std::shared_ptr<const SoundBank>& bank, const std::string& soundFont, int copies,
                         double leaderGoes, double seconds)
  {
    KeepingSink sink;
    AudioSettings settings;
    settings.SoundFonts = {soundFont};
    SoundEngine engine(sink, 0.0, settings);
    AudioCommand load;
    load.Type = AudioCommand::ack_LoadBank;
    load.Bank = bank;
    engine.Apply(load);
    for (int copy = 0; copy < copies; ++copy)
    {
      AudioCommand object;
      object.Type = AudioCommand::ack_Register;
      object.GameObject = uint32_t(copy + 1);
      engine.Apply(object);
      AudioCommand post;
      post.Type = AudioCommand::ack_Post;
      post.EventId = 1;
      post.GameObject = uint32_t(copy + 1);
      post.Value = uint32_t(copy + 1);
      engine.Apply(post);
    }
    UnisonRun run;
    for (int pass = 1; pass * 0.005 <= seconds + 1.0e-9; ++pass)
    {
      if (pass == int(std::lround(leaderGoes / 0.005)))
      {
        AudioCommand gone;
        gone.Type = AudioCommand::ack_Unregister;
        gone.GameObject = 1;
        engine.Apply(gone);
      }
      engine.Advance(pass * 0.005);
      if (pass % 20 == 0)
        run.Voices.push_back(int(engine.SynthVoiceCount()));
    }
    run.Mix = std::move(sink.Frames);
    return run;
  }
}

// Two visualizers each play the level's music on their own emitter: heard once.
TEST(MusicSynthVoices, TheSameUnplacedPieceStartedTwiceInOnePassSoundsOnce)
{
  const std::string soundFont = SoundFont();
  if (soundFont.empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  TempFolder folder;
  folder.Write("piece.mid", SoundtrackLikePiece(4));
  folder.Write("bank.json", std::string(R"({ "Music": [ { "Name": "Piece", "Midi": "piece.mid", "Positioned": false } ],
    "Events": [ { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Piece" } ] } ] })"));
  std::string error;
  const auto bank = SoundBank::Load(folder.Path + "bank.json", error);
  ASSERT_TRUE(bank) << error;
  // The first copy's object goes after 3 s: the other keeps the music going unchanged.
  const UnisonRun once = PlayInUnison(bank, soundFont, 1, 100.0, 6.0);
  const UnisonRun twice = PlayInUnison(bank, soundFont, 2, 3.0, 6.0);
  ASSERT_EQ(once.Mix.size(), twice.Mix.size());
  float peak = 0.0f, difference = 0.0f;
  for (size_t i = 0; i < once.Mix.size(); ++i)
  {
    peak = std::max(peak, std::fabs(once.Mix[i]));
    difference = std::max(difference, std::fabs(once.Mix[i] - twice.Mix[i]));
  }
  ASSERT_GT(peak, 0.01f);
  EXPECT_LE(difference, 1.0e-6f);
  EXPECT_EQ(twice.Voices, once.Voices);
}
