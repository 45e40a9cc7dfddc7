// MIDI messages as game code reads them, and the channel state they leave on an entity.
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_MidiEvent.h"
#include "Core/Core_Registration.h"
#include "Reflection/JSONSerializer.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vireo;

namespace
{
// Fills the fields directly, without the setters. For type 3 the number is therefore the
// automation index, such as 4 for controller 91, not the controller number.
MidiEvent Event(int type, unsigned char channel, unsigned char number, unsigned char value)
{
    MidiEvent event;
    event.Type = type;
    event.Channel = channel;
    event.Number = number;
    event.Value = value;
    return event;
}

// Every note and automation of both controllers agree.
::testing::AssertionResult SameChannels(const CMidiController& a, const CMidiController& b)
{
    // Covers the whole state: 16 channels of 127 notes and 6 automations. Values are compared
    // exactly, and the first difference is named in the failure message.
    for (int c = 0; c < 16; ++c)
    {
        for (int n = 0; n < 127; ++n)
        {
            const MidiChannel::Note& x = a.channels[c].notes[n];
            const MidiChannel::Note& y = b.channels[c].notes[n];
            if (x.on != y.on || x.velocity != y.velocity)
                return ::testing::AssertionFailure() << "channel " << c << " note " << n;
        }
        for (int i = 0; i < 6; ++i)
        {
            if (a.channels[c].automations[i].value != b.channels[c].automations[i].value)
                return ::testing::AssertionFailure() << "channel " << c << " automation " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

Object Parse(const std::string& text)
{
    Object object;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. After a failure the test goes on with whatever object was filled.
    EXPECT_TRUE(JSONSerializer::DeserializeObjectFromString(object, text.c_str(), &error)) << error;
    return object;
}

// A JSON array of count copies of element.
std::string Repeat(const std::string& element, int count)
{
    std::string text = "[";
    // A comma goes before each element but the first, so a count of 0 gives an empty array.
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + element;
    return text + "]";
}
}

TEST(MidiEvent, StartsAsTheSoundEmitterCreatesIt)
{
    const MidiEvent event;
    EXPECT_EQ(event.GetType(), 0);
    EXPECT_EQ(event.GetChannel(), 0);
    // 255 lies outside the 0 to 127 of a MIDI data byte, so an unset number or value can't be
    // mistaken for a real one.
    EXPECT_EQ(event.Number, 255);
    EXPECT_EQ(event.Value, 255);
    EXPECT_FALSE(event.IsNoteOn() || event.IsNoteOff() || event.IsAutomation());
}

TEST(MidiEvent, KindQueriesLookAtTheTypeAlone)
{
    struct Case
    {
        int type;
        bool on, off, automation;
    };
    // Types 0 and 4 lie just outside the three known kinds and must answer no to every query.
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                          {3, false, false, true},  {4, false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A note on with velocity 0 is already a note off when decoded: the value plays no part.
        for (const unsigned char value : {0, 100})
        {
            const MidiEvent event = Event(c.type, 1, 60, value);
            EXPECT_EQ(event.IsNoteOn(), c.on);
            EXPECT_EQ(event.IsNoteOff(), c.off);
            EXPECT_EQ(event.IsAutomation(), c.automation);
        }
    }
}

TEST(MidiEvent, SettersKeepTheChannel)
{
    MidiEvent event;
    event.SetChannel(9);
    // The last argument selects the type: true gives 1, a note on, and false gives 2, a note off.
    // One event is reused for the three setter calls, so the channel set at the start has to
    // survive each of them.
    event.SetNote(64, 90, true);
    EXPECT_EQ(event.GetType(), 1);
    EXPECT_EQ(event.GetChannel(), 9);
    EXPECT_EQ(event.GetNotePitch(9), 64);
    EXPECT_EQ(event.GetNoteVelocity(9), 90);
    event.SetNote(64, 0, false);
    EXPECT_EQ(event.GetType(), 2);
    EXPECT_EQ(event.GetChannel(), 9);
    event.SetAutomation(93, 10);
    EXPECT_EQ(event.GetType(), 3);
    EXPECT_EQ(event.GetChannel(), 9);
    EXPECT_EQ(event.Value, 10);
}

TEST(MidiEvent, ControllerNumbersMapToAutomationIndices)
{
    // Six controllers have an index of their own: 1, 2, 4, 5, 91 and 93 map to 0 through 5. The
    // other numbers tried here fall back to 0, the index of controller 1, so index 0 alone doesn't
    // tell which controller was meant. The neighbours 3, 6, 90, 92 and 94 catch a mapping that
    // works by range.
    const std::vector<std::pair<int, int>> cases = {{1, 0},  {2, 1},  {4, 2},  {5, 3},  {91, 4}, {93, 5}, {0, 0},
                                                    {3, 0},  {6, 0},  {7, 0},  {90, 0}, {92, 0}, {94, 0}, {127, 0},
                                                    {255, 0}};
    for (const auto& [controller, index] : cases)
    {
        MidiEvent event;
        event.SetAutomation(static_cast<unsigned char>(controller), 64);
        EXPECT_EQ(event.GetAutomationIndex(), index) << "controller " << controller;
    }
}

TEST(MidiEvent, NoteGettersPassOnlyTheirChannelOrAny)
{
    const MidiEvent event = Event(1, 2, 60, 100);
    struct Case
    {
        const char* name;
        unsigned char channel;
        unsigned char pitch, velocity;
        float scalar;
    };
    // Channel 255 asks for any channel, while 0 is an ordinary channel and must not match an event
    // on channel 2. A mismatch gives 0 in all three getters. The scalar is the velocity divided by
    // 127, so 100 gives about 0.787.
    const Case cases[] = {
        {"its own channel", 2, 60, 100, 100.0f / 127.0f},
        {"any channel", 255, 60, 100, 100.0f / 127.0f},
        {"another channel", 3, 0, 0, 0.0f},
        {"channel 0", 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(event.GetNotePitch(c.channel), c.pitch);
        EXPECT_EQ(event.GetNoteVelocity(c.channel), c.velocity);
        EXPECT_FLOAT_EQ(event.GetNoteVelocityScalar(c.channel), c.scalar);
    }
}

TEST(MidiEvent, AutomationValueNeedsItsIndexAndChannel)
{
    // An event on channel 2 for index 4 at full value. With one argument the getter takes the
    // index alone; with two, the channel comes first and then the index. A wrong index or channel
    // gives 0, which looks the same as a controller standing at 0.
    const MidiEvent event = Event(3, 2, 4, 127);
    EXPECT_NEAR(event.GetAutomationValue(4), 1.0f, 1e-6f);
    EXPECT_EQ(event.GetAutomationValue(5), 0.0f);
    EXPECT_NEAR(event.GetAutomationValue(2, 4), 1.0f, 1e-6f);
    EXPECT_NEAR(event.GetAutomationValue(255, 4), 1.0f, 1e-6f);
    EXPECT_EQ(event.GetAutomationValue(3, 4), 0.0f);
    EXPECT_EQ(event.GetAutomationValue(2, 5), 0.0f);
    EXPECT_FLOAT_EQ(Event(3, 2, 0, 64).GetAutomationValue(0), 64.0f / 127.0f);
}

TEST(MidiController, StartsSilent)
{
    const CMidiController controller;
    for (int c = 0; c < 16; ++c)
    {
        const MidiChannel& channel = controller.GetChannel(c);
        for (const MidiChannel::Note& note : channel.notes)
            EXPECT_TRUE(!note.on && note.velocity == 0.0f);
        for (const MidiChannel::Automation& automation : channel.automations)
            EXPECT_EQ(automation.value, 0.0f);
    }
}

TEST(MidiController, AddEventSetsTheLastStateOfEachNoteAndController)
{
    struct Step
    {
        const char* name;
        MidiEvent event;
        int channel;
        int note;          // -1: check no note
        bool on;
        float velocity;
        int automation;    // -1: check no automation
        float value;
    };
    // The steps share one controller, so order matters: each note off needs the note on before it,
    // and the second value for index 0 must replace the first. Velocities are kept as 0 to 127, so
    // 100 stays 100.0, but automation values are scaled to 0 to 1, so 64 becomes about 0.504. A
    // note off clears the velocity whatever value it carries, here 30.
    const Step steps[] = {
        {"note on", Event(1, 1, 0, 100), 1, 0, true, 100.0f, -1, 0},
        {"note off", Event(2, 1, 0, 0), 1, 0, false, 0.0f, -1, 0},
        {"another note", Event(1, 1, 5, 70), 1, 5, true, 70.0f, -1, 0},
        {"a note off carrying a pressure", Event(2, 1, 5, 30), 1, 5, false, 0.0f, -1, 0},
        {"highest note", Event(1, 15, 126, 1), 15, 126, true, 1.0f, -1, 0},
        {"controller 91 at 127", Event(3, 1, 4, 127), 1, -1, false, 0, 4, 1.0f},
        {"controller 91 at 0", Event(3, 1, 4, 0), 1, -1, false, 0, 4, 0.0f},
        {"controller 1", Event(3, 2, 0, 100), 2, -1, false, 0, 0, 100.0f / 127.0f},
        {"controller 7 overwrites it", Event(3, 2, 0, 64), 2, -1, false, 0, 0, 64.0f / 127.0f},
        {"controller 93", Event(3, 0, 5, 127), 0, -1, false, 0, 5, 1.0f},
    };
    CMidiController controller;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        controller.AddEvent(step.event);
        const MidiChannel& channel = controller.GetChannel(step.channel);
        // Each step fills in either a note or an automation; -1 skips the other check, whose
        // expected values are then only placeholders.
        if (step.note >= 0)
        {
            EXPECT_EQ(channel.notes[step.note].on, step.on);
            EXPECT_FLOAT_EQ(channel.notes[step.note].velocity, step.velocity);
        }
        if (step.automation >= 0)
        {
            EXPECT_NEAR(channel.automations[step.automation].value, step.value, 1e-6f);
        }
    }
    // Nothing spilled into the neighbours.
    EXPECT_FALSE(controller.GetChannel(0).notes[0].on);
    // Channel 2 received only automations, so its notes must still be off.
    EXPECT_FALSE(controller.GetChannel(2).notes[0].on);
    // Channel 1 received automations at index 4 only, so index 0 must still be 0.
    EXPECT_EQ(controller.GetChannel(1).automations[0].value, 0.0f);
}

TEST(MidiController, AddEventIgnoresWhatItCannotHold)
{
    const MidiEvent ignored[] = {
        Event(0, 1, 60, 100),     // a program change decodes to type 0
        Event(4, 1, 60, 100),     // no such type
        Event(-1, 1, 60, 100),
        Event(1, 1, 127, 100),    // valid MIDI, but a channel holds notes 0 to 126
        Event(2, 1, 127, 0),
        Event(1, 16, 60, 100),    // only game code fills these two
        Event(3, 1, 6, 127),
        Event(3, 255, 0, 127),
    };
    CMidiController controller;
    // The controller starts with some state, so that a wrongly accepted event shows. Type 4 taken
    // for a note on, for instance, would raise note 60 from velocity 50 to 100. Automation 5 is
    // the last slot, right before the index 6 that must be refused.
    controller.AddEvent(Event(1, 1, 60, 50));
    controller.AddEvent(Event(3, 1, 5, 20));
    const CMidiController before(controller);
    for (const MidiEvent& event : ignored)
    {
        SCOPED_TRACE(::testing::Message() << event.Type << " " << int(event.Channel) << " " << int(event.Number));
        controller.AddEvent(event);
        // Compared after each event, so the trace names the one that changed something.
        EXPECT_TRUE(SameChannels(controller, before));
    }
}

TEST(MidiController, ChannelsOutsideTheRangeAnswerSilence)
{
    CMidiController controller;
    // Note 10 is held on all 16 channels, so a bad channel number that was clamped or wrapped onto
    // a real channel would show a held note instead of silence.
    for (int c = 0; c < 16; ++c)
        controller.AddEvent(Event(1, static_cast<unsigned char>(c), 10, 90));
    for (const int n : {-1, 16, 1000})
    {
        SCOPED_TRACE(n);
        EXPECT_FALSE(controller.GetChannel(n).notes[10].on);
        EXPECT_EQ(controller.GetChannel(n).notes[10].velocity, 0.0f);
    }
    // The last valid channel still gives its real state, which pins the upper limit between 15 and
    // 16.
    EXPECT_TRUE(controller.GetChannel(15).notes[10].on);
}

TEST(MidiController, CopiesCarryEveryChannel)
{
    CMidiController source;
    source.Enabled = false;
    source.AddEvent(Event(1, 3, 60, 90));
    source.AddEvent(Event(3, 3, 2, 64));
    const CMidiController copy(source);
    EXPECT_TRUE(SameChannels(copy, source));
    EXPECT_FALSE(copy.Enabled);
    // The id is the exception: a copy is a component of its own and doesn't share the identity of
    // its source.
    EXPECT_NE(copy.GetId(), source.GetId());
    source.AddEvent(Event(2, 3, 60, 0));
    // The note off went to the source after the copy was made, so the copy must still hold the
    // note. This would fail if both shared their channels.
    EXPECT_TRUE(copy.GetChannel(3).notes[60].on);
}

TEST(MidiController, RegistersItsChannelsUnderTheirNames)
{
    for (const char* name : {"MidiChannel::Note", "MidiChannel::Automation", "MidiChannel", "CMidiController"})
        EXPECT_TRUE(Reflection::GetType(name).IsValid()) << name;
    const Handle<Class> type = GetStaticType<CMidiController>();
    ASSERT_TRUE(type.IsValid());
    EXPECT_EQ(type->GetName(), "CMidiController");
    // The type an instance reports at run time must be the same one that the static lookup finds.
    EXPECT_TRUE(CMidiController().GetType() == type);
}

TEST(MidiController, SavedChannelsLoadBack)
{
    CMidiController source;
    source.AddEvent(Event(1, 3, 60, 90));
    source.AddEvent(Event(3, 15, 3, 64));
    const Object saved = ToObject(RefVariant(source));
    CMidiController loaded;
    // Loads into a fresh, silent controller, so whatever it holds afterwards came from the saved
    // object.
    ASSERT_TRUE(FromObject(saved, RefVariant(loaded)));
    EXPECT_TRUE(SameChannels(loaded, source));
    // Two silent controllers would also compare equal; a held note shows that the state really
    // made the trip.
    EXPECT_TRUE(loaded.GetChannel(3).notes[60].on);
}

// Extra elements are dropped and never written past an array; missing ones keep their values.
TEST(MidiController, SavedChannelsOfTheWrongLengthStayInsideTheArrays)
{
    struct Guarded
    {
        CMidiController controller;
        // Declared right behind the controller, so that a write running past the controller's end
        // is likely to change it. It must still be -1 at the end.
        float after = -1.0f;
    } guarded;
    // Puts channel 1 into a state that differs from the defaults, so that keeping it can be told
    // from resetting it.
    guarded.controller.AddEvent(Event(1, 1, 0, 33));
    guarded.controller.AddEvent(Event(3, 1, 0, 127));

    // Channel 0 lists 130 notes, all held: the three past the end must not reach automation 0.
    const std::string held = R"({"on":true,"velocity":5.0})";
    // Eight values for six slots: the last two have to be dropped.
    const std::string automations = Repeat(R"({"value":0.25})", 8);
    const std::string channel0 = R"({"notes":)" + Repeat(held, 130) + R"(,"automations":)" + automations + "}";
    // Channel 1 lists nothing: its state stays.
    std::string channels = "[" + channel0 + ",{}";
    // Runs up to channel 17, two more than the controller has. Each of these channels lists a
    // single note, which leaves the rest of its notes unmentioned.
    for (int c = 2; c < 18; ++c)
        channels += R"(,{"notes":[{"on":true,"velocity":7.0}]})";
    channels += "]";
    // Surplus elements are no error: loading must still report success.
    ASSERT_TRUE(FromObject(Parse(R"({"channels":)" + channels + "}"), RefVariant(guarded.controller)));

    const CMidiController& controller = guarded.controller;
    EXPECT_TRUE(controller.GetChannel(0).notes[126].on);
    EXPECT_FLOAT_EQ(controller.GetChannel(0).notes[126].velocity, 5.0f);
    EXPECT_FLOAT_EQ(controller.GetChannel(0).automations[0].value, 0.25f);
    // Index 5 is the last slot, so the list was read right up to the end of the array.
    EXPECT_FLOAT_EQ(controller.GetChannel(0).automations[5].value, 0.25f);
    EXPECT_TRUE(controller.GetChannel(1).notes[0].on);
    EXPECT_FLOAT_EQ(controller.GetChannel(1).notes[0].velocity, 33.0f);
    // Still the 127 set before loading, scaled to 1.
    EXPECT_NEAR(controller.GetChannel(1).automations[0].value, 1.0f, 1e-6f);
    EXPECT_TRUE(controller.GetChannel(15).notes[0].on);
    // The saved list for this channel ended after note 0, so note 1 keeps its initial state.
    EXPECT_FALSE(controller.GetChannel(15).notes[1].on);
    EXPECT_EQ(guarded.after, -1.0f);
}
