#pragma once

#include "Core/Audio/Core_MidiChannel.h"
#include "Core/Audio/Core_MidiEvent.h"
#include "Core/Core_Component.h"

namespace Vireo
{
// The current state of the 16 MIDI channels of the music an entity hears,
// updated by the sound emitter system from the decoded MIDI messages.
class CMidiController : public Component
{
public:
    static constexpr int k_ChannelCount = 16;

    CMidiController() = default;
    // A new id, Enabled and every channel copied.
    CMidiController(const CMidiController& other) = default;
    ~CMidiController() override = default;

    // Main thread. Applies a note on, note off or automation change; the last
    // message for a note or controller wins. Ignores other types, channels
    // above 15, pitches above 126 and automation indices above 5.
    void AddEvent(const MidiEvent& event);
    // Channel n (0..15); outside that range a channel with every note off.
    const MidiChannel& GetChannel(int n) const;

    Handle<Class> GetType() const override;

    MidiChannel channels[k_ChannelCount];
};
}
