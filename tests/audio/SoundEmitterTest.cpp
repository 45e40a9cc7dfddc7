// The emitter component's queues and the callback that turns the sound engine's
// notifications into trigger records, on synthetic records.
#include "Audio/AudioCallbackInfo.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Audio/Core_SSoundEmitter.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vireo;

namespace
{
// The host defines every queued type before anything runs.
struct DefineTypes : ::testing::Environment
{
    void SetUp() override { Reflection::Initialize(); }
};
// The constant exists so that the registration runs during static initialisation; googletest then
// owns the environment and calls its SetUp before the first test.
const auto* const s_Types = ::testing::AddGlobalTestEnvironment(new DefineTypes);

EmitterTrigger Record(uint32_t id, uint32_t kind, const std::string& text = "")
{
    EmitterTrigger trigger;
    trigger.Id = id;
    trigger.CallbackType = kind;
    trigger.Text = text;
    return trigger;
}

std::vector<uint32_t> Ids(const std::vector<EmitterTrigger>& triggers)
{
    std::vector<uint32_t> ids;
    for (const EmitterTrigger& trigger : triggers)
        ids.push_back(trigger.Id);
    return ids;
}
}

TEST(SoundEmitter, StartsPositionalWithTheRemovalEventOn)
{
    const CSoundEmitter emitter;
    EXPECT_EQ(emitter.Type, Positional);
    EXPECT_EQ(uint32_t(Positional), 1u);
    EXPECT_TRUE(emitter.PostRemovalEvent);
    EXPECT_TRUE(emitter.Events.empty());
    EXPECT_TRUE(emitter.GetTriggers().empty());
    EXPECT_EQ(CSoundEmitter(NonPositional).Type, NonPositional);
    const Handle<Class> type = CSoundEmitter().GetType();
    ASSERT_TRUE(type.IsValid());
    EXPECT_EQ(type->GetName(), "CSoundEmitter");
}

TEST(SoundEmitter, EventsLeaveInTheOrderTheyCame)
{
    CSoundEmitter emitter;
    emitter.PushEvent(5);
    emitter.PushEvent(9);
    EXPECT_EQ(emitter.PopEvent(), 5u);
    EXPECT_EQ(emitter.PopEvent(), 9u);
    // An empty queue answers 0 however often it is asked, so a caller cannot tell it from a queued
    // event of id 0.
    EXPECT_EQ(emitter.PopEvent(), 0u);
    EXPECT_EQ(emitter.PopEvent(), 0u);
    // Ids are 32-bit: the highest one comes back whole.
    emitter.PushEvent(0xFFFFFFFFu);
    EXPECT_EQ(emitter.PopEvent(), 0xFFFFFFFFu);
}

TEST(SoundEmitter, PushTriggersReplacesTheTriggersWithTheQueueInPushOrder)
{
    CSoundEmitter emitter;
    ConcurrentQueue<EmitterTrigger> queue;
    queue.Push(Record(1, act_EndOfEvent));
    queue.Push(Record(2, act_Marker, "Hold"));
    queue.Push(Record(3, act_EndOfEvent));
    emitter.PushTriggers(queue);
    EXPECT_EQ(Ids(emitter.GetTriggers()), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(emitter.GetTriggers()[1].Text, "Hold");
    // PushTriggers drains the queue it is given. Were records left behind, the next call would
    // deliver 1, 2 and 3 again.
    EXPECT_TRUE(queue.Empty());

    queue.Push(Record(4, act_EndOfEvent));
    emitter.PushTriggers(queue);
    EXPECT_EQ(Ids(emitter.GetTriggers()), (std::vector<uint32_t>{4}));
}

TEST(SoundEmitter, AnEmptyQueueEmptiesTheTriggersButKeepsTheirRoom)
{
    CSoundEmitter emitter;
    ConcurrentQueue<EmitterTrigger> queue;
    for (uint32_t id = 1; id <= 20; ++id)
        queue.Push(Record(id, act_EndOfEvent));
    emitter.PushTriggers(queue);
    const size_t capacity = emitter.GetTriggers().capacity();
    ASSERT_GE(capacity, 20u);
    // The first call drained the queue, so this one must clear the 20 triggers and still keep the
    // allocation; swapping in a fresh vector would fail the capacity check.
    emitter.PushTriggers(queue);
    EXPECT_TRUE(emitter.GetTriggers().empty());
    EXPECT_EQ(emitter.GetTriggers().capacity(), capacity);
}

TEST(SoundEmitter, ACopyHasItsOwnEventsAndTriggers)
{
    CSoundEmitter source(NonPositional);
    source.PostRemovalEvent = false;
    source.PushEvent(7);
    ConcurrentQueue<EmitterTrigger> queue;
    queue.Push(Record(3, act_Marker, "Hold"));
    source.PushTriggers(queue);

    CSoundEmitter copy(source);
    EXPECT_EQ(copy.Type, NonPositional);
    EXPECT_FALSE(copy.PostRemovalEvent);
    EXPECT_NE(copy.GetId(), source.GetId());
    // The source pops first: if both shared one queue, the copy would find it empty and return 0
    // instead of 7.
    EXPECT_EQ(source.PopEvent(), 7u);
    EXPECT_EQ(copy.PopEvent(), 7u);
    // The queue is empty by now, so this clears the source's triggers; the copy's single trigger
    // must survive.
    source.PushTriggers(queue);
    ASSERT_EQ(copy.GetTriggers().size(), 1u);
    EXPECT_EQ(copy.GetTriggers()[0].Text, "Hold");
}

namespace
{
struct MidiIn
{
    uint8_t type, channel, param1, param2;
};
struct MidiOut
{
    int type;
    int channel, number, value;
};

// One call of the callback: kind, label and midi go in; id, text and decoded are what the queued
// record must hold. An empty name marks a row that belongs with the one above it.
struct DecodeCase
{
    const char* name;
    unsigned long kind;
    const char* label;
    MidiIn midi;
    uint32_t id;
    const char* text;
    MidiOut decoded;
};

// The two ids differ, so a row shows which of them the callback copied for its kind; 0 means
// neither.
constexpr uint32_t k_EventId = 44;
constexpr uint32_t k_PlayingId = 77;
// What Midi holds when nothing was decoded. The program change and pitch bend rows keep these
// values too, except for the channel.
constexpr MidiOut k_Default{0, 0, 255, 255};

// Text is filled for the marker kind alone, and a null label becomes an empty string. Among the
// MIDI rows, {0x90, 1, 36, 100} decodes to type 1, but with velocity 0 it becomes type 2, the same
// as note off. Key pressure also comes out as type 2. Controller messages become type 3 with the
// controller number translated, 91 to 4 and 7 to 0, while the value passes through unchanged.
const DecodeCase k_DecodeCases[] = {
    {"end of event", 0x1, "", {}, k_EventId, "", k_Default},
    {"marker", 0x4, "Shield_Hit", {}, k_EventId, "Shield_Hit", k_Default},
    {"marker with an empty label", 0x4, "", {}, k_EventId, "", k_Default},
    {"marker with no label", 0x4, nullptr, {}, k_EventId, "", k_Default},
    {"other kinds of the event-id mask", 0x20, "", {}, k_EventId, "", k_Default},
    {"", 0x40, "", {}, k_EventId, "", k_Default},
    {"kinds of the playing-id mask", 0x100, "", {}, k_PlayingId, "", k_Default},
    {"", 0x4000, "", {}, k_PlayingId, "", k_Default},
    {"end of a playlist item", 0x2, "", {}, 0, "", k_Default},
    {"a kind in neither mask", 0x8, "Unused", {}, 0, "", k_Default},
    {"note on", 0x10000, "", {0x90, 1, 36, 100}, 0, "", {1, 1, 36, 100}},
    {"note on at velocity 0", 0x10000, "", {0x90, 1, 36, 0}, 0, "", {2, 1, 36, 0}},
    {"note off", 0x10000, "", {0x80, 15, 36, 64}, 0, "", {2, 15, 36, 64}},
    {"key pressure", 0x10000, "", {0xA0, 1, 5, 30}, 0, "", {2, 1, 5, 30}},
    {"controller 91", 0x10000, "", {0xB0, 2, 91, 127}, 0, "", {3, 2, 4, 127}},
    {"controller 7", 0x10000, "", {0xB0, 2, 7, 64}, 0, "", {3, 2, 0, 64}},
    {"program change", 0x10000, "", {0xC0, 1, 3, 0}, 0, "", {0, 1, 255, 255}},
    {"pitch bend", 0x10000, "", {0xE0, 9, 0, 64}, 0, "", {0, 9, 255, 255}},
    {"a label on a MIDI record", 0x10000, "Stray", {0x90, 0, 40, 1}, 0, "", {1, 0, 40, 1}},
};
}

TEST(SoundEmitterCallback, DecodesEachKindAsTheEmitterReadsIt)
{
    SSoundEmitter::TriggerQueueMap queues;
    queues.try_emplace(5);
    for (const DecodeCase& c : k_DecodeCases)
    {
        SCOPED_TRACE(c.name[0] ? c.name : "(previous)");
        AudioCallbackInfo info;
        info.Cookie = &queues;
        // The reported object number is the emitter id plus 2, so 7 must land in queue 5.
        info.GameObject = 5 + 2;
        info.EventId = k_EventId;
        info.PlayingId = k_PlayingId;
        info.Label = c.label;
        info.Midi = AudioMidiMessage{c.midi.type, c.midi.channel, c.midi.param1, c.midi.param2};
        SSoundEmitter::SoundEmitterCallback(c.kind, &info);

        EmitterTrigger trigger;
        ASSERT_TRUE(queues[5].TryPop(trigger));
        // One call makes one record; this also leaves the queue empty for the next row.
        EXPECT_FALSE(queues[5].TryPop(trigger));
        EXPECT_EQ(trigger.Id, c.id);
        EXPECT_EQ(trigger.CallbackType, c.kind);
        EXPECT_EQ(trigger.Text, c.text);
        EXPECT_EQ(trigger.Midi.Type, c.decoded.type);
        EXPECT_EQ(trigger.Midi.Channel, c.decoded.channel);
        EXPECT_EQ(trigger.Midi.Number, c.decoded.number);
        EXPECT_EQ(trigger.Midi.Value, c.decoded.value);
    }
}

TEST(SoundEmitterCallback, ReachesOnlyTheQueueOfItsGameObject)
{
    SSoundEmitter::TriggerQueueMap queues;
    queues.try_emplace(0);
    queues.try_emplace(1);
    AudioCallbackInfo info;
    info.Cookie = &queues;
    info.EventId = 3;
    // Game object 1 is reported as 3; 2 (id 0) goes to the first queue; 9 and 0 to nobody.
    for (const uint32_t reported : {3u, 2u, 9u, 0u})
    {
        // Taking off the offset of 2 gives 1 and 0, which have queues, then 7, which has none; a
        // reported 0 lies below the offset and must match no queue either.
        info.GameObject = reported;
        SSoundEmitter::SoundEmitterCallback(act_EndOfEvent, &info);
    }
    EmitterTrigger trigger;
    CSoundEmitter first, second;
    second.PushTriggers(queues[1]);
    first.PushTriggers(queues[0]);
    EXPECT_EQ(first.GetTriggers().size(), 1u);
    EXPECT_EQ(second.GetTriggers().size(), 1u);
    // The reports for 9 and 0 were dropped without adding a queue. Indexing with 1 and 0 above
    // adds none, because both keys exist.
    EXPECT_EQ(queues.size(), 2u);
}
