// A Standard MIDI File played from a bank on an entity with an emitter and a MIDI
// controller: every note and controller value shows in the controller on the
// frame after the sound clock passed it.
#include "EmitterWorld.h"

#include <cmath>
#include <fstream>
#include <iterator>

using namespace Vireo;

namespace
{
// data/beats.mid, format 1, 96 ticks a quarter. Track 0: 120 beats a minute, 150
// from tick 384, and controller 1 of channel 1 rising at every quarter (running
// status). Track 1: quarter beats on channel 1, pitches 36 and 38 by turns, each
// held an eighth, their ends as note-ons of velocity 0 under running status but
// the last, an explicit note-off.
double Seconds(int tick)
{
    // 0.5 s a quarter up to tick 384 (2 s), 0.4 s a quarter after it.
    return tick < 384 ? tick * 0.5 / 96.0 : 2.0 + (tick - 384) * 0.4 / 96.0;
}

struct Note
{
    int pitch;
    int onTick, offTick;
};
const Note k_Notes[] = {{36, 0, 48},   {38, 96, 144},  {36, 192, 240}, {38, 288, 336},
                        {36, 384, 432}, {38, 480, 528}, {36, 576, 624}, {38, 672, 720}};
struct Controller
{
    int tick;
    int value;
};
const Controller k_Ramp[] = {{0, 0}, {96, 18}, {192, 36}, {288, 54}, {384, 72}, {480, 90}, {576, 108}, {672, 127}};

const char* k_Bank = R"({
  "Music": [ { "Name": "Beats", "Midi": "beats.mid" } ],
  "Events": [ { "Id": 40, "Actions": [ { "Type": "Play", "Target": "Beats" } ] } ]
})";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class MidiMusic : public EmitterWorld
{
protected:
    void SetUp() override
    {
        const std::string midi = ReadFile(VIREO_AUDIO_TEST_DATA "beats.mid");
        ASSERT_FALSE(midi.empty());
        folder.Write("beats.mid", midi);
        folder.Write("music.json", k_Bank);
        // Not a divisor of any time in the file.
        StartWorld(0.0173);
    }
};
}

TEST_F(MidiMusic, NotesAndControllersReachTheControllerOnTheFrameAfterTheClockPassedThem)
{
    const Handle<Entity> listener = AddEmitter("Listener", NonPositional, true, true);
    Frame();
    EmitterOf(listener).PushEvent(40);
    const double musicStart = clock.Now();
    const CMidiController& controller = *listener->GetComponent<CMidiController>();
    // The post's frame drains before the music starts.
    Frame();
    ASSERT_FALSE(controller.GetChannel(1).notes[36].on);

    size_t midiRecords = 0, ends = 0;
    double closest = 1.0;
    while (clock.Now() - musicStart < Seconds(768) + 0.1)
    {
        // Everything up to here was handed to the sound thread's queue before this frame's drain.
        const double delivered = clock.Now() - musicStart;
        Frame();
        SCOPED_TRACE(::testing::Message() << "frame " << frame << ", music time " << delivered);
        for (const EmitterTrigger& trigger : EmitterOf(listener).GetTriggers())
        {
            midiRecords += trigger.CallbackType == act_Midi;
            ends += trigger.CallbackType == act_EndOfEvent;
        }

        for (const int pitch : {36, 38})
        {
            bool on = false;
            for (const Note& note : k_Notes)
            {
                if (note.pitch != pitch)
                    continue;
                on = on || (Seconds(note.onTick) <= delivered && delivered < Seconds(note.offTick));
                closest = std::min({closest, std::fabs(delivered - Seconds(note.onTick)),
                                    std::fabs(delivered - Seconds(note.offTick))});
            }
            const MidiChannel::Note& state = controller.GetChannel(1).notes[pitch];
            ASSERT_EQ(state.on, on) << "pitch " << pitch;
            EXPECT_EQ(state.velocity, on ? 100.0f : 0.0f) << "pitch " << pitch;
        }
        int value = 0;
        for (const Controller& step : k_Ramp)
        {
            if (Seconds(step.tick) <= delivered)
                value = step.value;
        }
        EXPECT_NEAR(controller.GetChannel(1).automations[0].value, value / 127.0f, 1e-6f);
        // Nothing reaches the other channels.
        EXPECT_FALSE(controller.GetChannel(0).notes[36].on);
    }
    EXPECT_EQ(midiRecords, 2 * std::size(k_Notes) + std::size(k_Ramp));
    EXPECT_EQ(ends, 1u);
    // No frame boundary fell on a note's time, so every check above had one answer.
    EXPECT_GT(closest, 1e-4);
}
