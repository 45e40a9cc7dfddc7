// The enemies' controller music as the game reads it back, and the path rule
// by which the master turret's "Titlescreen" path reaches the shipped title scene.

#include "EnemyMusic.h"

#include "Audio/MidiFile.h"
#include "Util/FileSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Vireo::FileSystem;
using namespace Vireo::AssetGenerator;

// 480 ticks a quarter at 120 beats a minute.
constexpr double k_TicksPerSecond = 960.0;

// The path is relative, so the tests must run from the directory that holds resources. A failed
// load is recorded with the parser's message but does not stop the test, because gtest's fatal
// assertions cannot be used in a function that returns a value; the caller then goes on with
// whatever was read.
MidiFile Read(const char* file)
{
    MidiFile midi;
    std::string error;
    EXPECT_TRUE(midi.Load(std::string("resources/sounds/music/") + file, error)) << file << ": " << error;
    return midi;
}

// One controller change reduced to what is compared. The defaulted equality is what lets whole
// vectors and maps of messages go through EXPECT_EQ.
struct Message
{
    uint64_t tick;
    uint8_t controller, value;
    bool operator==(const Message& other) const = default;
};

// Keeps the order of the file and drops markers and all other event kinds.
std::vector<Message> Controls(const MidiFile& midi)
{
    std::vector<Message> out;
    for (const MidiFile::Event& event : midi.Events)
    {
        // The low four bits of the status are the channel, so 0xB0 to 0xBF all pass here; the
        // channel itself is checked by ExpectOnlyAutomations.
        if (event.Kind == MidiFile::mek_Channel && (event.Status & 0xF0) == 0xB0)
            out.push_back({event.Tick, event.Data1, event.Data2});
    }
    return out;
}

// Every channel message is a controller change on channel 0 of controllers
// 1, 2, 4 or 5, each at its tick's time; a controller changes at most once a
// thirty-second (60 ticks).
void ExpectOnlyAutomations(const MidiFile& midi)
{
    // The tick of the latest change seen so far, per controller.
    std::map<uint8_t, uint64_t> last;
    for (const MidiFile::Event& event : midi.Events)
    {
        if (event.Kind != MidiFile::mek_Channel)
            continue;
        SCOPED_TRACE(event.Tick);
        EXPECT_EQ(event.Status, 0xB0);
        EXPECT_TRUE(event.Data1 == 1 || event.Data1 == 2 || event.Data1 == 4 || event.Data1 == 5);
        // For example, tick 480 must lie at 0.5 s.
        EXPECT_NEAR(event.Time, double(event.Tick) / k_TicksPerSecond, 1e-9);
        const auto before = last.find(event.Data1);
        // The first change of a controller has nothing to be measured against. The 60 is added to
        // the earlier tick rather than the ticks subtracted, since unsigned ticks out of order
        // would wrap to a huge gap and pass.
        if (before != last.end())
            EXPECT_GE(event.Tick, before->second + 60);
        last[event.Data1] = event.Tick;
    }
}

// The generator's own description in the form Controls gives for the file, so the two can be
// compared directly. Only the first track is read, and at() throws if the piece has none.
std::vector<Message> Described(const MidiPiece& piece)
{
    std::vector<Message> out;
    for (const MidiControl& control : piece.tracks.at(0).controls)
        out.push_back({control.tick, control.controller, control.value});
    return out;
}

// The file's messages of one controller at or before tick, the last one's value; -1 when none.
int ValueAt(const std::vector<Message>& messages, uint8_t controller, uint64_t tick)
{
    int value = -1;
    // The last match wins, so the messages must be in ascending tick order; of several on one tick
    // the latest stored counts.
    for (const Message& m : messages)
    {
        if (m.controller == controller && m.tick <= tick)
            value = m.value;
    }
    return value;
}

TEST(EnemyMusic, TheSentryPulseIsOneBarOfBeatsFallingBySixteenEachSixteenth)
{
    const MidiFile midi = Read("SentryPulse.mid");
    ExpectOnlyAutomations(midi);
    EXPECT_EQ(midi.TicksPerQuarter, 480);
    // The last change is at tick 1800, or 1.875 s, so the length has to reach past it to the full
    // bar of 1920 ticks.
    EXPECT_DOUBLE_EQ(midi.Duration, 2.0);
    std::vector<Message> expected;
    // Beat 2 with offset 240, for example, gives tick 1200 and value 95.
    for (uint64_t beat = 0; beat < 4; ++beat)
        for (const auto& [offset, value] : {std::pair{0, 127}, {120, 111}, {240, 95}, {360, 79}})
            expected.push_back({beat * 480 + uint64_t(offset), 1, uint8_t(value)});
    // The file is held against the values written out here and then against the generator, so
    // neither can change alone unnoticed.
    const std::vector<Message> read = Controls(midi);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read, Described(SentryPulsePiece()));
}

TEST(EnemyMusic, TheMasterTurretThemeCarriesItsFourAutomationsAndTheFireMarker)
{
    const MidiFile midi = Read("MasterTurret.mid");
    ExpectOnlyAutomations(midi);
    // Sixteen bars of 2 s.
    EXPECT_DOUBLE_EQ(midi.Duration, 32.0);
    const std::vector<Message> read = Controls(midi);
    EXPECT_EQ(read.size(), Described(MasterTurretPiece()).size());
    // Each file message is the described one (ties keep their order within a controller).
    std::map<uint8_t, std::vector<Message>> fileBy, describedBy;
    // Grouped by controller, because changes of different controllers on the same tick may be
    // stored in either order without any difference in meaning.
    for (const Message& m : read)
        fileBy[m.controller].push_back(m);
    for (const Message& m : Described(MasterTurretPiece()))
        describedBy[m.controller].push_back(m);
    EXPECT_EQ(fileBy, describedBy);

    struct Sample
    {
        const char* name;
        double seconds;
        uint8_t controller;
        int value;
    };
    // By hand: a beat is 0.5 s, a bar 2 s.
    const Sample samples[] = {
        {"glow on a beat", 10.0, 1, 127},
        {"glow three thirty-seconds after", 10.0 + 3 * 0.0625, 1, 79},
        {"light at the start", 0.0, 2, 0},
        {"light half way up the rise", 8.0, 2, 64},
        {"light on a beat after bar 8", 20.0, 2, 127},
        {"light on an off-beat after bar 8", 20.25, 2, 64},
        {"flare at the start of a swell", 4.0, 4, 0},
        {"flare at the top of a swell", 6.0, 4, 127},
        {"flare on the way down", 6.25, 4, 112},
        {"focus before bar 13", 23.9, 5, 0},
        {"focus half way over bars 13-16", 28.0, 5, 64},
        {"focus at the end", 32.0, 5, 127},
    };
    // A value holds until the next change of its controller, so a sample need not fall on a
    // message. 10.1875 s becomes tick 9780, three steps of 60 after the beat, where the glow is
    // 127 - 3 * 16 = 79.
    for (const Sample& s : samples)
        EXPECT_EQ(ValueAt(read, s.controller, uint64_t(s.seconds * k_TicksPerSecond)), s.value) << s.name;

    // Comparing the whole list also proves that there is exactly one such marker, one beat before
    // the end.
    std::vector<double> fires;
    for (const MidiFile::Event& event : midi.Events)
    {
        if (event.Kind == MidiFile::mek_Marker && event.Text == "Fire")
            fires.push_back(event.Time);
    }
    EXPECT_EQ(fires, std::vector<double>{31.5});
}

TEST(TitleScenePath, TheMasterTurretsPathReachesTheShippedTitleScene)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char* resolved;
    };
    // The last case shows that double slashes collapse even when no file matches, while the
    // spelling of the name is left alone.
    const Case cases[] = {
        {"the turret's path", "resources//scenes//Titlescreen.scene", "resources/scenes/TitleScreen.scene"},
        {"backslashes in another case", "resources\\scenes\\TITLESCREEN.SCENE", "resources/scenes/TitleScreen.scene"},
        {"a folder in another case", "resources/SCENES/titlescreen.scene", "resources/scenes/TitleScreen.scene"},
        {"above the folded root the case counts", "Resources/scenes/TitleScreen.scene", "Resources/scenes/TitleScreen.scene"},
        {"the exact name", "resources/scenes/TitleScreen.scene", "resources/scenes/TitleScreen.scene"},
        {"no such file stays as written", "resources//scenes//Titlescreens.scene", "resources/scenes/Titlescreens.scene"},
    };
    // Fatal, because the expectations above hold only with this root set.
    ASSERT_EQ(FileSystem::GetCaseFoldRoot(), "resources/");
    for (const Case& c : cases)
        EXPECT_EQ(FileSystem::ResolvePath(c.path), c.resolved) << c.name;

    // The root is shared by the whole process. With an empty one the slashes are still tidied but
    // the case stays as written.
    FileSystem::SetCaseFoldRoot("");
    EXPECT_EQ(FileSystem::ResolvePath("resources//scenes//Titlescreen.scene"), "resources/scenes/Titlescreen.scene");
    // Put back for the tests that run later. The check before it is non-fatal, so this line is
    // reached even when that check fails.
    FileSystem::SetCaseFoldRoot("resources/");
}
}
