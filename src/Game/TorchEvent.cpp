/*
 * Registers TorchEvent with reflection as an Event value exposing its torch entity.
 */
#include "Game/TorchEvent.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::TorchEvent, "TorchEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("TorchEntity", &Vireo::TorchEvent::TorchEntity);
}
