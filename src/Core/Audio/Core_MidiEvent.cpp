/*
 * Fills a MIDI message and reads it back behind a channel test. Notes and controllers share Number
 * and Value, so callers must check the type before they give a getter's answer a meaning.
 */
#include "Core/Audio/Core_MidiEvent.h"

namespace Vireo
{
void MidiEvent::SetNote(unsigned char pitch, unsigned char velocity, bool on)
{
    Type = on ? met_NoteOn : met_NoteOff;
    Number = pitch;
    Value = velocity;
}

void MidiEvent::SetAutomation(unsigned char controller, unsigned char value)
{
    Type = met_Automation;
    // The mapped index is stored, not the controller number: controller 91 is kept as 4, which is
    // what GetAutomationValue compares with.
    Number = MapAutomationIndex(controller);
    Value = value;
}

unsigned char MidiEvent::GetNotePitch(unsigned char channel) const
{
    return i_PassesChannel(channel) ? Number : 0;
}

unsigned char MidiEvent::GetNoteVelocity(unsigned char channel) const
{
    return i_PassesChannel(channel) ? Value : 0;
}

float MidiEvent::GetNoteVelocityScalar(unsigned char channel) const
{
    // Velocity 64 gives about 0.504.
    return i_PassesChannel(channel) ? Value * k_Scale : 0.0f;
}

float MidiEvent::GetAutomationValue(unsigned char index) const
{
    // This overload ignores the channel; the next one tests both channel and index.
    return index == Number ? Value * k_Scale : 0.0f;
}

float MidiEvent::GetAutomationValue(unsigned char channel, unsigned char index) const
{
    return i_PassesChannel(channel) && index == Number ? Value * k_Scale : 0.0f;
}

unsigned char MidiEvent::MapAutomationIndex(unsigned char controller)
{
    switch (controller)
    {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 5: return 3;
        case 91: return 4;
        case 93: return 5;
        default: return 0;
    }
}
}
