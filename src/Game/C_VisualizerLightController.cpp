/*
 * Registers the light controller component without properties, so its group values stay out of
 * reflection.
 */
#include "Game/C_VisualizerLightController.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CVisualizerLightController, "CVisualizerLightController")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_VisualizerLightController", true);
}
