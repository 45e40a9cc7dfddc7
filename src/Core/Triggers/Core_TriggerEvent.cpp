/*
 * Saves a trigger's event by the names of its enum and constant and resolves those names again on
 * loading. The number and the description are not stored: Deserialize takes them from the
 * registered constant, so a renumbered constant still loads while a renamed one fails.
 */
#include "Core/Triggers/Core_TriggerEvent.h"

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"

VIREO_REGISTER_TYPE(Vireo::TriggerEvent, "TriggerEvent")
{
    using Vireo::TriggerEvent;
    AddValueLifetime();
    AddProperty("Id", &TriggerEvent::Id);
    AddProperty("Text", &TriggerEvent::Text);
    AddAttribute<Vireo::TypeSerializerAttr<TriggerEvent, &TriggerEvent::Serialize, &TriggerEvent::Deserialize>>();
}

namespace Vireo
{
Object TriggerEvent::Serialize(const TriggerEvent& event)
{
    Object form(ot_Composition);
    // Both names are needed to find the constant again, so a constant without a declaring type is
    // saved as if there were none.
    const bool named = event.Constant.IsValid() && event.Constant->GetDeclaringType().IsValid();
    form.AddChild(CStrRef("Enum"), Object(CStrRef(named ? event.Constant->GetDeclaringType()->GetName() : "")));
    form.AddChild(CStrRef("Id"), Object(CStrRef(named ? event.Constant->GetName() : "")));
    return form;
}

bool TriggerEvent::Deserialize(const Object& source, TriggerEvent& event)
{
    TriggerReader::Session session;
    if (!source.IsComposition())
        return TriggerReader::Fail("", "the form is not a composition");
    const std::string* enumName = TriggerReader::StringMember(source, "Enum");
    const std::string* constantName = TriggerReader::StringMember(source, "Id");
    // An event naming no constant would otherwise wait for event 0, the logic
    // update, and run every frame.
    event.Id = k_NoEvent;
    event.Constant.Reset();
    event.Text.clear();
    // A form without an enum name is valid and loads as an event that waits for nothing.
    if (enumName == nullptr || enumName->empty())
        return true;
    const Handle<Enum> type = Reflection::GetType(*enumName).DynamicCast<Enum>();
    if (!type.IsValid())
        return TriggerReader::Fail("Enum", "no enum \"" + *enumName + "\" is registered");
    const std::string name = constantName != nullptr ? *constantName : std::string();
    const Handle<EnumConstant> constant = type->GetConstantByName(name);
    if (!constant.IsValid())
        return TriggerReader::Fail("Id", "\"" + *enumName + "\" has no constant \"" + name + "\"");
    // Existing in the enum is not enough: the constant must carry the attribute, which also
    // supplies the text.
    const Handle<TriggerEventAttr> attribute = constant->GetAttribute<TriggerEventAttr>();
    if (!attribute.IsValid())
        return TriggerReader::Fail("Id", "\"" + *enumName + "::" + name + "\" is not a trigger event");
    // The fields are filled after the last check, so a failed name lookup leaves the event at
    // k_NoEvent.
    event.Constant = constant;
    event.Text = attribute->Text;
    event.Id = static_cast<std::uint32_t>(constant->GetNumber());
    return true;
}
} // namespace Vireo
