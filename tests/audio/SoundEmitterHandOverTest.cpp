// The hand-over under load: emitters come and go every frame while looping music
// sends them markers and MIDI from the sound thread, which runs on its own time.
#include "EmitterWorld.h"

#include <atomic>
#include <deque>
#include <thread>

using namespace Vireo;
using namespace MidiBytes;

namespace
{
constexpr int k_Musics = 4;
constexpr int k_NotesPerPass = 8;

// One pass of music k: a marker "Mk", then eight notes from pitch 20k + 10 up, ten ticks apart.
Bytes Music(int k)
{
    std::vector<Bytes> events{Text(0, 0x06, "M" + std::to_string(k))};
    for (int i = 0; i < k_NotesPerPass; ++i)
        events.push_back(Event(i == 0 ? 0 : 10, {0x90, uint8_t(20 * k + 10 + i), 100}));
    events.push_back(EndOfTrack(7));
    Bytes body;
    for (const Bytes& e : events)
        MidiBytes::Append(body, e);
    Bytes track{'M', 'T', 'r', 'k'};
    U32(track, uint32_t(body.size()));
    MidiBytes::Append(track, body);
    return File(0, 480, {track});
}

std::string Bank()
{
    std::string music, events;
    for (int k = 0; k < k_Musics; ++k)
    {
        const std::string name = "Music" + std::to_string(k);
        music += std::string(k ? "," : "") + R"({"Name":")" + name + R"(","Midi":")" + name + R"(.mid","Loop":{}})";
        events += std::string(k ? "," : "") + R"({"Id":)" + std::to_string(100 + k) +
                  R"(,"Actions":[{"Type":"Play","Target":")" + name + R"("}]})";
    }
    return R"({"Music":[)" + music + R"(],"Events":[)" + events + "]}";
}

struct Listener
{
    Handle<Entity> entity;
    int music = 0;
    bool posted = false;
    std::vector<EmitterTrigger> received;
};

// The records of music k in the order one pass sends them.
::testing::AssertionResult FollowsItsMusic(const Listener& listener)
{
    const std::vector<EmitterTrigger>& records = listener.received;
    for (size_t i = 0; i < records.size(); ++i)
    {
        const EmitterTrigger& record = records[i];
        const size_t place = i % (k_NotesPerPass + 1);
        const bool ok = place == 0 ? record.CallbackType == act_Marker &&
                                         record.Text == "M" + std::to_string(listener.music)
                                   : record.CallbackType == act_Midi && record.Midi.Type == 1 &&
                                         record.Midi.Number == 20 * listener.music + 10 + int(place) - 1;
        if (!ok)
            return ::testing::AssertionFailure() << "record " << i << " of music " << listener.music << ": kind "
                                                 << record.CallbackType << " '" << record.Text << "' note "
                                                 << int(record.Midi.Number);
    }
    return ::testing::AssertionSuccess();
}

class SoundEmitterHandOver : public EmitterWorld
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < k_Musics; ++k)
            folder.Write("Music" + std::to_string(k) + ".mid", Music(k));
        folder.Write("music.json", Bank());
        StartWorld(0.0);
        ASSERT_TRUE(Audio::LoadBank(VIREO_SHIPPED_SOUNDS "engine.json"));
    }
};
}

TEST_F(SoundEmitterHandOver, EveryRecordArrivesOnceInOrderAndOnlyAtALiveEmitter)
{
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::atomic<int> steps{0};
    // Sound time runs on while the main thread builds its frames. Neither side
    // gets far ahead of the other (time at most three steps past a frame, frames
    // at most two past time), so a loaded machine that starves one thread still
    // sees every emitter live through a share of the music.
    std::thread time([&] {
        for (int i = 0; i < 1500; ++i)
        {
            while (frames.load() < i / 3)
                std::this_thread::yield();
            clock.Advance(0.0037);
            steps.store(i + 1);
        }
        done.store(true);
    });

    std::deque<Listener> live;
    std::vector<Listener> finished;
    int next = 0;
    while (!done.load())
    {
        while (!done.load() && steps.load() < 3 * (frames.load() - 2))
            std::this_thread::yield();
        Listener listener;
        listener.music = next % k_Musics;
        listener.entity = AddEmitter("Listener" + std::to_string(next++), NonPositional, false, true);
        live.push_back(listener);
        if (live.size() > 6)
        {
            space->RemoveEntity(live.front().entity->GetId());
            finished.push_back(std::move(live.front()));
            live.pop_front();
        }
        Vireo::Frametime::Measure();
        Core::Update();
        Audio::Update();
        for (Listener& l : live)
        {
            CSoundEmitter& emitter = EmitterOf(l.entity);
            if (!l.posted)
                emitter.PushEvent(100 + l.music);
            l.posted = true;
            l.received.insert(l.received.end(), emitter.GetTriggers().begin(), emitter.GetTriggers().end());
        }
        frames.fetch_add(1);
    }
    time.join();

    size_t total = 0;
    for (const std::deque<Listener>* group : {&live})
    {
        for (const Listener& l : *group)
        {
            EXPECT_TRUE(FollowsItsMusic(l));
            total += l.received.size();
        }
    }
    for (const Listener& l : finished)
    {
        EXPECT_TRUE(FollowsItsMusic(l));
        total += l.received.size();
    }
    // The run did hand records over: 5.5 s of music on up to six emitters.
    EXPECT_GT(total, 500u);
    EXPECT_EQ(System().TriggerQueues.size(), live.size());
    EXPECT_EQ(System().GameObjectIds.size(), live.size());
}
