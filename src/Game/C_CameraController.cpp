/*
 * Registers the component with its camera system number as a property, read and written through
 * the accessor pair instead of the field.
 */
#include "Game/C_CameraController.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CCameraController, "CCameraController")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_CameraController", true);
    AddProperty("currentCamSystem", &Vireo::CCameraController::GetCurrentCamSystem,
                &Vireo::CCameraController::SetCurrentCamSystem);
}
