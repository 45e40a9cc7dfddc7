/*
 * Registers the event under its Event base with the two velocity fields as properties; Id and
 * Channels are not added here.
 */
#include "Game/ArenaMidiEvent.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::ArenaMidiEvent, "ArenaMidiEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("ParamFloat", &Vireo::ArenaMidiEvent::ParamFloat);
    AddProperty("ParamChar", &Vireo::ArenaMidiEvent::ParamChar);
}
