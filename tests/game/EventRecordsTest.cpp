// The game's event records: their defaults, what a copy owns, and how they
// travel through the queues to readers of a channel mask.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Core/Core_EventDispatcher.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/DeathEvent.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "Game/EventAs.h"
#include "Game/ExplosionEvent.h"
#include "Game/GameEntityTags.h"
#include "Game/PlayerSpawnEvent.h"
#include "Game/StringEvent.h"
#include "Game/TorchEvent.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

TEST(EventRecordDefaults, NumberChannelsAndFieldsOfADefaultRecord)
{
    const ExplosionEvent explosion;
    EXPECT_EQ(14u, explosion.Id);
    EXPECT_EQ(1u, explosion.Channels);
    EXPECT_EQ(Vector3(0, 0, 0), explosion.Position);
    EXPECT_EQ(0.0f, explosion.Magnitude);
    EXPECT_EQ(0.0f, explosion.Radius);

    const DeathEvent death;
    EXPECT_EQ(15u, death.Id);
    EXPECT_EQ(1u, death.Channels);
    EXPECT_EQ(Vector3(0, 0, 0), death.Position);
    EXPECT_TRUE(death.EntityTags.GetTags().empty());

    const EnemyWaveCompositionEvent wave;
    // A wave record comes with its channel set but no number, so a sender has to fill in Id, as
    // PostOnEveryChannel does with 26.
    EXPECT_EQ(0u, wave.Id);
    EXPECT_EQ(0x2000u, wave.Channels);
    EXPECT_EQ(0, wave.OldCompositionId);
    EXPECT_EQ(0, wave.NewCompositionId);
    EXPECT_EQ(0, wave.OldTrackId);
    EXPECT_EQ(0, wave.NewTrackId);
    EXPECT_EQ(0, wave.BeatId);

    // What no sender sets starts at zero rather than at whatever memory held.
    const StringEvent text;
    EXPECT_EQ(0u, text.Id);
    EXPECT_EQ(0u, text.Channels);
    EXPECT_TRUE(text.StringID.empty());
    const PlayerSpawnEvent spawn;
    EXPECT_EQ(0u, spawn.Id);
    EXPECT_EQ(0u, spawn.Channels);
    EXPECT_FALSE(spawn.PlayerEntity.IsValid());
    const TorchEvent torch;
    EXPECT_EQ(0u, torch.Id);
    EXPECT_FALSE(torch.TorchEntity.IsValid());
    const ArenaMidiEvent midi;
    EXPECT_EQ(0u, midi.Id);
    EXPECT_EQ(0u, midi.Channels);
    EXPECT_EQ(0.0f, midi.ParamFloat);
    EXPECT_EQ(0u, midi.ParamChar);
}

class EventRecordTest : public VocabularyFixture
{
};

TEST_F(EventRecordTest, AHandleRecordCopyTakesAndGivesBackOneReference)
{
    Handle<Entity> player = MakeEntity("Player");
    PlayerSpawnEvent spawn;
    spawn.Id = 13;
    spawn.Channels = 2;
    spawn.PlayerEntity = player;
    // The counts are taken once spawn already holds the player, so any later difference comes from
    // the copies alone.
    const int uses = player.GetUseCount();
    const int references = player.GetReferenceCount();
    {
        const PlayerSpawnEvent copy(spawn);
        EXPECT_EQ(uses + 1, player.GetUseCount());
        EXPECT_EQ(references + 1, player.GetReferenceCount());
        EXPECT_EQ(player.Get(), copy.PlayerEntity.Get());
        EXPECT_EQ(13u, copy.Id);
        EXPECT_EQ(2u, copy.Channels);
    }
    // The copy went out of scope with the block above, and its destructor must have returned
    // exactly the one reference it took.
    EXPECT_EQ(uses, player.GetUseCount());
    EXPECT_EQ(references, player.GetReferenceCount());

    TorchEvent torch;
    torch.TorchEntity = player;
    {
        const TorchEvent copy(torch);
        // Two above the baseline: one for torch itself, one for its copy. After the block only the
        // one held by torch remains.
        EXPECT_EQ(uses + 2, player.GetUseCount());
    }
    EXPECT_EQ(uses + 1, player.GetUseCount());

    const PlayerSpawnEvent empty;
    const PlayerSpawnEvent emptyCopy(empty);
    // Copying a record whose handle is empty must work too and yields another empty handle with a
    // use count of 0.
    EXPECT_EQ(0, emptyCopy.PlayerEntity.GetUseCount());
    EXPECT_FALSE(emptyCopy.PlayerEntity.IsValid());
}

TEST(EventRecordCopy, ADeathRecordCopyOwnsItsTags)
{
    DeathEvent death;
    death.Position = Vector3(1, 2, 3);
    death.EntityTags.AddTag(tag_SpiderBot);
    DeathEvent copy(death);
    // Independence is checked in both directions: a tag added to the copy must not reach the
    // original, and one added to the original afterwards must not reach the copy. The tag set
    // before copying is in both.
    copy.EntityTags.AddTag(tag_Player);
    EXPECT_FALSE(death.EntityTags.HasTag(tag_Player));
    death.EntityTags.AddTag(tag_Exp);
    EXPECT_FALSE(copy.EntityTags.HasTag(tag_Exp));
    EXPECT_TRUE(copy.EntityTags.HasTag(tag_SpiderBot));
    EXPECT_EQ(Vector3(1, 2, 3), copy.Position);

    StringEvent text;
    text.StringID = "Visualizer_Init";
    StringEvent textCopy(text);
    textCopy.StringID += "x";
    EXPECT_EQ("Visualizer_Init", text.StringID);
}

// What one reader of a mask read in one frame: event numbers in order.
struct Reading
{
    // Value of the fixture's frame counter when the reading was taken, so a test can tell the
    // frame of posting from the one after it.
    int Frame;
    std::vector<unsigned> Ids;
};

class EventQueueTest : public VocabularyFixture
{
protected:
    // Every frame, the numbers a reader of mask sees in "Gameplay".
    void ReadEachFrame(unsigned mask, std::vector<Reading>& readings, const std::function<void()>& post, int postFrame)
    {
        // The hook runs after this method has returned, so mask, post and postFrame are captured
        // by value. Only readings is a reference, and the caller's vector must outlive the frames
        // it runs.
        SVocabularyProbe::s_Hook = [this, mask, &readings, post, postFrame] {
            // Numbers are copied out instead of keeping the Event pointers, because the queue
            // gives up its records after they have been read.
            Reading reading{frame, {}};
            // The engine's own logic-update event (0) reaches every mask each frame.
            for (Event* event : EventDispatcher::GetEvents("Gameplay", mask))
                if (event->Id != 0)
                    reading.Ids.push_back(event->Id);
            readings.push_back(reading);
            // Posting comes after reading, and a reading is added whether or not anything was
            // seen, so there is one entry per hook call.
            if (frame == postFrame)
                post();
        };
    }
};

// Builds a plain Event of no derived class. It can carry any number, yet EventAs to a derived
// record gives null for it.
Event Bare(unsigned id, unsigned channels)
{
    Event event;
    event.Id = id;
    event.Channels = channels;
    return event;
}

// One record on each channel in use, posted in one frame.
void PostOnEveryChannel()
{
    // Sent with its defaults, number 14 on channel 1. The order of the posts in this function is
    // the order the expected lists in MaskCase rely on.
    ExplosionEvent explosion;
    EventDispatcher::Broadcast(explosion);
    PlayerSpawnEvent spawn;
    spawn.Id = 13;
    spawn.Channels = 2;
    EventDispatcher::Broadcast(spawn);
    StringEvent marker;
    marker.Id = 31;
    marker.Channels = 8;
    EventDispatcher::Broadcast(marker);
    EnemyWaveCompositionEvent wave;
    wave.Id = 26;
    // Dispatch names its queue while Broadcast does not; the readers of "Gameplay" see the records
    // of both.
    EventDispatcher::Dispatch("Gameplay", wave);
    // With every channel bit set, this record shares a bit with any nonzero mask, so 24 ends every
    // expected list.
    EventDispatcher::Broadcast(Bare(24, 0xFFFFFFFFu));
}

struct MaskCase
{
    const char* Name;
    unsigned Mask;
    // Numbers expected in the frame after posting, in posting order, because the test compares
    // whole vectors.
    std::vector<unsigned> Seen;
};

// Names the case in test listings.
inline void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.Name; }

class EventMaskTest : public EventQueueTest, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(EventMaskTest, ARecordPostedInOneFrameIsReadInTheNextOnlyBySharedChannels)
{
    const MaskCase& c = GetParam();
    std::vector<Reading> readings;
    // Posting happens in frame 2 of frames 0 to 4, which leaves empty frames to check on both
    // sides of the one reading.
    ReadEachFrame(c.Mask, readings, PostOnEveryChannel, 2);
    for (int i = 0; i < 5; ++i)
        RunFrame();
    ASSERT_EQ(5u, readings.size());
    for (const Reading& reading : readings)
    {
        if (reading.Frame == 3)
        {
            EXPECT_EQ(c.Seen, reading.Ids);
        }
        else
        {
            // Frames 0 to 2 show that nothing arrives early, not even in the posting frame, and
            // frame 4 that a record is gone after its one frame of reading.
            EXPECT_TRUE(reading.Ids.empty()) << "frame " << reading.Frame;
        }
    }
}

// A record is seen when its channels and the mask share a bit. For mask 8, the marker on channel 8
// passes (8 & 8 is 8) and the explosion on channel 1 does not (8 & 1 is 0), leaving 31 and 24.
// GoogleTest builds the test names from Name, so names must be unique and use only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Masks, EventMaskTest,
                         ::testing::Values(MaskCase{"One", 1, {14, 24}}, MaskCase{"Two", 2, {13, 24}},
                                           MaskCase{"Eight", 8, {31, 24}}, MaskCase{"Waves", 0x2000, {26, 24}},
                                           MaskCase{"All", 0xFFFFFFFFu, {14, 13, 31, 26, 24}}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.Name); });

TEST_F(EventQueueTest, TwoAscendEventsOfOneFrameAreTwoRecordsInPostingOrder)
{
    std::vector<Reading> readings;
    ReadEachFrame(1, readings,
                  [] {
                      EventDispatcher::Broadcast(Bare(22, 1));
                      EventDispatcher::Broadcast(ExplosionEvent());
                      EventDispatcher::Broadcast(Bare(22, 1));
                  },
                  0);
    RunFrame();
    RunFrame();
    // An assertion that stops the test here, since the next line indexes the second reading.
    ASSERT_EQ(2u, readings.size());
    // The explosion between the two equal events shows that they are neither merged nor grouped by
    // number.
    EXPECT_EQ(std::vector<unsigned>({22, 14, 22}), readings[1].Ids);
}

TEST_F(EventQueueTest, TheEmptiedQueueGivesBackTheReferencesItsRecordsHeld)
{
    Handle<Entity> torch = MakeEntity("Torch");
    // The space's hand-over to the systems holds the new entity until the frame ends.
    RunFrame();
    // The baseline includes the local torch handle, which stays alive throughout, so the counts
    // should come back to this value and not to zero.
    const int uses = torch.GetUseCount();
    const int references = torch.GetReferenceCount();
    std::vector<int> usesSeen;
    SVocabularyProbe::s_Hook = [&] {
        // The warm-up above used frame 0, so frame 1 is the first one this hook sees.
        if (frame == 1)
        {
            TorchEvent lit;
            lit.Id = 12;
            lit.Channels = 0xFFFFFFFFu;
            lit.TorchEntity = torch;
            EventDispatcher::Dispatch("Gameplay", lit);
            PlayerSpawnEvent spawn;
            spawn.Id = 13;
            spawn.Channels = 2;
            spawn.PlayerEntity = torch;
            EventDispatcher::Broadcast(spawn);
        }
        // Runs after lit and spawn have been destroyed, so only the copies held by the queue raise
        // the count. The four entries stand for frames 1 to 4: posted, read, then released twice
        // over.
        usesSeen.push_back(torch.GetUseCount());
    };
    for (int i = 0; i < 4; ++i)
        RunFrame();
    // Two queued references while the records wait and while they are read.
    EXPECT_EQ(std::vector<int>({uses + 2, uses + 2, uses, uses}), usesSeen);
    EXPECT_EQ(uses, torch.GetUseCount());
    EXPECT_EQ(references, torch.GetReferenceCount());
}

TEST_F(EventQueueTest, ATypedReadSkipsRecordsOfAnotherClassUnderTheSameNumber)
{
    std::vector<std::vector<unsigned>> deathTags;
    int spawns = 0;
    int midi = 0;
    SVocabularyProbe::s_Hook = [&] {
        if (frame == 0)
        {
            // Takes number 15, the default of DeathEvent, so the number alone cannot tell the two
            // classes apart.
            ArenaMidiEvent note;
            note.Id = 15;
            note.Channels = 1;
            note.ParamFloat = 1.0f;
            note.ParamChar = 127;
            EventDispatcher::Dispatch("Gameplay", note);
            EventDispatcher::Broadcast(Bare(15, 0xFFFFFFFFu));
            EventDispatcher::Broadcast(Bare(13, 0xFFFFFFFFu));
            DeathEvent death;
            death.EntityTags.AddTag(tag_SpiderBot);
            EventDispatcher::Broadcast(death);
        }
        // Unlike ReadEachFrame, this hook posts before it reads. The records still turn up only in
        // the second frame, which is why each is counted once over two frames.
        for (Event* event : EventDispatcher::GetEvents("Gameplay", 0xFFFFFFFFu))
        {
            if (event->Id == 15)
            {
                if (const DeathEvent* death = EventAs<DeathEvent>(event))
                {
                    // Copies the numbers out, because the tags belong to a record that the queue
                    // will release.
                    std::vector<unsigned> tags(death->EntityTags.GetTags().begin(), death->EntityTags.GetTags().end());
                    deathTags.push_back(tags);
                }
                if (EventAs<ArenaMidiEvent>(event) != nullptr)
                    ++midi;
            }
            if (event->Id == 13 && EventAs<PlayerSpawnEvent>(event) != nullptr)
                ++spawns;
        }
    };
    RunFrame();
    RunFrame();
    // Three records carry number 15, but only the DeathEvent yields an entry, holding 30, the
    // number of tag_SpiderBot. The note is counted once as midi, and the bare event matches
    // neither class.
    EXPECT_EQ(std::vector<std::vector<unsigned>>({{30}}), deathTags);
    EXPECT_EQ(1, midi);
    EXPECT_EQ(0, spawns);
}

TEST(EventAs, TakesTheRecordAsItsOwnClassOrABaseOnly)
{
    ArenaMidiEvent note;
    // PlayerSpawnEvent records are sent under 13 in these tests, yet the cast to that class below
    // still gives null: the object's class decides, not its number.
    note.Id = 13;
    EXPECT_EQ(&note, EventAs<ArenaMidiEvent>(&note));
    EXPECT_EQ(static_cast<const Event*>(&note), EventAs<Event>(&note));
    EXPECT_EQ(nullptr, EventAs<PlayerSpawnEvent>(&note));
    EXPECT_EQ(nullptr, EventAs<DeathEvent>(&note));
    const Event bare = Bare(15, 1);
    EXPECT_EQ(nullptr, EventAs<DeathEvent>(&bare));
    // A null event is valid input and gives null back; the cast only picks the pointer type.
    EXPECT_EQ(nullptr, EventAs<DeathEvent>(static_cast<const Event*>(nullptr)));
}
}
}
