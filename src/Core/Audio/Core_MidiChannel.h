#pragma once

#include "Core/Core_Handle.h"
#include "Reflection/Class.h"

namespace Vireo
{
// The state of one MIDI channel: which notes are held and how hard, and the
// six automation (controller) values scaled to 0..1.
class MidiChannel
{
public:
    static constexpr int k_NoteCount = 127;
    static constexpr int k_AutomationCount = 6;

    struct Note
    {
        bool on = false;
        // Velocity of the note-on, 0..127 unscaled; 0 while off.
        float velocity = 0.0f;
    };

    struct Automation
    {
        // Controller value times MidiEvent::k_Scale.
        float value = 0.0f;
    };

    virtual ~MidiChannel() = default;
    virtual Handle<Class> GetType() const;

    // Indexed by pitch (0..126).
    Note notes[k_NoteCount];
    // Indexed by automation index (0..5).
    Automation automations[k_AutomationCount];
};
}
