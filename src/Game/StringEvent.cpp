/*
 * Registers StringEvent with reflection as an Event value exposing its text.
 */
#include "Game/StringEvent.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::StringEvent, "StringEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("StringID", &Vireo::StringEvent::StringID);
}
