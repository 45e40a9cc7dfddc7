/*
 * Registers AnimationEvent with reflection, exposing its id and position as named properties.
 */
#include "Core/Animation/Core_AnimationEvent.h"

#include "Core/Core_Registration.h"

using Vireo::AnimationEvent;

VIREO_REGISTER_TYPE(AnimationEvent, "AnimationEvent")
{
    AddValueLifetime();
    AddProperty("Id", &AnimationEvent::Id);
    AddProperty("Position", &AnimationEvent::Position);
}
