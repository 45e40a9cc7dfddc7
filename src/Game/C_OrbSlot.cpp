#include "Game/C_OrbSlot.h"

#include "Core/Core_Registration.h"

using Vireo::COrbSlot;

VIREO_REGISTER_HANDLE_TYPE(Vireo::COrbSlot, "Handle<COrbSlot>")

// The properties read and write through the sensor: files and the editor see the sensor as it stands.
VIREO_REGISTER_TYPE(COrbSlot, "COrbSlot")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_OrbSlot", true);
    AddProperty("SlotOffset", &COrbSlot::GetSlotOffset, &COrbSlot::SetSlotOffset);
    AddProperty("SlotRadius", &COrbSlot::GetSlotRadius, &COrbSlot::SetSlotRadius);
    AddFieldAttribute<Vireo::HideInEditorAttr>("SlotOffset");
    AddFieldAttribute<Vireo::HideInEditorAttr>("SlotRadius");
}
