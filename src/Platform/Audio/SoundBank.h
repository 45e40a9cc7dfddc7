#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One sound bank file: timed sounds and music, playlists of them, events by
// 32-bit id with their actions, and state groups. Immutable once loaded, so the
// sound thread and the loader can share it.
struct WaveSamples;

class SoundBank
{
public:
  /// How far a positioned sound is heard unless it names its own "MaxDistance" (m).
  static constexpr float k_DefaultMaxDistance = 100.0f;

  enum ItemKind : uint8_t
  {
    sik_Marker,  // Label
    sik_Midi,    // Status, Data1, Data2
  };

  // Something that happens at a time of a timeline.
  struct Item
  {
    double Time = 0.0;  // s from the start of the timeline
    ItemKind Kind = sik_Marker;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    std::string Label;
  };

  // A sound or a piece of music: a length, items by time and an optional loop region.
  struct Timeline
  {
    std::string Name;
    double Duration = 0.0;  // s
    bool HasLoop = false;
    double LoopStart = 0.0;  // s
    double LoopEnd = 0.0;    // s, > LoopStart
    uint32_t LoopCount = 0;  // passes through the loop region; 0 loops for ever
    std::vector<Item> Items; // sorted by time, ties in file order
    std::shared_ptr<const WaveSamples> Samples;  // a sound's samples; null: silent
    bool IsMusic = false;    // channel messages go to a synthesizer
    std::string SoundFont;   // music: the bank's own SoundFont file; empty: the default one
    float MaxDistance = k_DefaultMaxDistance;  // m; silent beyond it
    bool Positioned = true;  // false: heard at its own level wherever the listener is
  };

  // What a play action starts: one timeline, or a playlist of timelines in order.
  struct Playable
  {
    std::string Name;
    std::vector<uint32_t> Timelines;  // indices into Timelines
    bool IsPlaylist = false;
    bool LoopPlaylist = false;
    bool RandomPlaylist = false;  // each play is one item chosen at random (takes of one sound)
  };

  enum ActionType : uint8_t
  {
    sat_Play,
    sat_Stop,
    sat_Pause,
    sat_Resume,
    sat_SetState,
  };

  struct Action
  {
    ActionType Type = sat_Play;
    uint32_t Playable = 0;     // sat_Play: index into Playables
    std::string Target;        // stop, pause, resume: name of what they act on; empty: everything
    bool GameObjectScope = false;  // stop, pause, resume: only the posting game object
    uint32_t Group = 0;        // sat_SetState
    uint32_t State = 0;        // sat_SetState
    bool HasCondition = false; // the action runs only while ConditionGroup is in ConditionState
    uint32_t ConditionGroup = 0;
    uint32_t ConditionState = 0;
  };

  struct Event
  {
    uint32_t Id = 0;
    std::string Name;
    std::vector<Action> Actions;
  };

  struct StateGroup
  {
    uint32_t Id = 0;
    std::string Name;
    std::vector<uint32_t> States;
    uint32_t Default = 0;
  };

  /// Reads the bank file at path (sound and MIDI files relative to its folder);
  /// returns null with a message in outError when the file is no bank. An entry
  /// that is invalid (or names a file that is) is left out and listed in SkippedEntries.
  static std::shared_ptr<const SoundBank> Load(const std::string& path, std::string& outError);
  /// Reads a bank from JSON text; files are looked up in folder (ends in '/' or is empty).
  static std::shared_ptr<const SoundBank> Parse(const std::string& text, const std::string& folder,
                                                std::string& outError);
  /// The one spelling of a path under which a bank is known: '/' separators, no "." or
  /// doubled separators ("resources\\sounds\\.\\a.json" -> "resources/sounds/a.json").
  static std::string NormalisePath(const std::string& path);
  /// Whether a file of a bank folder is a bank: "*.json", not hidden (editors' lock and backup files are).
  static bool IsBankFile(const std::string& path);
  /// The bank files directly in folder (ends in '/'), as folder plus name, sorted;
  /// outError is set when the folder cannot be read.
  static std::vector<std::string> ListBankFiles(const std::string& folder, std::string& outError);

  std::string Path;
  std::vector<Timeline> Timelines;
  std::vector<Playable> Playables;
  std::vector<Event> Events;
  std::vector<StateGroup> StateGroups;
  /// Entries left out for a fault of their own: "Music[0] \"Name\" skipped: reason".
  std::vector<std::string> SkippedEntries;
};
