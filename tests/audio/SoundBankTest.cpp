/*
 * Checks how a bank's JSON text becomes timelines, playables, state groups and events, and how
 * WAVE files are measured and decoded. The fixture fills a temporary folder with small good and
 * bad media files, and its strict Parse turns a skipped entry into a failure. Good banks are
 * compared field by field; a table of bad ones must each give an error text containing a given
 * fragment. Further tests cover file kinds and sizes, the shipped banks and the sample encodings.
 */
#include "Audio/BankFile.h"
#include "Audio/SoundBank.h"
#include "Audio/WaveFile.h"

#include "MidiBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace MidiBytes;

namespace
{
  // A mono 16-bit WAVE image of frameCount silent frames.
  std::vector<uint8_t> Wave(uint32_t sampleRate, uint32_t frameCount)
  {
    // WAVE fields are little-endian: the lowest byte goes out first.
    auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
      for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
    };
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows its own eight bytes: 36 header bytes plus two per frame.
    // For 2000 frames that is 4036, in a file of 4044 bytes.
    le32(out, 36 + frameCount * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(out, 16);
    // Format tag 1 (PCM) and one channel, two bytes each. The channel count lands at byte 22,
    // which SetUp overwrites.
    out.insert(out.end(), {1, 0, 1, 0});
    le32(out, sampleRate);
    le32(out, sampleRate * 2);
    // Two bytes per frame at byte 32 and 16 bits per sample at byte 34, then the data chunk, whose
    // size takes the last four of the 44 header bytes.
    out.insert(out.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
    le32(out, frameCount * 2);
    out.resize(out.size() + frameCount * 2, 0);
    return out;
  }

  class SoundBankFiles : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      folder.Write("click.wav", Wave(8000, 2000));
      // Three channels, and 12-bit samples: formats the mixer does not take.
      std::vector<uint8_t> three = Wave(8000, 600);
      // Byte 22 is the channel count and byte 32 the bytes per frame: three channels of two bytes
      // make 6. The 1200 data bytes then hold 200 whole frames, so the channel count is what gets
      // refused.
      three[22] = 3;
      three[32] = 6;
      folder.Write("three.wav", three);
      std::vector<uint8_t> twelve = Wave(8000, 100);
      twelve[34] = 12;
      folder.Write("twelve.wav", twelve);
      // The explicit length 12 is needed because the text holds zero bytes, and a plain C string
      // would end at the first of them. The two .sf2 files differ only in the form type after the
      // size, WAVE against sfbk.
      folder.Write("text.sf2", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
      folder.Write("piano.sf2", std::string("RIFF\x04\x00\x00\x00sfbk", 12));
      // With 96 ticks a quarter note and the default tempo, 96 ticks last 0.5 s: the marker is at
      // 0, the note starts at 0.5 s and ends at 1.0 s together with the track.
      folder.Write("theme.mid", File(0, 96, {Track({Text(0, 0x06, "Visualizer_Init"), Event(96, {0x91, 0, 100}),
                                                    Event(96, {0x81, 0, 0}), EndOfTrack(0)})}));
    }

    // The bank when every entry was read; else null, with the first skipped entry in error.
    std::shared_ptr<const SoundBank> Parse(const std::string& text, std::string& error)
    {
      // SoundBank::Parse can still return a bank after leaving out bad entries, which it lists in
      // SkippedEntries. Treating the first of them as the error lets one table of cases cover both
      // a text refused as a whole and a single bad entry.
      auto bank = SoundBank::Parse(text, folder.Path, error);
      if (bank && !bank->SkippedEntries.empty())
      {
        error = bank->SkippedEntries[0];
        return nullptr;
      }
      return bank;
    }

    TempFolder folder;
  };
}

TEST_F(SoundBankFiles, ReadsEveryPartOfABank)
{
  std::string error;
  // Ids are given both as hexadecimal strings and as plain numbers, and both forms must end up as
  // the same kind of 32-bit value.
  auto bank = Parse(R"({
    "Name": "Game",
    "Sounds": [
      { "Name": "Fire", "Duration": 1.5, "Markers": [ { "Time": 0.9, "Label": "B" }, { "Time": 0.4, "Label": "Fire" } ] },
      { "Name": "Click", "File": "click.wav" }
    ],
    "Music": [ { "Name": "Theme", "Midi": "theme.mid", "Loop": { "Start": 0.5, "Count": 3 },
                 "Markers": [ { "Time": 0.5, "Label": "Loop" } ] } ],
    "Playlists": [ { "Name": "Set", "Items": [ "Theme", "Fire" ], "Loop": true } ],
    "StateGroups": [ { "Id": "0xD55FED1A", "States": [ "0xB48A4391", 7 ], "Default": 7 } ],
    "Events": [
      { "Id": "0x7F1F2FB2", "Name": "Play_Fire", "Actions": [ { "Type": "Play", "Target": "Fire" } ] },
      { "Id": 12, "Actions": [ { "Type": "Pause", "Scope": "GameObject" }, { "Type": "Stop", "Target": "Theme" },
                               { "Type": "SetState", "Group": "0xD55FED1A", "State": "0xB48A4391" },
                               { "Type": "Play", "Target": "Set", "When": { "Group": "0xD55FED1A", "State": 7 } } ] }
    ]
  })", error);
  ASSERT_TRUE(bank) << error;

  // Timelines are numbered with the sounds first and then the music: Fire is 0, Click 1, Theme 2.
  // The playlist adds none of its own.
  ASSERT_EQ(bank->Timelines.size(), 3u);
  const SoundBank::Timeline& fire = bank->Timelines[0];
  ASSERT_EQ(fire.Items.size(), 2u);
  EXPECT_EQ(fire.Items[0].Label, "Fire");  // sorted by time
  // Click gives no duration, so it comes from the file: 2000 frames at 8000 a second are 0.25 s.
  EXPECT_DOUBLE_EQ(bank->Timelines[1].Duration, 0.25);

  const SoundBank::Timeline& theme = bank->Timelines[2];
  EXPECT_DOUBLE_EQ(theme.Duration, 1.0);
  EXPECT_TRUE(theme.HasLoop);
  EXPECT_DOUBLE_EQ(theme.LoopStart, 0.5);
  // The bank gives the loop a start but no end, so the loop runs to the end of the timeline.
  EXPECT_DOUBLE_EQ(theme.LoopEnd, 1.0);
  EXPECT_EQ(theme.LoopCount, 3u);
  // The MIDI marker and messages, with the bank's own marker after the message of equal time.
  ASSERT_EQ(theme.Items.size(), 4u);
  EXPECT_EQ(theme.Items[0].Label, "Visualizer_Init");
  EXPECT_EQ(theme.Items[1].Kind, SoundBank::sik_Midi);
  EXPECT_EQ(theme.Items[1].Status, 0x91);
  EXPECT_EQ(theme.Items[2].Label, "Loop");
  // The note's end falls exactly on the timeline's end and must still be kept.
  EXPECT_DOUBLE_EQ(theme.Items[3].Time, 1.0);

  // Each timeline is playable by itself, in the same order, and the playlist follows them at index
  // 3.
  ASSERT_EQ(bank->Playables.size(), 4u);
  const SoundBank::Playable& set = bank->Playables[3];
  EXPECT_TRUE(set.IsPlaylist);
  EXPECT_TRUE(set.LoopPlaylist);
  // Items are timeline indices in the playlist's own order: Theme is 2, Fire is 0.
  EXPECT_EQ(set.Timelines, (std::vector<uint32_t>{2, 0}));

  ASSERT_EQ(bank->StateGroups.size(), 1u);
  EXPECT_EQ(bank->StateGroups[0].Id, 0xD55FED1Au);
  EXPECT_EQ(bank->StateGroups[0].Default, 7u);

  ASSERT_EQ(bank->Events.size(), 2u);
  EXPECT_EQ(bank->Events[0].Id, 0x7F1F2FB2u);
  const auto& actions = bank->Events[1].Actions;
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].Type, SoundBank::sat_Pause);
  EXPECT_TRUE(actions[0].GameObjectScope);
  // A Pause without a target is accepted and leaves the name empty; here its scope is the game
  // object.
  EXPECT_TRUE(actions[0].Target.empty());
  EXPECT_EQ(actions[1].Target, "Theme");
  EXPECT_FALSE(actions[1].GameObjectScope);
  EXPECT_EQ(actions[2].State, 0xB48A4391u);
  // A Play target is resolved to a playable index while parsing, here 3 for the playlist, whereas
  // the Stop above keeps its target by name.
  EXPECT_EQ(actions[3].Playable, 3u);
  EXPECT_TRUE(actions[3].HasCondition);
}

TEST_F(SoundBankFiles, LoadResolvesFilesBesideTheBankThroughEitherSeparator)
{
  folder.Write("game.json", R"({ "Music": [ { "Name": "Theme", "Midi": "theme.mid" } ] })");
  std::string path = folder.Path + "game.json";
  // This turns the separators of the whole path, not just the last one, into backslashes. Loading
  // must still find the bank and theme.mid beside it.
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string error;
  auto bank = SoundBank::Load(path, error);
  ASSERT_TRUE(bank) << error;
  // The stored path is back in forward slashes, so a bank has the same path whichever separator
  // its caller used.
  EXPECT_EQ(bank->Path, folder.Path + "game.json");
}

struct MalformedCase
{
  const char* Name;
  // A std::string rather than a literal, because the deep nesting case is put together at run
  // time.
  std::string Json;
  const char* Message;  // part of the error text
};
// GoogleTest finds this by argument lookup and prints a case by its name instead of dumping the
// bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.Name; }

// Building on SoundBankFiles gives each case the media files of its SetUp, so a case that names
// theme.mid fails for its own fault and not for a missing file.
class SoundBankRefuses : public SoundBankFiles, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(SoundBankRefuses, WithTheFaultNamed)
{
  std::string error;
  // This is the fixture's strict Parse, so a bank that loads with an entry skipped counts as
  // refused too.
  EXPECT_FALSE(Parse(GetParam().Json, error));
  EXPECT_NE(error.find(GetParam().Message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundBankRefuses,
    ::testing::Values(
        MalformedCase{"NotJson", "{ \"Sounds\": [ }", "line 1"},
        MalformedCase{"UnknownKey", R"({ "Sound": [] })", "unknown key \"Sound\""},
        MalformedCase{"SoundWithoutLength", R"({ "Sounds": [ { "Name": "A" } ] })", "Sounds[0]: give either"},
        MalformedCase{"MissingWave", R"({ "Sounds": [ { "Name": "A", "File": "none.wav" } ] })", "none.wav"},
        MalformedCase{"BrokenMidi", R"({ "Music": [ { "Name": "A", "Midi": "click.wav" } ] })", "not a MIDI file"},
        MalformedCase{"MarkerPastTheEnd",
                      R"({ "Sounds": [ { "Name": "A", "Duration": 1, "Markers": [ { "Time": 2 } ] } ] })",
                      "Sounds[0].Markers[0].Time"},
        MalformedCase{"EmptyLoop", R"({ "Sounds": [ { "Name": "A", "Duration": 1, "Loop": { "Start": 1 } } ] })",
                      "Sounds[0].Loop"},
        MalformedCase{"NameTwice",
                      R"({ "Sounds": [ { "Name": "A", "Duration": 1 } ], "Music": [ { "Name": "A", "Midi": "theme.mid" } ] })",
                      "used twice"},
        MalformedCase{"PlaylistOfUnknown", R"({ "Playlists": [ { "Name": "P", "Items": [ "X" ] } ] })",
                      "Playlists[0].Items[0]"},
        MalformedCase{"SilentLoopingPlaylist",
                      R"({ "Sounds": [ { "Name": "A", "Duration": 0 } ], "Playlists": [ { "Name": "P", "Items": [ "A" ], "Loop": true } ] })",
                      "looping playlist"},
        MalformedCase{"LoopingTakes",
                      R"({ "Sounds": [ { "Name": "A", "Duration": 1 } ], "Playlists": [ { "Name": "P", "Items": [ "A" ], "Loop": true, "Random": true } ] })",
                      "Playlists[0]: a random playlist"},
        MalformedCase{"IdTooLarge", R"({ "Events": [ { "Id": "0x100000000" } ] })", "Events[0].Id"},
        MalformedCase{"NegativeId", R"({ "Events": [ { "Id": -1 } ] })", "Events[0].Id"},
        MalformedCase{"EventIdTwice", R"({ "Events": [ { "Id": 1 }, { "Id": "0x1" } ] })", "used twice"},
        MalformedCase{"UnknownAction", R"({ "Events": [ { "Id": 1, "Actions": [ { "Type": "Fade" } ] } ] })",
                      "unknown action \"Fade\""},
        MalformedCase{"PlayOfUnknown",
                      R"({ "Events": [ { "Id": 1, "Actions": [ { "Type": "Play", "Target": "X" } ] } ] })",
                      "Events[0].Actions[0].Target"},
        MalformedCase{"BadScope", R"({ "Events": [ { "Id": 1, "Actions": [ { "Type": "Stop", "Scope": "All" } ] } ] })",
                      "Scope"},
        MalformedCase{"StateWithoutGroup",
                      R"({ "Events": [ { "Id": 1, "Actions": [ { "Type": "SetState", "State": 2 } ] } ] })",
                      "missing \"Group\""},
        MalformedCase{"DefaultNotAState", R"({ "StateGroups": [ { "Id": 1, "States": [ 2 ], "Default": 3 } ] })",
                      "StateGroups[0].Default"},
        MalformedCase{"MidiOutsideTheFolder", R"({ "Music": [ { "Name": "A", "Midi": "../../../../dev/zero" } ] })",
                      "Music[0].Midi: '../../../../dev/zero': a \"..\" part"},
        MalformedCase{"WaveOutsideTheFolder", R"({ "Sounds": [ { "Name": "A", "File": "sub\\..\\..\\click.wav" } ] })",
                      "Sounds[0].File"},
        MalformedCase{"AbsoluteWave", R"({ "Sounds": [ { "Name": "A", "File": "/dev/zero" } ] })", "absolute"},
        MalformedCase{"NumberNoDoubleHolds", R"({ "Sounds": [ { "Name": "A", "Duration": -21e308 } ] })",
                      "line 1: number out of the range"},
        MalformedCase{"InfiniteDuration", R"({ "Sounds": [ { "Name": "A", "Duration": Infinity } ] })",
                      "line 1: Invalid value. at offset 41"},
        MalformedCase{"MarkerAtNaN",
                      R"({ "Sounds": [ { "Name": "A", "Duration": 1, "Markers": [ { "Time": NaN } ] } ] })",
                      "line 1: Invalid value. at offset 67"},
        MalformedCase{"ThreeChannels", R"({ "Sounds": [ { "Name": "A", "File": "three.wav" } ] })",
                      "Sounds[0].File: 'three.wav': only mono and stereo"},
        MalformedCase{"TwelveBitSamples", R"({ "Sounds": [ { "Name": "A", "File": "twelve.wav" } ] })",
                      "'twelve.wav': unsupported sample format"},
        MalformedCase{"SoundFontNotASoundFont",
                      R"({ "Music": [ { "Name": "A", "Midi": "theme.mid", "SoundFont": "text.sf2" } ] })",
                      "Music[0].SoundFont: 'text.sf2': not a SoundFont file"},
        MalformedCase{"MissingSoundFont",
                      R"({ "Music": [ { "Name": "A", "Midi": "theme.mid", "SoundFont": "none.sf2" } ] })",
                      "Music[0].SoundFont: 'none.sf2': cannot open"},
        MalformedCase{"SoundFontOutsideTheFolder",
                      R"({ "Music": [ { "Name": "A", "Midi": "theme.mid", "SoundFont": "..\\piano.sf2" } ] })",
                      "Music[0].SoundFont: '..\\piano.sf2': a \"..\" part"},
        MalformedCase{"MaxDistanceBelowAMetre",
                      R"({ "Sounds": [ { "Name": "A", "Duration": 1, "MaxDistance": 0.5 } ] })",
                      "Sounds[0].MaxDistance"},
        MalformedCase{"PositionedNotTrueOrFalse",
                      R"({ "Music": [ { "Name": "A", "Midi": "theme.mid", "Positioned": 0 } ] })",
                      "Music[0].Positioned: expected true or false"},
        MalformedCase{"NestedTooDeeply", "{ \"Sounds\": \n" + std::string(150000, '[') , "line 2: nested too deeply"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.Name); });


// Only regular files inside the bank's folder are read, and a whole-file read
// (a MIDI file, a WAVE file's samples) has a size limit.
TEST_F(SoundBankFiles, NamedFilesMustBeRegularAndOfSaneSize)
{
  // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a reader that did not look at the file's type would hang the test.
  ASSERT_EQ(mkfifo((folder.Path + "pipe.mid").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.Path + "folder.wav");
  // Sparse files: their length costs no disk.
  const std::vector<uint8_t> header = Wave(8000, 0);
  folder.Write("long.wav", header);
  // Twice the limit, with a matching data size patched in below, so that the size is at fault and
  // not a truncated data chunk.
  std::filesystem::resize_file(folder.Path + "long.wav", BankFile::k_MaxBytes * 2);
  std::vector<uint8_t> patched = header;
  // The samples fill the file after the 44-byte header: with a limit of 64 MiB, 134217728 - 44 =
  // 134217684 bytes.
  const uint32_t dataBytes = uint32_t(BankFile::k_MaxBytes * 2 - header.size());
  // The data size is the header's last field, so it starts four bytes before the header's end,
  // lowest byte first.
  for (int i = 0; i < 4; ++i)
    patched[header.size() - 4 + i] = uint8_t(dataBytes >> (8 * i));
  {
    // Opening for both input and output keeps the file's length. Opening for output alone would
    // cut it to nothing and lose the sparse part.
    std::fstream file(folder.Path + "long.wav", std::ios::in | std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(patched.data()), patched.size());
  }
  folder.Write("huge.mid", File(0, 96, {Track({EndOfTrack(0)})}));
  // A valid MIDI file grown to one byte over the limit, the smallest size that must be refused.
  std::filesystem::resize_file(folder.Path + "huge.mid", BankFile::k_MaxBytes + 1);

  struct Case
  {
    const char* json;
    const char* message;
  };
  const Case refused[] = {
      {R"({ "Music": [ { "Name": "A", "Midi": "pipe.mid" } ] })", "not a regular file"},
      {R"({ "Sounds": [ { "Name": "A", "File": "folder.wav" } ] })", "not a regular file"},
      {R"({ "Music": [ { "Name": "A", "Midi": "huge.mid" } ] })", "larger than 64 MiB"},
      {R"({ "Sounds": [ { "Name": "Long", "File": "long.wav" } ] })", "'long.wav': the samples are larger than 64 MiB"},
  };
  for (const Case& c : refused)
  {
    std::string error;
    EXPECT_FALSE(Parse(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }

  // Just within the limit, the samples are read.
  std::filesystem::resize_file(folder.Path + "long.wav", header.size() + BankFile::k_MaxBytes);
  const uint32_t within = uint32_t(BankFile::k_MaxBytes);
  for (int i = 0; i < 4; ++i)
    patched[header.size() - 4 + i] = uint8_t(within >> (8 * i));
  {
    std::fstream file(folder.Path + "long.wav", std::ios::in | std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(patched.data()), patched.size());
  }
  std::string error;
  auto bank = Parse(R"({ "Sounds": [ { "Name": "Long", "File": "long.wav" } ] })", error);
  ASSERT_TRUE(bank) << error;
  // Two bytes a frame: 67108864 bytes are 33554432 frames, or 4194.304 s at 8000 a second.
  EXPECT_DOUBLE_EQ(bank->Timelines[0].Duration, double(within / 2) / 8000.0);
  ASSERT_TRUE(bank->Timelines[0].Samples);
  EXPECT_EQ(bank->Timelines[0].Samples->FrameCount(), within / 2);
}

TEST(WaveFile, ReadsTheLengthAndRefusesTruncatedFiles)
{
  const std::vector<uint8_t> valid = Wave(8000, 4000);
  WaveFile wave;
  std::string error;
  ASSERT_TRUE(wave.Parse(valid.data(), valid.size(), error)) << error;
  EXPECT_EQ(wave.Channels, 1);
  EXPECT_EQ(wave.SampleRate, 8000u);
  EXPECT_DOUBLE_EQ(wave.Duration, 0.5);
  // Of 8044 bytes, the cuts leave one byte too few, the bare header without samples, 30 bytes that
  // end inside the format chunk, and 11 bytes that end inside the WAVE tag.
  for (size_t cut : {size_t(1), size_t(8000), valid.size() - 30, valid.size() - 11})
  {
    std::vector<uint8_t> truncated(valid.begin(), valid.end() - cut);
    EXPECT_FALSE(wave.Parse(truncated.data(), truncated.size(), error)) << cut;
  }
}

TEST(ShippedSoundBanks, EveryBankOfTheResourceFolderLoads)
{
  size_t banks = 0;
  // The path is relative, so the test has to run from the directory that holds resources; the
  // iterator throws if the folder is not there.
  for (const auto& entry : std::filesystem::directory_iterator("resources/sounds"))
  {
    if (entry.path().extension() != ".json")
      continue;
    std::string error;
    auto bank = SoundBank::Load(entry.path().string(), error);
    EXPECT_TRUE(bank) << entry.path() << ": " << error;
    if (bank)
    {
      // Comparing with an empty list, rather than asking for empty(), makes a failure print the
      // entries that were skipped.
      EXPECT_EQ(bank->SkippedEntries, std::vector<std::string>{}) << entry.path();
    }
    ++banks;
  }
  // Without this, a folder holding no banks would pass.
  EXPECT_GE(banks, 1u);
  // The engine's own event for a removed sound emitter is defined.
  std::string error;
  auto engine = SoundBank::Load("resources/sounds/engine.json", error);
  ASSERT_TRUE(engine) << error;
  ASSERT_EQ(engine->Events.size(), 1u);
  // The emitter system posts this id when an emitter that asks for a removal event is removed, so
  // the number here and the one in the code must stay the same.
  EXPECT_EQ(engine->Events[0].Id, 570710635u);
}

TEST_F(SoundBankFiles, ReadsSamplesSoundFontsAndHearingDistances)
{
  std::string error;
  // The timelines become Click 0, Beat 1, Theme 2 and Plain 3, and the checks below go by these
  // indices.
  auto bank = Parse(R"({
    "Sounds": [ { "Name": "Click", "File": "click.wav", "MaxDistance": 12.5 }, { "Name": "Beat", "Duration": 1, "Positioned": false } ],
    "Music": [ { "Name": "Theme", "Midi": "theme.mid", "SoundFont": "piano.sf2" },
               { "Name": "Plain", "Midi": "theme.mid", "Positioned": false } ]
  })", error);
  ASSERT_TRUE(bank) << error;
  const auto& click = bank->Timelines[0];
  ASSERT_TRUE(click.Samples);
  EXPECT_EQ(click.Samples->Channels, 1);
  EXPECT_EQ(click.Samples->SampleRate, 8000u);
  EXPECT_EQ(click.Samples->FrameCount(), 2000u);
  EXPECT_FLOAT_EQ(click.MaxDistance, 12.5f);
  EXPECT_TRUE(click.Positioned);
  EXPECT_FALSE(click.IsMusic);
  // Beat has only a duration: it takes up time but has no samples.
  EXPECT_FALSE(bank->Timelines[1].Samples);
  // The hearing distance when the bank gives none.
  EXPECT_FLOAT_EQ(bank->Timelines[1].MaxDistance, 100.0f);
  EXPECT_TRUE(bank->Timelines[2].IsMusic);
  // The SoundFont is kept as a full normalised path, not as the name relative to the bank.
  EXPECT_EQ(bank->Timelines[2].SoundFont, SoundBank::NormalisePath(folder.Path + "piano.sf2"));
  EXPECT_EQ(bank->Timelines[3].SoundFont, "");
  EXPECT_FALSE(bank->Timelines[1].Positioned);
  EXPECT_TRUE(bank->Timelines[2].Positioned);
  EXPECT_FALSE(bank->Timelines[3].Positioned);
}

// Hand-made sample bytes of every accepted encoding decode to the values they stand for.
TEST(WaveFile, DecodesEveryAcceptedSampleEncoding)
{
  struct Case
  {
    const char* name;
    uint16_t tag, channels, bits;
    std::vector<uint8_t> data;
    std::vector<float> expected;
  };
  // Integers are scaled by half their range. Unsigned 8-bit is centred on 128: 0xC0 is (192 - 128)
  // / 128 = 0.5. Signed 16-bit 0xE000 is -8192 / 32768 = -0.25, and signed 24-bit 0xA00000 is
  // -6291456 / 8388608 = -0.75. The lowest 32-bit value gives exactly -1. Tag 3 holds floats,
  // which pass through unchanged.
  const Case cases[] = {
      {"Unsigned8", 1, 1, 8, {0xC0, 0x40, 0x80}, {0.5f, -0.5f, 0.0f}},
      {"Signed16Stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0xE0}, {0.5f, -0.25f}},
      {"Signed24", 1, 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xA0}, {0.5f, -0.75f}},
      {"Signed32", 1, 1, 32, {0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x80}, {0.25f, -1.0f}},
      {"Float32", 3, 1, 32, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBE}, {0.5f, -0.25f}},
  };
  for (const Case& c : cases)
  {
    auto le = [](std::vector<uint8_t>& out, uint32_t v, int n) {
      for (int i = 0; i < n; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
    };
    // Bytes per frame over all channels: 4 for the 16-bit stereo case, 3 for the 24-bit mono one.
    const uint16_t block = uint16_t(c.channels * c.bits / 8);
    std::vector<uint8_t> image{'R', 'I', 'F', 'F'};
    le(image, uint32_t(36 + c.data.size()), 4);
    image.insert(image.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(image, 16, 4);
    le(image, c.tag, 2);
    le(image, c.channels, 2);
    le(image, 22050, 4);
    le(image, 22050u * block, 4);
    le(image, block, 2);
    le(image, c.bits, 2);
    image.insert(image.end(), {'d', 'a', 't', 'a'});
    le(image, uint32_t(c.data.size()), 4);
    image.insert(image.end(), c.data.begin(), c.data.end());
    WaveFile wave;
    WaveSamples samples;
    std::string error;
    ASSERT_TRUE(wave.ParseSamples(image.data(), image.size(), samples, error)) << c.name << ": " << error;
    EXPECT_EQ(samples.Channels, c.channels) << c.name;
    EXPECT_EQ(samples.SampleRate, 22050u) << c.name;
    // Frames holds single samples with the channels interleaved, so the one stereo frame gives two
    // values.
    ASSERT_EQ(samples.Frames.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_FLOAT_EQ(samples.Frames[i], c.expected[i]) << c.name << " sample " << i;
  }
}
