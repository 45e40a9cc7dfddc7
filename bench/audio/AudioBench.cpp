#include "Audio/ConcurrentQueue.h"
#include "Audio/NullAudioSink.h"
#include "Audio/SoundBank.h"
#include "Audio/SoundEngine.h"

#include "MidiWriter.h"
#include "SoundWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
  // One looping sound dense with markers, as a busy music track is with MIDI messages.
  std::shared_ptr<const SoundBank> DenseBank(int markers)
  {
    std::string json = R"({ "Sounds": [ { "Name": "Dense", "Duration": 10, "Loop": {}, "Markers": [)";
    for (int i = 0; i < markers; ++i)
      json += (i ? "," : "") + std::string(R"({ "Time": )") + std::to_string(10.0 * i / markers) + R"(, "Label": "M" })";
    json += R"(] } ], "Events": [ { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Dense" } ] } ] })";
    std::string error;
    return SoundBank::Parse(json, "", error);
  }

  void CountCallback(unsigned long, const AudioCallbackInfo* info) { ++*static_cast<int64_t*>(info->Cookie); }
}

// Sound-thread passes of 5 ms over voices that each pass 200 items a second.
static void BM_SoundEnginePass(benchmark::State& state)
{
  NullAudioSink sink;
  SoundEngine engine(sink, 0.0);
  AudioCommand load;
  load.Type = AudioCommand::ack_LoadBank;
  load.Bank = DenseBank(2000);
  engine.Apply(load);
  AudioCommand object;
  object.Type = AudioCommand::ack_Register;
  engine.Apply(object);
  int64_t delivered = 0;
  for (int64_t v = 0; v < state.range(0); ++v)
  {
    AudioCommand post;
    post.Type = AudioCommand::ack_Post;
    post.EventId = 1;
    post.Value = uint32_t(v + 1);
    post.Flags = 0x4;
    post.Callback = &CountCallback;
    post.Cookie = &delivered;
    engine.Apply(post);
  }
  double now = 0.0;
  for (auto _ : state)
  {
    now += 0.005;
    engine.Advance(now);
  }
  state.counters["notifications/s"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoundEnginePass)->Arg(1)->Arg(16)->Arg(128);

// One producer thread pushing while this thread drains, as the sound thread hands records to the main thread.
static void BM_ConcurrentQueueHandOver(benchmark::State& state)
{
  for (auto _ : state)
  {
    ConcurrentQueue<int> queue;
    constexpr int k_Count = 100000;
    std::thread producer([&] {
      for (int i = 0; i < k_Count; ++i)
        queue.Push(i);
    });
    int received = 0, value = 0;
    while (received < k_Count)
      received += queue.TryPop(value);
    producer.join();
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ConcurrentQueueHandOver)->Unit(benchmark::kMillisecond);

namespace
{
  // Takes everything and keeps nothing, as a device would after the mix.
  class DiscardingSink : public IAudioSink
  {
  public:
    bool WantsSamples() const override { return true; }
    uint32_t SampleRate() const override { return 48000; }
    void Write(const float* frames, size_t frameCount) override { benchmark::DoNotOptimize(frames[frameCount]); }
  };

  // A looping 2 s effect and a 60 s General MIDI piece on all 16 channels, in a folder of their own.
  std::shared_ptr<const SoundBank> MixBank(const std::string& folder)
  {
    using namespace Vireo::AssetGenerator;
    SoundDescription effect;
    SoundLayer tone;
    tone.duration = 2.0;
    tone.frequency = 220.0;
    tone.endFrequency = 440.0;
    tone.amplitude = 0.3;
    SoundLayer noise;
    noise.waveform = Waveform::Noise;
    noise.duration = 2.0;
    noise.lowPass = 1500.0;
    noise.amplitude = 0.2;
    effect.layers = {tone, noise};
    std::ofstream(folder + "effect.wav", std::ios::binary) << WriteSound(effect);

    MidiPiece piece;
    piece.ticksPerQuarter = 96;
    piece.tempos = {{0, 500000}};
    MidiTrack track;
    for (uint8_t channel = 0; channel < 16; ++channel)
    {
      track.programs.push_back({0, channel, uint8_t(channel * 8)});
      track.controls.push_back({0, channel, 10, uint8_t(channel * 8)});
      for (uint32_t beat = 0; beat < 120; ++beat)
        track.notes.push_back({beat * 96, 80, channel, uint8_t(40 + channel * 2 + beat % 5), 90});
    }
    piece.tracks = {track};
    piece.endTick = 120 * 96;
    std::string bytes, error;
    WriteMidi(piece, bytes, error);
    std::ofstream(folder + "piece.mid", std::ios::binary) << bytes;

    const std::string json = R"({ "Sounds": [ { "Name": "Effect", "File": "effect.wav", "Loop": {} } ],
      "Music": [ { "Name": "Piece", "Midi": "piece.mid" } ],
      "Events": [ { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Effect" } ] },
                  { "Id": 2, "Actions": [ { "Type": "Play", "Target": "Piece" } ] } ] })";
    return SoundBank::Parse(json, folder, error);
  }

  double ThreadCpuSeconds()
  {
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
  }

  // Seconds of this thread's CPU time to render 60 s of sound in 5 ms passes:
  // the cost on one core, whatever else the machine runs.
  double RenderMinute(const std::shared_ptr<const SoundBank>& bank, int voices, bool music)
  {
    DiscardingSink sink;
    SoundEngine engine(sink, 0.0);
    AudioCommand load;
    load.Type = AudioCommand::ack_LoadBank;
    load.Bank = bank;
    engine.Apply(load);
    uint32_t playing = 1;
    auto post = [&](uint32_t event, uint32_t object) {
      AudioCommand command;
      command.Type = AudioCommand::ack_Post;
      command.EventId = event;
      command.GameObject = object;
      command.Value = playing++;
      engine.Apply(command);
    };
    for (int v = 0; v < voices; ++v)
    {
      AudioCommand place;
      place.Type = AudioCommand::ack_Register;
      place.GameObject = uint32_t(v + 1);
      engine.Apply(place);
      place.Type = AudioCommand::ack_Transform;
      place.Values[0] = float(10.0 * std::cos(v * 0.2));
      place.Values[2] = float(10.0 * std::sin(v * 0.2));
      engine.Apply(place);
      post(1, uint32_t(v + 1));
    }
    AudioCommand global;
    global.Type = AudioCommand::ack_Register;
    engine.Apply(global);
    if (music)
      post(2, 0);
    const double start = ThreadCpuSeconds();
    for (int pass = 1; pass <= 12000; ++pass)
      engine.Advance(pass * 0.005);
    return ThreadCpuSeconds() - start;
  }
}

namespace
{
  std::string FirstSoundFont()
  {
    for (const std::string& path : AudioSettings().SoundFonts)
    {
      struct stat status;
      if (stat(path.c_str(), &status) == 0)
        return path;
    }
    return "";
  }

  // CPU seconds the library's own command-line player takes to render the piece
  // to a file with the engine's synthesizer settings; a negative value when it
  // is not installed or fails.
  double PeerRenderSeconds(const std::string& folder, const std::string& soundFont)
  {
    const std::string program = "/usr/bin/fluidsynth";
    struct stat status;
    if (soundFont.empty() || stat(program.c_str(), &status) != 0)
      return -1.0;
    // Linear interpolation as the engine's, through the player's start-up commands.
    std::ofstream(folder + "peer.cfg") << "interp 1\n";
    std::vector<std::string> arguments{program, "-n", "-i", "-q", "-f", folder + "peer.cfg", "-F", folder + "peer.wav", "-r", "48000", "-g", "0.4",
                                       "-R", "0", "-C", "0", "-o", "synth.polyphony=64", "-o", "synth.cpu-cores=1",
                                       "-o", "player.reset-synth=0", soundFont, folder + "piece.mid"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      return -1.0;
    int exitStatus = 0;
    struct rusage usage = {};
    if (wait4(child, &exitStatus, 0, &usage) != child || !WIFEXITED(exitStatus) || WEXITSTATUS(exitStatus) != 0)
      return -1.0;
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 + double(usage.ru_stime.tv_sec) +
           double(usage.ru_stime.tv_usec) * 1e-6;
  }

}

// 32 positioned sample voices and one General MIDI piece of 16 channels: the
// cost of mixing as a share of real time, and the synthesizer's part of it,
// beside the library's own command-line render of the same piece.
static void BM_MixMinuteOfSound(benchmark::State& state)
{
  const std::string folder = (std::filesystem::temp_directory_path() / "vireo-audio-bench/").string();
  std::filesystem::create_directories(folder);
  const auto bank = MixBank(folder);
  if (!bank)
  {
    state.SkipWithError("the bench's bank did not load");
    return;
  }
  double all = 0.0, synth = 0.0, peer = -1.0;
  for (auto _ : state)
  {
    synth = RenderMinute(bank, 0, true);
    all = RenderMinute(bank, 32, true);
    peer = PeerRenderSeconds(folder, FirstSoundFont());
  }
  state.counters["ratio_of_real_time"] = all / 60.0;
  state.counters["synth_share"] = synth / all;
  // The piece is the engine's minute of music: the peer renders the same file.
  if (peer > 0.0)
  {
    state.counters["peer_ratio_of_real_time"] = peer / 60.0;
    state.counters["music_cpu_vs_peer"] = synth / peer;
  }
  else
    state.SetLabel("the library's command-line player is not installed: no peer figure");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MixMinuteOfSound)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
