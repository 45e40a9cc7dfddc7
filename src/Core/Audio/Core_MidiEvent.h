#pragma once

#include <cstdint>

namespace Vireo
{
// One decoded MIDI message of the playing music: a note on or off, or a
// controller (automation) change. Plain data, filled on the sound thread.
class MidiEvent
{
public:
    enum MidiEventType : int32_t
    {
        met_None = 0,
        met_NoteOn = 1,
        met_NoteOff = 2,
        met_Automation = 3,
    };

    // 1 / 127 as the nearest float: turns 0..127 into 0..1.
    static constexpr float k_Scale = 0.007874016f;
    // Channel argument of the getters that accepts every channel.
    static constexpr unsigned char k_AnyChannel = 255;

    bool IsNoteOn() const { return Type == met_NoteOn; }
    bool IsNoteOff() const { return Type == met_NoteOff; }
    bool IsAutomation() const { return Type == met_Automation; }

    // Type 1 when on, else 2; the channel is kept.
    void SetNote(unsigned char pitch, unsigned char velocity, bool on);
    // Type 3 with the automation index of the controller number; the channel is kept.
    void SetAutomation(unsigned char controller, unsigned char value);

    void SetChannel(unsigned char channel) { Channel = channel; }
    unsigned char GetChannel() const { return Channel; }
    int GetType() const { return Type; }
    unsigned char GetAutomationIndex() const { return Number; }

    // The getters below answer 0 unless channel is 255 or the event's channel; they do not check the type.
    unsigned char GetNotePitch(unsigned char channel) const;
    unsigned char GetNoteVelocity(unsigned char channel) const;
    // Velocity scaled to 0..1.
    float GetNoteVelocityScalar(unsigned char channel) const;
    // Controller value scaled to 0..1 when index is this event's automation index, else 0.
    float GetAutomationValue(unsigned char index) const;
    float GetAutomationValue(unsigned char channel, unsigned char index) const;

    int32_t Type = met_None;
    uint8_t Channel = 0;
    // Pitch for notes, automation index for controllers.
    uint8_t Number = 255;
    // Velocity (or key pressure) for notes, controller value for automations.
    uint8_t Value = 255;

private:
    bool i_PassesChannel(unsigned char channel) const { return channel == k_AnyChannel || channel == Channel; }
    // Controllers 1, 2, 4, 5, 91 and 93 are automations 0 to 5; every other number is 0.
    static unsigned char MapAutomationIndex(unsigned char controller);
};
}
