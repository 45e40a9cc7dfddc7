/*
 * Registers the camera component in two groups: tween state that the editor can show but files
 * omit, and settings that are stored. The queue, node requests, shake, shader channels and focus
 * target are not registered at all.
 */
#include "Game/C_GameCamera.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CGameCamera, "CGameCamera")
{
    using Vireo::CGameCamera;
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_GameCamera", true);
    // Run-time state: registered for the editor, never written to files.
    AddProperty("dataInitial", &CGameCamera::dataInitial);
    // The attribute finds its property by this string, so renaming a property means changing both
    // lines.
    AddFieldAttribute<Vireo::SerializableAttr>("dataInitial", false);
    AddProperty("dataLastFrame", &CGameCamera::dataLastFrame);
    AddFieldAttribute<Vireo::SerializableAttr>("dataLastFrame", false);
    // Unlike its neighbours the default framing carries no SerializableAttr, so it is written to
    // files.
    AddProperty("dataDefault", &CGameCamera::dataDefault);
    AddProperty("dataFinal", &CGameCamera::dataFinal);
    AddFieldAttribute<Vireo::SerializableAttr>("dataFinal", false);
    AddProperty("dataTweenTime", &CGameCamera::dataTweenTime);
    AddFieldAttribute<Vireo::SerializableAttr>("dataTweenTime", false);
    AddProperty("currentDataTween", &CGameCamera::currentDataTween);
    AddFieldAttribute<Vireo::SerializableAttr>("currentDataTween", false);
    AddProperty("focusTweenTime", &CGameCamera::focusTweenTime);
    AddFieldAttribute<Vireo::SerializableAttr>("focusTweenTime", false);
    AddProperty("currentFocusTweenTime", &CGameCamera::currentFocusTweenTime);
    AddFieldAttribute<Vireo::SerializableAttr>("currentFocusTweenTime", false);
    // From here on no property is marked as unserialized: these are settings kept with the camera.
    AddProperty("FixedCamera", &CGameCamera::FixedCamera);
    AddProperty("AllowedPlayerOffset", &CGameCamera::AllowedPlayerOffset);
    AddProperty("MakeDefault", &CGameCamera::MakeDefault);
    AddProperty("LerpSpeed", &CGameCamera::LerpSpeed);
    AddProperty("AngularLerpSpeed", &CGameCamera::AngularLerpSpeed);
    AddProperty("CurrentShader", &CGameCamera::CurrentShader);
    AddProperty("ShaderStength", &CGameCamera::ShaderStength);
}
