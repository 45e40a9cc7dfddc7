/*
 * Describes a channel to the reflection system as two collections, notes and automations, and
 * registers both element types with their fields so that the state can be reached down to single
 * values.
 */
#include "Core/Audio/Core_MidiChannel.h"

#include "Core/Core_Registration.h"

using Vireo::MidiChannel;

VIREO_REGISTER_TYPE(MidiChannel::Note, "MidiChannel::Note")
{
    SetSize();
    AddProperty("on", &MidiChannel::Note::on);
    AddProperty("velocity", &MidiChannel::Note::velocity);
}

VIREO_REGISTER_TYPE(MidiChannel::Automation, "MidiChannel::Automation")
{
    SetSize();
    AddProperty("value", &MidiChannel::Automation::value);
}

VIREO_REGISTER_TYPE(MidiChannel, "MidiChannel")
{
    SetSize();
    AddCollection("notes", &MidiChannel::notes);
    AddCollection("automations", &MidiChannel::automations);
}

namespace Vireo
{
Handle<Class> MidiChannel::GetType() const
{
    return GetStaticType<MidiChannel>();
}
}
