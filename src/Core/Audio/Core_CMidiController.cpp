/*
 * Folds a stream of MIDI messages into the present state of each channel. AddEvent overwrites one
 * note or automation slot per message and keeps no history, and GetChannel reads the result at any
 * time.
 */
#include "Core/Audio/Core_CMidiController.h"

#include "Core/Core_Registration.h"

using Vireo::CMidiController;

VIREO_REGISTER_TYPE(CMidiController, "CMidiController")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CMidiController.cpp", true);
    AddCollection("channels", &CMidiController::channels);
}

namespace Vireo
{
void CMidiController::AddEvent(const MidiEvent& event)
{
    // The channel is unsigned, so the upper bound alone keeps the index inside the array.
    if (event.Channel >= k_ChannelCount)
        return;
    MidiChannel& channel = channels[event.Channel];
    switch (event.Type)
    {
        case MidiEvent::met_NoteOn:
            // Velocity is stored unscaled: a note-on with value 100 gives 100.0.
            if (event.Number < MidiChannel::k_NoteCount)
                channel.notes[event.Number] = MidiChannel::Note{true, static_cast<float>(event.Value)};
            break;
        case MidiEvent::met_NoteOff:
            if (event.Number < MidiChannel::k_NoteCount)
                channel.notes[event.Number] = MidiChannel::Note{false, 0.0f};
            break;
        case MidiEvent::met_Automation:
            if (event.Number < MidiChannel::k_AutomationCount)
            {
                // Unlike velocity, the value is scaled here, so 64 becomes about 0.504.
                const float value = event.Value * MidiEvent::k_Scale;
                channel.automations[event.Number].value = value > 0.0f ? value : 0.0f;
            }
            break;
        default:
            break;
    }
}

const MidiChannel& CMidiController::GetChannel(int n) const
{
    // Static, so the returned reference outlives the call; the default member values leave its
    // notes off and its automations at 0.
    static const MidiChannel s_Silent;
    if (n < 0 || n >= k_ChannelCount)
        return s_Silent;
    return channels[n];
}

Handle<Class> CMidiController::GetType() const
{
    return GetStaticType<CMidiController>();
}
}
