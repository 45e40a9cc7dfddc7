/*
 * Turns a bank's JSON text into a SoundBank of timelines, playables, state groups and events. Load
 * reads the file and hands its text and folder to Parse, which runs a BankReader over the parsed
 * document. The reader takes the sections in a fixed order, because playlists and actions turn
 * names into indices of entries already read. Faults travel as BankError exceptions: one inside an
 * entry skips that entry and is noted in SkippedEntries, while one at the top level rejects the
 * whole bank. No BankError leaves Parse; callers get a null pointer and a message.
 */
#include "Audio/SoundBank.h"

#include "Audio/BankFile.h"
#include "Audio/MidiFile.h"
#include "Audio/WaveFile.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace
{
  using Value = Vireo::Object;

  // Shortest loop region accepted, so that a pass can never spin on a loop.
  constexpr double k_MinLoopLength = 0.001;

  // The first fault found while reading a bank, with where it was found.
  struct BankError
  {
    // Complete text, its place included, such as "Sounds[2].Loop: expected an object".
    std::string Message;
  };

  // Being noreturn lets functions such as Id end in a call to it without returning a value.
  [[noreturn]] void Throw(const std::string& where, const std::string& what)
  {
    throw BankError{where.empty() ? what : where + ": " + what};
  }

  // Each reader calls this before looking up a key, so a misspelt optional key is reported instead
  // of silently ignored, and Find is then used on objects only. Keys must match exactly, case
  // included.
  void CheckKeys(const Value& object, const std::string& where, std::initializer_list<const char*> allowed)
  {
    if (!object.IsComposition())
      Throw(where, "expected an object");
    for (auto member = object.ChildrenBegin(); member != object.ChildrenEnd(); ++member)
    {
      const std::string& key = member->GetName();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
        Throw(where, "unknown key \"" + key + "\"");
    }
  }

  // Null means the key is absent. The pointer reaches into the parsed document, so it must not
  // outlive it.
  const Value* Find(const Value& object, const char* key)
  {
    auto member = object.FindChild(key);
    return member == object.ChildrenEnd() ? nullptr : &member->GetValue();
  }

  // These two build the path shown in messages: Child("Events[0]", "Actions") gives
  // "Events[0].Actions", and Element of that with 1 gives "Events[0].Actions[1]".
  std::string Child(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
  std::string Element(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

  // An absent optional key and an explicit "" both come back empty; a caller that must tell them
  // apart asks Find as well, as ReadMusic does for "SoundFont".
  std::string String(const Value& object, const char* key, const std::string& where, bool required = true)
  {
    const Value* value = Find(object, key);
    if (!value)
    {
      if (required)
        Throw(where, std::string("missing \"") + key + "\"");
      return {};
    }
    if (!value->IsString())
      Throw(Child(where, key), "expected a text");
    return value->GetString();
  }

  // Util's reader takes NaN and Infinity, which no time or length may be.
  double Number(const Value& value, const std::string& where)
  {
    if (!value.IsNumber() || !std::isfinite(value.GetDouble()))
      Throw(where, "expected a finite number");
    return value.GetDouble();
  }

  // A JSON integer from 0 to 2^32 - 1.
  bool IsUint(const Value& value)
  {
    if (!value.IsIntegral())
      return false;
    // An unsigned value is compared in its own kind, so one beyond the signed range meets the
    // limit before any conversion: 4294967295 passes, 4294967296 does not.
    if (value.GetNumberKind() == Vireo::nk_UInt)
      return value.GetUInt64() <= 0xFFFFFFFFull;
    return value.GetInt64() >= 0 && value.GetInt64() <= 0xFFFFFFFFll;
  }

  // Ids are unsigned 32-bit numbers, written as numbers or as texts ("0xA53E13A8", "1234").
  uint32_t Id(const Value& value, const std::string& where)
  {
    if (IsUint(value))
      return uint32_t(value.GetInt64());
    if (value.IsString())
    {
      const char* text = value.GetString().c_str();
      const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
      const char* digits = hex ? text + 2 : text;
      char* end = nullptr;
      // strtoull sets errno on overflow but does not clear it on success, so an older error would
      // otherwise refuse a good id.
      errno = 0;
      // The base is fixed by the prefix: "0xA53E13A8" is read from "A53E13A8" in base 16 as
      // 2772308904, and "0100" is decimal 100, not octal.
      const unsigned long long number = std::strtoull(digits, &end, hex ? 16 : 10);
      // An empty digit string covers both "" and "0x". A leading minus must be refused by hand,
      // since strtoull would accept and negate it, and the end check refuses trailing characters
      // as in "12a".
      if (*digits && *digits != '-' && *digits != '+' && *end == '\0' && errno == 0 && number <= 0xFFFFFFFFull)
        return uint32_t(number);
    }
    Throw(where, "expected an unsigned 32-bit id");
  }

  uint32_t RequiredId(const Value& object, const char* key, const std::string& where)
  {
    const Value* value = Find(object, key);
    if (!value)
      Throw(where, std::string("missing \"") + key + "\"");
    return Id(*value, Child(where, key));
  }

  const Value& Array(const Value& object, const char* key, const std::string& where)
  {
    // Static, so that a missing key can be answered with a reference that stays valid. Callers see
    // it as an array of no elements and need no case of their own.
    static const Value empty(Vireo::ot_Array);
    const Value* value = Find(object, key);
    if (!value)
      return empty;
    if (!value->IsArray())
      Throw(Child(where, key), "expected an array");
    return *value;
  }

  // Needs the final timeline.Duration, against which each time is checked. Items are appended in
  // the order written; AddTimeline sorts them later.
  void ReadMarkers(const Value& object, const std::string& where, SoundBank::Timeline& timeline)
  {
    const Value& markers = Array(object, "Markers", where);
    for (unsigned i = 0; i < markers.GetArraySize(); ++i)
    {
      const std::string at = Element(Child(where, "Markers"), i);
      CheckKeys(markers[i], at, {"Time", "Label"});
      const Value* time = Find(markers[i], "Time");
      if (!time)
        Throw(at, "missing \"Time\"");
      SoundBank::Item item;
      item.Kind = SoundBank::sik_Marker;
      item.Time = Number(*time, Child(at, "Time"));
      // Both ends are allowed: in a sound of 2 s, markers at 0 and at 2 are accepted.
      if (item.Time < 0.0 || item.Time > timeline.Duration)
        Throw(Child(at, "Time"), "outside the sound's length");
      item.Label = String(markers[i], "Label", at, false);
      timeline.Items.push_back(std::move(item));
    }
  }

  // Call it once timeline.Duration is final: the length is both the default end and the upper
  // limit. An empty "Loop" object loops the whole sound, so a sound shorter than k_MinLoopLength
  // is refused even then.
  void ReadLoop(const Value& object, const std::string& where, SoundBank::Timeline& timeline)
  {
    const Value* loop = Find(object, "Loop");
    if (!loop)
      return;
    const std::string at = Child(where, "Loop");
    CheckKeys(*loop, at, {"Start", "End", "Count"});
    timeline.HasLoop = true;
    timeline.LoopStart = 0.0;
    timeline.LoopEnd = timeline.Duration;
    if (const Value* start = Find(*loop, "Start"))
      timeline.LoopStart = Number(*start, Child(at, "Start"));
    if (const Value* end = Find(*loop, "End"))
      timeline.LoopEnd = Number(*end, Child(at, "End"));
    if (const Value* count = Find(*loop, "Count"))
    {
      if (!IsUint(*count))
        Throw(Child(at, "Count"), "expected a whole number of passes (0 loops for ever)");
      timeline.LoopCount = uint32_t(count->GetInt64());
    }
    // With a length of 4 s, a Start of 1 alone gives the region 1 to 4. A Start of 4 leaves a
    // region of length zero and is refused, as is an End before the Start.
    if (timeline.LoopStart < 0.0 || timeline.LoopEnd > timeline.Duration ||
        timeline.LoopEnd - timeline.LoopStart < k_MinLoopLength)
      Throw(at, "the loop region must lie inside the sound and last at least a millisecond");
  }

  void ReadMaxDistance(const Value& object, const std::string& where, SoundBank::Timeline& timeline)
  {
    if (const Value* distance = Find(object, "MaxDistance"))
    {
      const double metres = Number(*distance, Child(where, "MaxDistance"));
      // Checked as a double, before the value is narrowed to float. Without the key the timeline
      // keeps its own default.
      if (metres < 1.0 || metres > 1.0e6)
        Throw(Child(where, "MaxDistance"), "expected a distance from 1 m to 1000 km");
      timeline.MaxDistance = float(metres);
    }
  }

  void ReadPositioned(const Value& object, const std::string& where, SoundBank::Timeline& timeline)
  {
    if (const Value* positioned = Find(object, "Positioned"))
    {
      if (!positioned->IsBool())
        Throw(Child(where, "Positioned"), "expected true or false");
      timeline.Positioned = positioned->GetBool();
    }
  }

  // A SoundFont 2 file starts as a RIFF form of type "sfbk".
  bool IsSoundFont(const std::string& path, std::string& outError)
  {
    uint64_t size = 0;
    const int descriptor = BankFile::OpenRegular(path, size, outError);
    if (descriptor < 0)
      return false;
    uint8_t header[12] = {};
    // The size test comes first, so a file shorter than the header is not read at all.
    const bool read = size >= 12 && pread(descriptor, header, 12, 0) == 12;
    // Closed before the result is judged, so that both ways out below release the descriptor.
    close(descriptor);
    // Bytes 4 to 7 hold the RIFF length and are not compared. Only the header is looked at, so a
    // damaged file can pass here and still fail when a synthesizer loads it.
    if (!read || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "sfbk", 4) != 0)
    {
      outError = "not a SoundFont file";
      return false;
    }
    return true;
  }

  // The sort must be stable: MIDI messages at one time keep the order in which they were added,
  // and a marker from the bank stays behind music events of the same time, because ReadMarkers
  // appends after them.
  void SortItems(SoundBank::Timeline& timeline)
  {
    std::stable_sort(timeline.Items.begin(), timeline.Items.end(),
                     [](const SoundBank::Item& a, const SoundBank::Item& b) { return a.Time < b.Time; });
  }

  // Lives for one bank and fills i_Bank, which must outlive it. The entry readers change the bank
  // and the lookup tables only as their last steps, so an entry that throws leaves nothing half
  // added.
  class BankReader
  {
  public:
    BankReader(SoundBank& bank, const std::string& folder) : i_Bank(bank), i_Folder(folder) {}

    void Read(const Value& root)
    {
      // A fault here, or a section that is not an array, is thrown outside ReadEach's try block
      // and so costs the whole bank.
      CheckKeys(root, "", {"Name", "Sounds", "Music", "Playlists", "StateGroups", "Events"});
      // Sounds and music first: playlists and events name them.
      ReadEach(root, "Sounds", &BankReader::ReadSound);
      ReadEach(root, "Music", &BankReader::ReadMusic);
      ReadEach(root, "Playlists", &BankReader::ReadPlaylist);
      ReadEach(root, "StateGroups", &BankReader::ReadStateGroup);
      ReadEach(root, "Events", &BankReader::ReadEvent);
    }

  private:
    // The member pointer lets the five sections share one loop and one error policy. Only
    // BankError is caught; other exceptions, such as a failed allocation, pass through.
    void ReadEach(const Value& root, const char* key, void (BankReader::*read)(const Value&, const std::string&))
    {
      const Value& entries = Array(root, key, "");
      // One bad entry costs only itself (and what names it); the rest of the bank plays.
      for (unsigned i = 0; i < entries.GetArraySize(); ++i)
      {
        try
        {
          (this->*read)(entries[i], Element(key, i));
        }
        catch (const BankError& error)
        {
          std::string entry = Element(key, i);
          // The entry may have failed because it is no object at all, so that is tested before its
          // name is looked up for the message.
          const Value* name = entries[i].IsComposition() ? Find(entries[i], "Name") : nullptr;
          if (name && name->IsString())
            entry += " \"" + name->GetString() + "\"";
          i_Bank.SkippedEntries.push_back(entry + " skipped: " + error.Message);
        }
      }
    }

    // Files a bank names stay inside its folder.
    std::string FilePath(const std::string& name, const std::string& where) const
    {
      std::string path, error;
      if (!BankFile::Resolve(i_Folder, name, path, error))
        Throw(where, "'" + name + "': " + error);
      // Normalised, so that spellings such as "a/./b.wav" and "a/b.wav" end as the same text.
      return SoundBank::NormalisePath(path);
    }

    void AddTimeline(SoundBank::Timeline timeline, const std::string& where)
    {
      SortItems(timeline);
      SoundBank::Playable playable;
      playable.Name = timeline.Name;
      // The index the timeline will get once it is pushed below: with three timelines stored, the
      // playable records 3. Nothing may be added to Timelines in between.
      playable.Timelines.push_back(uint32_t(i_Bank.Timelines.size()));
      // Goes before the push because it throws on an empty or repeated name; the timeline is then
      // dropped and no unused one is left in the bank.
      AddPlayable(std::move(playable), where);
      i_Bank.Timelines.push_back(std::move(timeline));
    }

    void AddPlayable(SoundBank::Playable playable, const std::string& where)
    {
      if (playable.Name.empty())
        Throw(where, "empty \"Name\"");
      // Sounds, music and playlists share this one table of names. emplace leaves an existing
      // entry alone, so the first holder of a name keeps it and the later entry is skipped. The
      // stored index is the place the playable takes on the next push.
      if (!i_Names.emplace(playable.Name, uint32_t(i_Bank.Playables.size())).second)
        Throw(where, "the name \"" + playable.Name + "\" is used twice");
      i_Bank.Playables.push_back(std::move(playable));
    }

    void ReadSound(const Value& object, const std::string& where)
    {
      CheckKeys(object, where, {"Name", "Duration", "File", "Loop", "Markers", "MaxDistance", "Positioned"});
      SoundBank::Timeline timeline;
      timeline.Name = String(object, "Name", where);
      const Value* duration = Find(object, "Duration");
      const std::string file = String(object, "File", where, false);
      // True when both or neither are given. An empty "File" counts as absent, so it may stand
      // beside "Duration" but not alone.
      if ((duration != nullptr) == !file.empty())
        Throw(where, "give either \"Duration\" or \"File\"");
      if (duration)
      {
        // A sound given by length alone has no Samples; zero is a permitted length.
        timeline.Duration = Number(*duration, Child(where, "Duration"));
        if (timeline.Duration < 0.0)
          Throw(Child(where, "Duration"), "negative length");
      }
      else
      {
        WaveFile wave;
        auto samples = std::make_shared<WaveSamples>();
        std::string error;
        if (!wave.LoadSamples(FilePath(file, Child(where, "File")), *samples, error))
          Throw(Child(where, "File"), "'" + file + "': " + error);
        // Set before the loop and markers are read, since both are checked against it.
        timeline.Duration = wave.Duration;
        timeline.Samples = std::move(samples);
      }
      ReadMaxDistance(object, where, timeline);
      ReadPositioned(object, where, timeline);
      ReadLoop(object, where, timeline);
      ReadMarkers(object, where, timeline);
      AddTimeline(std::move(timeline), where);
    }

    void ReadMusic(const Value& object, const std::string& where)
    {
      CheckKeys(object, where, {"Name", "Midi", "Duration", "Loop", "Markers", "SoundFont", "MaxDistance",
                                  "Positioned"});
      SoundBank::Timeline timeline;
      timeline.Name = String(object, "Name", where);
      timeline.IsMusic = true;
      const std::string soundFont = String(object, "SoundFont", where, false);
      // Asks for the key itself and not for a non-empty text, so that an explicit "" is passed to
      // FilePath and not taken for a missing font.
      if (Find(object, "SoundFont"))
      {
        const std::string at = Child(where, "SoundFont");
        timeline.SoundFont = FilePath(soundFont, at);
        std::string error;
        if (!IsSoundFont(timeline.SoundFont, error))
          Throw(at, "'" + soundFont + "': " + error);
      }
      ReadMaxDistance(object, where, timeline);
      ReadPositioned(object, where, timeline);
      const std::string file = String(object, "Midi", where);
      MidiFile midi;
      std::string error;
      if (!midi.Load(FilePath(file, Child(where, "Midi")), error))
        Throw(Child(where, "Midi"), "'" + file + "': " + error);
      timeline.Duration = midi.Duration;
      // The bank's length replaces the MIDI file's and may be shorter or longer. It must be
      // settled before the events are copied and the loop is read.
      if (const Value* duration = Find(object, "Duration"))
      {
        timeline.Duration = Number(*duration, Child(where, "Duration"));
        if (timeline.Duration < 0.0)
          Throw(Child(where, "Duration"), "negative length");
      }
      // Leaving at the first late event relies on midi.Events being in time order. With a length
      // of 10 s, events at 9.9 and 10 are kept and the copy ends at 10.5.
      for (const MidiFile::Event& event : midi.Events)
      {
        // What lies past the music's length would never play.
        if (event.Time > timeline.Duration)
          break;
        SoundBank::Item item;
        item.Time = event.Time;
        if (event.Kind == MidiFile::mek_Channel)
        {
          item.Kind = SoundBank::sik_Midi;
          item.Status = event.Status;
          item.Data1 = event.Data1;
          item.Data2 = event.Data2;
        }
        else
        {
          // Events of other kinds than channel messages become markers labelled with their text,
          // beside those the bank lists itself.
          item.Kind = SoundBank::sik_Marker;
          item.Label = event.Text;
        }
        timeline.Items.push_back(std::move(item));
      }
      ReadLoop(object, where, timeline);
      ReadMarkers(object, where, timeline);
      AddTimeline(std::move(timeline), where);
    }

    void ReadPlaylist(const Value& object, const std::string& where)
    {
      CheckKeys(object, where, {"Name", "Items", "Loop", "Random"});
      SoundBank::Playable playable;
      playable.Name = String(object, "Name", where);
      playable.IsPlaylist = true;
      if (const Value* loop = Find(object, "Loop"))
      {
        if (!loop->IsBool())
          Throw(Child(where, "Loop"), "expected true or false");
        playable.LoopPlaylist = loop->GetBool();
      }
      if (const Value* random = Find(object, "Random"))
      {
        if (!random->IsBool())
          Throw(Child(where, "Random"), "expected true or false");
        playable.RandomPlaylist = random->GetBool();
        // Tested inside the "Random" branch, which works because "Loop" has been read by then.
        if (playable.RandomPlaylist && playable.LoopPlaylist)
          Throw(where, "a random playlist plays one item and cannot loop");
      }
      const Value& items = Array(object, "Items", where);
      if (items.GetArraySize() == 0)
        Throw(where, "a playlist needs at least one item");
      double length = 0.0;
      for (unsigned i = 0; i < items.GetArraySize(); ++i)
      {
        const std::string at = Element(Child(where, "Items"), i);
        if (!items[i].IsString())
          Throw(at, "expected the name of a sound or music");
        auto found = i_Names.find(items[i].GetString());
        // Playlists do not nest: a playlist's name is refused like an unknown one. A sound that
        // was skipped earlier is unknown too, so the playlist naming it is skipped in turn.
        if (found == i_Names.end() || i_Bank.Playables[found->second].IsPlaylist)
          Throw(at, std::string("no sound or music named \"") + items[i].GetString() + "\"");
        // Element 0 exists because each playable that is not a playlist comes from AddTimeline,
        // which gives it exactly one timeline.
        const uint32_t timeline = i_Bank.Playables[found->second].Timelines[0];
        playable.Timelines.push_back(timeline);
        // An item listed twice counts twice, as it takes its place in the list twice.
        length += i_Bank.Timelines[timeline].Duration;
      }
      // Without a least length, a playlist of zero-length sounds could loop without time moving
      // on. Two items of 0.0004 s add up to 0.0008 and are refused; three reach 0.0012 and pass.
      if (playable.LoopPlaylist && length < k_MinLoopLength)
        Throw(where, "a looping playlist must last at least a millisecond");
      // Registered last, so that the playlist's own name is not yet known while its items are
      // looked up.
      AddPlayable(std::move(playable), where);
    }

    void ReadStateGroup(const Value& object, const std::string& where)
    {
      CheckKeys(object, where, {"Id", "Name", "States", "Default"});
      SoundBank::StateGroup group;
      group.Id = RequiredId(object, "Id", where);
      group.Name = String(object, "Name", where, false);
      const Value& states = Array(object, "States", where);
      for (unsigned i = 0; i < states.GetArraySize(); ++i)
        group.States.push_back(Id(states[i], Element(Child(where, "States"), i)));
      // Without "Default" the first listed state is taken. A group with no states keeps the
      // field's initial value, and giving it a "Default" is an error, since nothing in the list
      // can match.
      if (const Value* initial = Find(object, "Default"))
      {
        group.Default = Id(*initial, Child(where, "Default"));
        if (std::find(group.States.begin(), group.States.end(), group.Default) == group.States.end())
          Throw(Child(where, "Default"), "not one of the group's states");
      }
      else if (!group.States.empty())
        group.Default = group.States[0];
      i_Bank.StateGroups.push_back(std::move(group));
    }

    void ReadEvent(const Value& object, const std::string& where)
    {
      CheckKeys(object, where, {"Id", "Name", "Actions"});
      SoundBank::Event event;
      event.Id = RequiredId(object, "Id", where);
      if (i_EventIds.count(event.Id))
        Throw(Child(where, "Id"), "the event id is used twice");
      event.Name = String(object, "Name", where, false);
      const Value& actions = Array(object, "Actions", where);
      // A fault in one action drops the whole event, so an event never runs with part of its
      // actions.
      for (unsigned i = 0; i < actions.GetArraySize(); ++i)
        event.Actions.push_back(ReadAction(actions[i], Element(Child(where, "Actions"), i)));
      // Recorded only after every action was read: an event that is skipped leaves its id free for
      // a later entry.
      i_EventIds.insert(event.Id);
      i_Bank.Events.push_back(std::move(event));
    }

    // Fills the fields that belong to the action's type and refuses keys of the other types, so
    // that a misplaced key is not quietly ignored.
    SoundBank::Action ReadAction(const Value& object, const std::string& where)
    {
      CheckKeys(object, where, {"Type", "Target", "Scope", "Group", "State", "When"});
      SoundBank::Action action;
      const std::string type = String(object, "Type", where);
      if (type == "Play")
        action.Type = SoundBank::sat_Play;
      else if (type == "Stop")
        action.Type = SoundBank::sat_Stop;
      else if (type == "Pause")
        action.Type = SoundBank::sat_Pause;
      else if (type == "Resume")
        action.Type = SoundBank::sat_Resume;
      else if (type == "SetState")
        action.Type = SoundBank::sat_SetState;
      else
        Throw(Child(where, "Type"), "unknown action \"" + type + "\"");

      // Splits the types in two: those that act on sounds, and "SetState", which needs a group and
      // a state instead.
      const bool targeted = action.Type != SoundBank::sat_SetState;
      if (!targeted && (Find(object, "Target") || Find(object, "Scope")))
        Throw(where, "\"SetState\" takes no \"Target\" or \"Scope\"");
      if (targeted && (Find(object, "Group") || Find(object, "State")))
        Throw(where, "only \"SetState\" takes \"Group\" and \"State\"");

      if (action.Type == SoundBank::sat_Play)
      {
        if (Find(object, "Scope"))
          Throw(where, "\"Play\" takes no \"Scope\"");
        action.Target = String(object, "Target", where);
        auto found = i_Names.find(action.Target);
        if (found == i_Names.end())
          Throw(Child(where, "Target"), "no sound, music or playlist named \"" + action.Target + "\"");
        // An index and not a pointer: Playables only grows while the bank is read, so the index
        // stays right when the vector moves its elements.
        action.Playable = found->second;
      }
      else if (targeted)
      {
        // For stop, pause and resume the target is optional and is not looked up in i_Names, so a
        // name this bank does not define is accepted here.
        action.Target = String(object, "Target", where, false);
        const std::string scope = String(object, "Scope", where, false);
        // An absent scope and "Global" mean the same: both leave GameObjectScope at its default.
        if (scope == "GameObject")
          action.GameObjectScope = true;
        else if (!scope.empty() && scope != "Global")
          Throw(Child(where, "Scope"), "expected \"Global\" or \"GameObject\"");
      }
      else
      {
        action.Group = RequiredId(object, "Group", where);
        action.State = RequiredId(object, "State", where);
      }

      // A condition may stand on an action of any type. Both ids are required, so a condition is
      // either complete or the event is skipped.
      if (const Value* when = Find(object, "When"))
      {
        const std::string at = Child(where, "When");
        CheckKeys(*when, at, {"Group", "State"});
        action.HasCondition = true;
        action.ConditionGroup = RequiredId(*when, "Group", at);
        action.ConditionState = RequiredId(*when, "State", at);
      }
      return action;
    }

    SoundBank& i_Bank;
    std::string i_Folder;
    std::unordered_map<std::string, uint32_t> i_Names;
    std::unordered_set<uint32_t> i_EventIds;
  };
}

// The folder is where the files named by the bank are looked up. A bank with skipped entries still
// counts as a success, so SkippedEntries must be read to learn of them. Path is left for Load to
// set.
std::shared_ptr<const SoundBank> SoundBank::Parse(const std::string& text, const std::string& folder,
                                                  std::string& outError)
{
  // Util's reader: iterative, with its depth limit and exact numbers.
  Value document;
  std::string parseError;
  size_t offset = 0;
  if (!Vireo::JSONSerializer::DeserializeObjectFromString(document, text, &parseError, &offset))
  {
    // Report the line of the fault, which is what an author looks for.
    offset = std::min(offset, text.size());
    const size_t line = 1 + std::count(text.begin(), text.begin() + offset, '\n');
    outError = "line " + std::to_string(line) + ": " + parseError;
    return nullptr;
  }
  auto bank = std::make_shared<SoundBank>();
  try
  {
    BankReader(*bank, folder).Read(document);
  }
  catch (const BankError& error)
  {
    outError = error.Message;
    return nullptr;
  }
  return bank;
}

// Works on the text alone and does not ask the file system, so symbolic links are not followed:
// "a\b/../c.wav" becomes "a/c.wav".
std::string SoundBank::NormalisePath(const std::string& path)
{
  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (slashed.empty())
    return slashed;
  return std::filesystem::path(slashed).lexically_normal().generic_string();
}

bool SoundBank::IsBankFile(const std::string& path)
{
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  // The extension must be in lower case. Names with a leading dot are left out, which keeps hidden
  // files from being taken for banks.
  return file.extension() == ".json" && name[0] != '.';
}

// The folder is put before each name as it stands, so it must end with a slash.
std::vector<std::string> SoundBank::ListBankFiles(const std::string& folder, std::string& outError)
{
  std::vector<std::string> files;
  std::error_code error;
  // The error_code forms are used throughout, so a folder that cannot be read ends the loop
  // instead of throwing.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (IsBankFile(it->path().string()) && it->is_regular_file(error))
      files.push_back(folder + it->path().filename().string());
  // Files found before the failure are still returned, so a caller has to look at outError and not
  // only at the list.
  if (error)
    outError = error.message();
  // A directory is listed in no particular order; sorting gives the same sequence on each run.
  std::sort(files.begin(), files.end());
  return files;
}

std::shared_ptr<const SoundBank> SoundBank::Load(const std::string& path, std::string& outError)
{
  const std::string normalised = NormalisePath(path);
  std::vector<uint8_t> bytes;
  if (!BankFile::ReadAll(normalised, bytes, outError))
    return nullptr;
  const size_t slash = normalised.rfind('/');
  // Keeps the slash: "Data/Audio/main.json" gives "Data/Audio/", and a bare "main.json" gives an
  // empty folder.
  const std::string folder = slash == std::string::npos ? std::string() : normalised.substr(0, slash + 1);
  auto parsed = Parse(std::string(bytes.begin(), bytes.end()), folder, outError);
  if (!parsed)
    return nullptr;
  // Casting const away is allowed because Parse created the object as a plain SoundBank and no one
  // else holds it yet.
  auto bank = std::const_pointer_cast<SoundBank>(parsed);
  bank->Path = normalised;
  return bank;
}
