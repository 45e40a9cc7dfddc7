#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

// One software General MIDI synthesizer playing one piece of music. Channel
// messages are queued with the output frame they belong at and take effect at
// the nearest boundary of the synthesizer's 64-frame blocks (within 0.7 ms).
// Sound thread only.
class MusicSynth
{
public:
  /// A synthesizer at sampleRate with the SoundFont file loaded; null with a message.
  static std::unique_ptr<MusicSynth> Create(const std::string& soundFont, uint32_t sampleRate, std::string& outError);
  ~MusicSynth();
  MusicSynth(const MusicSynth&) = delete;
  MusicSynth& operator=(const MusicSynth&) = delete;

  /// A channel message (status byte with its channel) for output frame `frame`.
  void Queue(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2);
  /// Writes `frames` interleaved stereo frames for output frames firstFrame on
  /// (overwriting out); queued messages are placed relative to firstFrame.
  void Render(int64_t firstFrame, size_t frames, float* out);
  /// Releases every note of every channel (the sustain pedal too); they fade as the instruments do.
  void AllNotesOff();
  /// Back to the state of a new synthesizer, for the next piece.
  void Reset();
  /// Synthesizer voices sounding, releases included (for tests and statistics).
  int ActiveVoices() const;

private:
  struct Message
  {
    int64_t Frame = 0;  // output frame
    uint8_t Status = 0, Data1 = 0, Data2 = 0;
  };
  static constexpr int k_Block = 64;

  MusicSynth() = default;
  void Send(const Message& message);
  // What the synthesizer's channels are set to beyond its settings.
  void i_Configure();

  _fluid_hashtable_t* i_Settings = nullptr;
  _fluid_synth_t* i_Synth = nullptr;
  std::deque<Message> i_Incoming;  // output frames, placed at the next Render
  std::deque<Message> i_Queue;     // synthesizer frames
  float i_Left[k_Block] = {}, i_Right[k_Block] = {};
  int i_Used = k_Block;   // frames of the current block already handed out
  int64_t i_Frame = 0;    // synthesizer frames rendered into blocks so far
};
