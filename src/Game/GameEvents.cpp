#include "Game/GameEvents.h"

#include "Core/Core_Registration.h"
#include "Game/TorchEvent.h"

// Saved triggers name the event as {"Enum": "GameEvents", "Id": "Torch Activated"}.
VIREO_REGISTER_TYPE(Vireo::GameEvents, "GameEvents")
{
    AddValueLifetime();
    SetIntegralType<unsigned int>();
    AddEnumConstant("Torch Activated", Vireo::ge_TorchActivated);
    AddConstantAttribute<Vireo::TriggerEventAttr>("Torch Activated", Vireo::KindOf<Vireo::TorchEvent>(), "Torch",
                                                  "A torch is activated.");
}
