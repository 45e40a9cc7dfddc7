#include "Audio/ConcurrentQueue.h"
#include "Audio/NullAudioSink.h"
#include "Audio/SoundBank.h"
#include "Audio/SoundEngine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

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

BENCHMARK_MAIN();
