/*
 * Describes the prompt volume to the type system and publishes its two fade durations and two fade
 * speeds as properties that go through accessors. FadeTimer, Occupied and State have no property,
 * so they start from the class defaults.
 */
#include "Game/C_PromptVolume.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPromptVolume, "CPromptVolume")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PromptVolume", true);
    // Property names here begin in lower case, unlike the members, and a lookup by name has to
    // match this spelling.
    AddProperty("durationFadeOut", &Vireo::CPromptVolume::GetDurationFadeOut,
                &Vireo::CPromptVolume::SetDurationFadeOut);
    AddProperty("durationFadeIn", &Vireo::CPromptVolume::GetDurationFadeIn, &Vireo::CPromptVolume::SetDurationFadeIn);
    AddProperty("fadeOutSpeed", &Vireo::CPromptVolume::GetFadeOutSpeed, &Vireo::CPromptVolume::SetFadeOutSpeed);
    AddProperty("fadeInSpeed", &Vireo::CPromptVolume::GetFadeInSpeed, &Vireo::CPromptVolume::SetFadeInSpeed);
}
