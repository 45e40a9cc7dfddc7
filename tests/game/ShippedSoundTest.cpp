// The shipped sound banks against the game that posts into them: every bank
// and the MIDI files it names load, every event id is defined once, every id
// the game posts and every marker it waits for is there, and the soundtrack's
// beat notes can be seen by a game running at 60 frames a second.

#include "ContentChecks.h"

#include "Audio/MidiFile.h"
#include "Audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
namespace fs = std::filesystem;

namespace
{
// The build's bank folder: the banks' MIDI files are generated there.
constexpr const char* k_BankFolder = "resources/sounds/";
// About 16.7 ms. BeatFindings takes it as the limit that both a beat and the gap after it have to
// exceed.
constexpr double k_Frame = 1.0 / 60.0;
// The music the wave composition plays against.
constexpr std::uint32_t k_Soundtrack = 0x0E5D4C0Au;

// A loaded bank with the path it came from. The shared pointer keeps alive the timelines that
// PlayedTimelines hands out as bare pointers, so a list of banks has to outlast what was taken
// from it.
struct Bank
{
    std::string File;
    std::shared_ptr<const SoundBank> Loaded;
};

// Loads what it can and appends each fault to errors, which is not cleared first. A bank that
// fails is left out while the others still load, so one bad file does not hide the faults of the
// rest.
std::vector<Bank> LoadBanks(const std::string& folder, std::vector<std::string>& errors)
{
    std::vector<Bank> banks;
    std::string error;
    for (const std::string& file : SoundBank::ListBankFiles(folder, error))
    {
        std::string bankError;
        std::shared_ptr<const SoundBank> bank = SoundBank::Load(file, bankError);
        if (bank == nullptr)
        {
            errors.push_back(file + ": " + bankError);
            continue;
        }
        // A bad entry costs only itself: the bank loads, the entry is a finding.
        for (const std::string& skipped : bank->SkippedEntries)
            errors.push_back(file + ": " + skipped);
        // Only loaded banks get here, so the functions below use Loaded without a null check.
        banks.push_back({file, bank});
    }
    if (!error.empty())
        errors.push_back(error);
    return banks;
}

// The banks (by file) that define each event id.
std::map<std::uint32_t, std::vector<std::string>> EventOwners(const std::vector<Bank>& banks)
{
    std::map<std::uint32_t, std::vector<std::string>> owners;
    for (const Bank& bank : banks)
    {
        // A file is added once for each definition, so an id that one bank defines twice has two
        // entries and is a finding of RepeatedIds too.
        for (const SoundBank::Event& event : bank.Loaded->Events)
            owners[event.Id].push_back(bank.File);
    }
    return owners;
}

// The timelines an event plays, with the bank they belong to.
std::vector<const SoundBank::Timeline*> PlayedTimelines(const std::vector<Bank>& banks, std::uint32_t id)
{
    std::vector<const SoundBank::Timeline*> played;
    for (const Bank& bank : banks)
    {
        for (const SoundBank::Event& event : bank.Loaded->Events)
        {
            if (event.Id != id)
                continue;
            for (const SoundBank::Action& action : event.Actions)
            {
                // Playable is an index into the same bank's list. Actions of other types and
                // indices past the end are passed over, so a broken reference shows up as an event
                // that plays nothing.
                if (action.Type != SoundBank::sat_Play || action.Playable >= bank.Loaded->Playables.size())
                    continue;
                for (std::uint32_t timeline : bank.Loaded->Playables[action.Playable].Timelines)
                {
                    if (timeline < bank.Loaded->Timelines.size())
                        played.push_back(&bank.Loaded->Timelines[timeline]);
                }
            }
        }
    }
    return played;
}

std::string Hex(std::uint32_t id)
{
    // 0x, eight digits and the closing zero take 11 characters. The width keeps leading zeros, so
    // the id prints as the tables spell it: 0x00417ED4.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", id);
    return text;
}

// Every id the game posts, by the system that posts it.
struct PostedId
{
    std::uint32_t Id;
    const char* PostedBy;
};
// Kept by hand: a post added to the game needs its row here before UndefinedPosts checks it. The
// scan for hexadecimal numbers covers the ids from the other side, starting at the code.
const std::vector<PostedId> k_PostedIds{
    {0xA53E13A8u, "pausing and losing the focus: pause everything"},
    {0x4CBDDD5Bu, "pausing and resuming: the sting"},
    {0x57574143u, "resuming and finding the focus: resume everything"},
    {0x01BAF855u, "a pause-menu button hovered"},
    {0xFA8A6AF7u, "a pause-menu button clicked"},
    {0xB8E93B8Eu, "the game manager: the window lost the focus"},
    {0x161EC020u, "the game manager: the window has the focus"},
    {0xED528E44u, "a title entity enters"},
    {0x2BB342DAu, "the title sequence's music"},
    {0x79CDD303u, "the player dives"},
    {0xA8AA2C47u, "the player draws"},
    {0x53905484u, "the player recalls"},
    {0xCEDF53A0u, "the player catches the orb"},
    {0x923BCB33u, "the player's footsteps"},
    {0xC506A80Cu, "the player holds the draw"},
    {0xB77690EFu, "the player fires"},
    {0xD2A123E9u, "a unit's remains, a spider bot exploding"},
    {0xB23BB9A1u, "a spider bot wakes"},
    {0x7F1F2FB2u, "a turret fires"},
    {0x39796552u, "a sentry wakes"},
    {0x427D1671u, "a sentry engages: its pulse"},
    {0x22045A6Bu, "a sentry leaves Engage: what its object plays stops"},
    {0x30E817A0u, "a sentry charges its shield"},
    {0xEB59270Au, "a sentry's proximity attack"},
    {0x94E46EF1u, "a sentry takes damage"},
    {0x9E620613u, "the master turret's theme"},
    {0x0E5D4C0Au, "the music controller's soundtrack"},
    {0x8C529BFDu, "a spider bot spawns on the beat"},
    {0x00417ED4u, "a sentry spawns on the beat"},
    {0x5CD7F887u, "a turret spawns on the beat"},
    {0x690A6D99u, "the visualizer's note key, sound 1"},
    {0x690A6D9Au, "the visualizer's note key, sound 2"},
    {0x690A6D9Bu, "the visualizer's note key, sound 3"},
    {0x690A6D9Cu, "the visualizer's note key, sound 4"},
};

// Markers the game waits for on the sounds that carry them; a label ending in
// '*' is a prefix (the visualizer camera cuts on any marker beginning with "c").
struct AwaitedMarker
{
    std::uint32_t Id;
    const char* Label;
    const char* AwaitedBy;
};
// An id may have several rows, one for each marker. Labels are compared with their case, so the
// spelling here has to be that of the bank.
const std::vector<AwaitedMarker> k_AwaitedMarkers{
    {0x2BB342DAu, "Switch 1", "the title sequence swaps the logo"},
    {0x2BB342DAu, "Switch 2", "the title sequence hides the logo"},
    {0x2BB342DAu, "Glitch", "the title sequence loads the title screen"},
    {0x9E620613u, "Fire", "the master turret loads the title screen"},
    {0x7F1F2FB2u, "Fire", "a turret fires its projectile"},
    {0xA8AA2C47u, "Hold", "the player's draw holds"},
    {0x30E817A0u, "Shield_Hit", "a sentry's shield hits"},
    {0xEB59270Au, "Proximity_Attack", "a sentry's proximity blast"},
    {0x0E5D4C0Au, "Visualizer_Init", "the spring-grid visualizer starts"},
    {0x0E5D4C0Au, "c*", "the visualizer camera cuts"},
};

// Ids the game posts before their bank defines them: each is taken off once
// its bank defines it (a listed id that is defined fails). None at present.
const std::set<std::uint32_t> k_PendingIds{};

// Numbers of eight hexadecimal digits in the game's code that are no sound events.
const std::map<std::uint32_t, const char*> k_OtherNumbers{
    {0xBACDBACDu, "the game's sound object"},
    {0xFFFFFFFFu, "every event channel"},
};

// True when one marker on one of the timelines fits; the others may lack it.
bool HasMarker(const std::vector<const SoundBank::Timeline*>& timelines, const std::string& label)
{
    // c* becomes the prefix c. rfind with position 0 tests only the start of a label, so a c
    // further in does not count. An empty label is no prefix and fits only a marker whose label is
    // empty.
    const bool prefix = !label.empty() && label.back() == '*';
    const std::string text = prefix ? label.substr(0, label.size() - 1) : label;
    for (const SoundBank::Timeline* timeline : timelines)
    {
        for (const SoundBank::Item& item : timeline->Items)
        {
            if (item.Kind == SoundBank::sik_Marker && (prefix ? item.Label.rfind(text, 0) == 0 : item.Label == text))
                return true;
        }
    }
    return false;
}

std::vector<std::string> RepeatedIds(const std::vector<Bank>& banks)
{
    std::vector<std::string> findings;
    for (const auto& [id, owners] : EventOwners(banks))
    {
        if (owners.size() > 1)
            findings.push_back(Hex(id) + " is defined by " + std::to_string(owners.size()) + " banks");
    }
    return findings;
}

std::vector<std::string> UndefinedPosts(const std::vector<Bank>& banks, const std::vector<PostedId>& posted,
                                        const std::set<std::uint32_t>& pendingIds)
{
    const auto owners = EventOwners(banks);
    std::vector<std::string> findings;
    for (const PostedId& post : posted)
    {
        // Defined and pending should exclude each other: neither is an id that was forgotten, both
        // is a stale entry of the pending list.
        const bool defined = owners.count(post.Id) != 0;
        const bool pending = pendingIds.count(post.Id) != 0;
        if (!defined && !pending)
            findings.push_back(Hex(post.Id) + " (" + post.PostedBy + ") is in no bank");
        if (defined && pending)
            findings.push_back(Hex(post.Id) + " (" + post.PostedBy + ") is defined now: take it off the pending list");
    }
    return findings;
}

std::vector<std::string> MissingMarkers(const std::vector<Bank>& banks, const std::vector<AwaitedMarker>& markers,
                                        const std::set<std::uint32_t>& pendingIds)
{
    std::vector<std::string> findings;
    for (const AwaitedMarker& marker : markers)
    {
        const std::vector<const SoundBank::Timeline*> played = PlayedTimelines(banks, marker.Id);
        // An id in no bank and an event that plays no timeline look the same here. A pending id is
        // excused, and either way there is no marker to search for.
        if (played.empty())
        {
            if (pendingIds.count(marker.Id) == 0)
                findings.push_back(Hex(marker.Id) + " plays nothing that could carry \"" + marker.Label + "\" (" +
                                   marker.AwaitedBy + ")");
            continue;
        }
        if (!HasMarker(played, marker.Label))
            findings.push_back(Hex(marker.Id) + " lacks the marker \"" + marker.Label + "\" (" + marker.AwaitedBy + ")");
    }
    return findings;
}

// The wave player reads note 0 of channel 1 from the soundtrack's MIDI state,
// once a frame: each beat must be on for longer than a frame, and off between.
std::vector<std::string> BeatFindings(const std::vector<Bank>& banks, std::uint32_t soundtrack, unsigned& beats)
{
    constexpr std::uint8_t k_BeatNote = 0;
    constexpr std::uint8_t k_BeatChannel = 1;
    std::vector<std::string> findings;
    // A count for this call alone, so that the caller can tell a soundtrack without findings from
    // one without beats.
    beats = 0;
    for (const SoundBank::Timeline* timeline : PlayedTimelines(banks, soundtrack))
    {
        // Both times start anew for each timeline, and -1 stands for none. The items are taken to
        // be in time order, as each is compared with the one before.
        double onAt = -1.0;
        double offAt = -1.0;
        for (const SoundBank::Item& item : timeline->Items)
        {
            if (item.Kind != SoundBank::sik_Midi || item.Data1 != k_BeatNote)
                continue;
            // The high half of a MIDI status byte is the kind of message and the low half the
            // channel counted from 0: 0x91 is a note-on for channel 1.
            const std::uint8_t kind = item.Status & 0xF0;
            if (kind != 0x90 && kind != 0x80)
                continue;
            const std::string at = timeline->Name + " at " + std::to_string(item.Time) + " s";
            if ((item.Status & 0x0F) != k_BeatChannel)
            {
                // A stray note is reported and then left out, so it neither counts as a beat nor
                // moves onAt and offAt.
                findings.push_back(at + ": note 0 on channel " + std::to_string(item.Status & 0x0F) + ", not 1");
                continue;
            }
            // By MIDI's rule a note-on with velocity 0 is a note-off, so it ends the beat instead
            // of starting one.
            const bool on = kind == 0x90 && item.Data2 > 0;
            if (on)
            {
                // An off at 2.008333 s and an on at 2.0125 s leave 4.2 ms, less than a frame, so a
                // game that looks once a frame may see one long beat. Before the first off there
                // is no gap to measure.
                if (offAt >= 0.0 && item.Time - offAt <= k_Frame)
                    findings.push_back(at + ": the beat comes back after a frame or less");
                onAt = item.Time;
                ++beats;
            }
            else if (onAt >= 0.0)
            {
                // A beat on at 0 s and off at 0.008333 s can fall between two looks 16.7 ms apart.
                // A length of exactly one frame is a finding as well.
                if (item.Time - onAt <= k_Frame)
                    findings.push_back(at + ": the beat lasts a frame or less");
                offAt = item.Time;
                // Closes the beat, so a second off without an on is ignored and does not move
                // offAt.
                onAt = -1.0;
            }
        }
    }
    return findings;
}

// Numbers of the code that are no event, state group or state of a bank.
std::vector<std::string> UnknownNumbers(const std::vector<Bank>& banks,
                                        const std::map<std::uint32_t, std::string>& constants)
{
    std::set<std::uint32_t> known;
    for (const Bank& bank : banks)
    {
        for (const SoundBank::Event& event : bank.Loaded->Events)
            known.insert(event.Id);
        for (const SoundBank::StateGroup& group : bank.Loaded->StateGroups)
        {
            // Groups and their states share the one set with the events, since a number in the
            // code does not tell which of them it is.
            known.insert(group.Id);
            known.insert(group.States.begin(), group.States.end());
        }
    }
    std::vector<std::string> findings;
    for (const auto& [value, where] : constants)
    {
        // The two lists of exceptions are read directly and not passed in, so the seeded test sees
        // the same ones as the shipped banks do.
        if (known.count(value) == 0 && k_OtherNumbers.count(value) == 0 && k_PendingIds.count(value) == 0)
            findings.push_back(Hex(value) + " at " + where + " is no event, state group or state of a bank");
    }
    return findings;
}

// The MIDI files the banks of a folder name, each read on its own.
std::vector<std::string> MidiFindings(const std::string& folder, unsigned& parsed)
{
    std::vector<std::string> findings;
    parsed = 0;
    std::string error;
    for (const std::string& file : SoundBank::ListBankFiles(folder, error))
    {
        // Reads the bank's JSON itself instead of asking SoundBank, so a MIDI file is named with
        // its own error even where the bank skips the entry.
        Object tree;
        std::string readError;
        if (!ReadTree(file, tree, readError))
        {
            findings.push_back(readError);
            continue;
        }
        const auto music = tree.FindChild(CStrRef("Music"));
        // A bank may have no music, which is no finding. The end is tested first because it cannot
        // be dereferenced.
        if (music == tree.ChildrenEnd() || !music->GetValue().IsArray())
            continue;
        for (auto piece = music->GetValue().ArrayBegin(); piece != music->GetValue().ArrayEnd(); ++piece)
        {
            const auto midi = piece->FindChild(CStrRef("Midi"));
            if (midi == piece->ChildrenEnd() || !midi->GetValue().IsString())
                continue;
            // Plain joining, so folder has to end in a slash.
            const std::string path = NormalPath(folder + midi->GetValue().GetString());
            MidiFile parsedFile;
            std::string midiError;
            // A file that loads but holds no events is a finding too, and parsed counts only the
            // rest.
            if (!parsedFile.Load(path, midiError))
                findings.push_back(file + ": " + path + ": " + midiError);
            else if (parsedFile.Events.empty())
                findings.push_back(file + ": " + path + " holds no messages");
            else
                ++parsed;
        }
    }
    return findings;
}

TEST(ShippedBanks, EveryBankAndEveryFileItNamesLoads)
{
    std::vector<std::string> errors;
    const std::vector<Bank> banks = LoadBanks(k_BankFolder, errors);
    EXPECT_TRUE(errors.empty()) << Listed(errors);
    // The walk reached the shipped banks: the engine's own is one of them.
    const auto engine = std::find_if(banks.begin(), banks.end(),
                                     [](const Bank& bank) { return bank.File == "resources/sounds/engine.json"; });
    EXPECT_NE(engine, banks.end());
    EXPECT_EQ(ShippedFiles("sounds", ".json").size() >= banks.size(), true);
}

TEST(ShippedBanks, TheMidiFilesTheBanksNameParse)
{
    unsigned parsed = 0;
    const std::vector<std::string> findings = MidiFindings(k_BankFolder, parsed);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
    // Without this a folder with no music would pass with no findings.
    EXPECT_GT(parsed, 0u);
}

TEST(ShippedBanks, EachEventIdIsDefinedByOneBank)
{
    // errors is only filled here and in the tests below; EveryBankAndEveryFileItNamesLoads is the
    // one that checks it.
    std::vector<std::string> errors;
    const std::vector<std::string> findings = RepeatedIds(LoadBanks(k_BankFolder, errors));
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

TEST(ShippedBanks, EveryIdTheGamePostsIsDefined)
{
    std::vector<std::string> errors;
    const std::vector<std::string> findings = UndefinedPosts(LoadBanks(k_BankFolder, errors), k_PostedIds, k_PendingIds);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

TEST(ShippedBanks, EveryIdInTheGamesCodeIsABanksEventOrState)
{
    std::vector<std::string> errors;
    const std::map<std::uint32_t, std::string> constants = ScanHexConstants(ReadSources(GameSourceRoot()));
    // The scan reached the code: the player's footstep is one of its ids.
    EXPECT_EQ(constants.count(0x923BCB33u), 1u);
    const std::vector<std::string> findings = UnknownNumbers(LoadBanks(k_BankFolder, errors), constants);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

TEST(ShippedBanks, EveryAwaitedMarkerIsOnTheSoundThatCarriesIt)
{
    std::vector<std::string> errors;
    const std::vector<std::string> findings =
        MissingMarkers(LoadBanks(k_BankFolder, errors), k_AwaitedMarkers, k_PendingIds);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

TEST(ShippedBanks, TheSoundtracksBeatsLastLongerThanAFrame)
{
    std::vector<std::string> errors;
    const std::vector<Bank> banks = LoadBanks(k_BankFolder, errors);
    // With no timeline BeatFindings has nothing to complain of, so the soundtrack has to be there
    // before its findings mean something.
    ASSERT_FALSE(PlayedTimelines(banks, k_Soundtrack).empty());
    unsigned beats = 0;
    const std::vector<std::string> findings = BeatFindings(banks, k_Soundtrack, beats);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
    EXPECT_GT(beats, 0u);
}

// The checks above on a folder of seeded faults: each must be found.
class MisfitBanks : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Folder = fs::temp_directory_path() / ("vireo-misfit-banks-" + std::to_string(::getpid()));
        // A killed run leaves its folder behind, and the id may come round again.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        // 480 ticks a quarter at the default 120 bpm: a tick is 1/960 s.
        const std::vector<std::uint8_t> track{
            0x00, 0x91, 0x00, 0x64,       // beat on, channel 1
            0x08, 0x81, 0x00, 0x00,       // off after 8 ticks (8.3 ms): shorter than a frame
            0x87, 0x40, 0x90, 0x00, 0x64, // 1 s later note 0 on channel 0
            0x83, 0x60, 0x91, 0x00, 0x64, // beat on
            0x83, 0x60, 0x81, 0x00, 0x00, // off after 0.5 s
            0x04, 0x91, 0x00, 0x64,       // on again after 4 ticks: back within a frame
            0x83, 0x60, 0x81, 0x00, 0x00, // off
            0x00, 0xFF, 0x2F, 0x00,       // end of track
        };
        // A header of 6 bytes: format 0, one track, 0x01E0 = 480 ticks a quarter. Only the last of
        // the four length bytes of the track is filled in, so the track has to stay under 256
        // bytes; it has 36.
        std::vector<std::uint8_t> midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                                       static_cast<std::uint8_t>(track.size())};
        midi.insert(midi.end(), track.begin(), track.end());
        Write("beats.mid", std::string(midi.begin(), midi.end()));
        Write("broken.mid", "MThd this is no MIDI file");
        // A and B both define 0x11111111, and only A's sound carries Hold. A's soundtrack has
        // beats but no markers, and no bank here has state groups.
        Write("A.json", R"({ "Name": "A",
          "Sounds": [ { "Name": "Sting", "Duration": 1.0, "Markers": [ { "Time": 0.5, "Label": "Hold" } ] } ],
          "Music": [ { "Name": "Soundtrack", "Midi": "beats.mid" } ],
          "Events": [ { "Id": "0x0E5D4C0A", "Actions": [ { "Type": "Play", "Target": "Soundtrack" } ] },
                      { "Id": "0x11111111", "Actions": [ { "Type": "Play", "Target": "Sting" } ] } ] })");
        Write("B.json", R"({ "Name": "B", "Sounds": [ { "Name": "Other", "Duration": 0.5 } ],
          "Events": [ { "Id": "0x11111111", "Actions": [ { "Type": "Play", "Target": "Other" } ] } ] })");
        Write("C.json", R"({ "Name": "C", "Music": [ { "Name": "Broken", "Midi": "broken.mid" } ] })");
        m_Banks = LoadBanks(Folder(), m_Errors);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    void Write(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps the MIDI bytes as they are. The stream is a temporary that closes at
        // the end of the statement, so the file is complete for LoadBanks.
        std::ofstream(m_Folder / name, std::ios::binary) << text;
    }
    std::string Folder() const { return m_Folder.string() + "/"; }

    // Looks for a part of a message, so a test need not spell out paths or the wording of a
    // reader's error.
    static bool Holds(const std::vector<std::string>& findings, const std::string& text)
    {
        return std::any_of(findings.begin(), findings.end(),
                           [&](const std::string& finding) { return finding.find(text) != std::string::npos; });
    }

    fs::path m_Folder;
    std::vector<std::string> m_Errors;
    std::vector<Bank> m_Banks;
};

TEST_F(MisfitBanks, TheBrokenMidiFileIsFoundByTheBankAndOnItsOwn)
{
    // C's one entry is skipped, not the bank.
    EXPECT_EQ(m_Banks.size(), 3u);
    EXPECT_TRUE(Holds(m_Errors, "C.json")) << Listed(m_Errors);
    unsigned parsed = 0;
    const std::vector<std::string> findings = MidiFindings(Folder(), parsed);
    EXPECT_TRUE(Holds(findings, "broken.mid")) << Listed(findings);
    EXPECT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(parsed, 1u);
}

TEST_F(MisfitBanks, AnIdOfTwoBanksIsFound)
{
    const std::vector<std::string> findings = RepeatedIds(m_Banks);
    EXPECT_EQ(findings, std::vector<std::string>{"0x11111111 is defined by 2 banks"});
}

TEST_F(MisfitBanks, PostsWithoutAnEventAndStalePendingIdsAreFound)
{
    const std::vector<PostedId> posted{{0x22222222u, "nobody"}, {0x11111111u, "the sting"}, {0x0E5D4C0Au, "music"}};
    // 0x22222222 is neither defined nor pending, and 0x0E5D4C0A is both. 0x11111111 is defined and
    // not pending, which is as it should be.
    const std::vector<std::string> findings = UndefinedPosts(m_Banks, posted, {0x0E5D4C0Au});
    EXPECT_EQ(findings.size(), 2u) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "0x22222222 (nobody) is in no bank")) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "0x0E5D4C0A (music) is defined now")) << Listed(findings);
}

TEST_F(MisfitBanks, MissingMarkersAreFound)
{
    const std::vector<AwaitedMarker> markers{{0x11111111u, "Hold", "kept"},
                                             {0x11111111u, "Fire", "lacking"},
                                             {0x11111111u, "hold", "in the wrong case"},
                                             {0x0E5D4C0Au, "c*", "a cut"},
                                             {0x33333333u, "Glitch", "nothing plays"}};
    // The first row passes, although B's sound for the same id lacks Hold, as one timeline with
    // the marker is enough. The next two fail on the label and on its case, the fourth on a
    // soundtrack without markers, the last because no bank knows the id.
    const std::vector<std::string> findings = MissingMarkers(m_Banks, markers, {});
    EXPECT_EQ(findings.size(), 4u) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "0x11111111 lacks the marker \"Fire\"")) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "0x11111111 lacks the marker \"hold\"")) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "0x0E5D4C0A lacks the marker \"c*\"")) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "0x33333333 plays nothing")) << Listed(findings);
}

TEST_F(MisfitBanks, ShortBeatsAndBeatsOnAnotherChannelAreFound)
{
    unsigned beats = 0;
    const std::vector<std::string> findings = BeatFindings(m_Banks, 0x0E5D4C0Au, beats);
    EXPECT_EQ(beats, 3u);
    EXPECT_EQ(findings.size(), 3u) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "at 0.008333 s: the beat lasts a frame or less")) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "at 1.008333 s: note 0 on channel 0, not 1")) << Listed(findings);
    EXPECT_TRUE(Holds(findings, "at 2.012500 s: the beat comes back after a frame or less")) << Listed(findings);
}

// 0x11111111 is an event of the banks and 0xBACDBACD is in k_OtherNumbers, so only 0x44444444 is
// left.
TEST_F(MisfitBanks, NumbersOfTheCodeOutsideTheBanksAreFound)
{
    const std::map<std::uint32_t, std::string> constants{
        {0x11111111u, "A.cpp:1"}, {0x44444444u, "B.cpp:2"}, {0xBACDBACDu, "C.cpp:3"}};
    const std::vector<std::string> findings = UnknownNumbers(m_Banks, constants);
    EXPECT_EQ(findings, std::vector<std::string>{"0x44444444 at B.cpp:2 is no event, state group or state of a bank"});
}
}
