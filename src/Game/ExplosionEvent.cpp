/*
 * Registers the explosion event under the Event base and exposes the blast's position, strength
 * and reach to reflection.
 */
#include "Game/ExplosionEvent.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::ExplosionEvent, "ExplosionEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("Position", &Vireo::ExplosionEvent::Position);
    AddProperty("Magnitude", &Vireo::ExplosionEvent::Magnitude);
    AddProperty("Radius", &Vireo::ExplosionEvent::Radius);
}
