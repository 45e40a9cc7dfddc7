/*
 * Saves and loads a trigger variable as a composition of its name, type name and data. Loading
 * takes the type first, because the type decides what storage the data is converted into. The
 * IsBuiltIn, IsSaved and IsReadOnly flags are not part of the form.
 */
#include "Core/Triggers/Core_TriggerVariable.h"

#include "Core/Core_HandleAttr.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/Serialization.h"

VIREO_REGISTER_TYPE(Vireo::TriggerVariable, "TriggerVariable")
{
    using Vireo::TriggerVariable;
    AddValueLifetime();
    AddProperty("Name", &TriggerVariable::Name);
    AddAttribute<
        Vireo::TypeSerializerAttr<TriggerVariable, &TriggerVariable::Serialize, &TriggerVariable::Deserialize>>();
}

namespace Vireo
{
// Type and Data must agree from the start, since loading a form without "Type" converts "Data"
// into the storage already here.
TriggerVariable::TriggerVariable() : Type(TypeOf<int>()), Data(0) {}

Object TriggerVariable::Serialize(const TriggerVariable& variable)
{
    Object form(ot_Composition);
    form.AddChild(CStrRef("Name"), Object(CStrRef(variable.Name)));
    form.AddChild(CStrRef("Type"), Object(CStrRef(variable.Type.IsValid() ? variable.Type->GetName() : "")));
    // Handles name live objects: they are never saved.
    if (variable.Type.IsValid() && !variable.Type->GetAttribute<HandleAttr>().IsValid())
        form.AddChild(CStrRef("Data"), ToObject(variable.Data));
    return form;
}

bool TriggerVariable::Deserialize(const Object& source, TriggerVariable& variable)
{
    TriggerReader::Session session;
    if (!source.IsComposition())
        return TriggerReader::Fail("", "the form is not a composition");
    // Applied at once, so a failure in a later member leaves the new name in place.
    if (!TriggerReader::ReadString(source, "Name", variable.Name))
        return false;
    // "Type" is applied before "Data" wherever the two stand.
    if (const Object* typeName = TriggerReader::Member(source, "Type"))
    {
        const Handle<Primitive> type =
            typeName->IsString() ? Reflection::GetType(typeName->GetString()).DynamicCast<Primitive>() : Handle<Primitive>();
        if (!type.IsValid())
            return TriggerReader::Fail("Type", "no type \"" + typeName->GetString() + "\" is registered");
        ValVariant data;
        // Built in a local first, so a type without a default value leaves the old Type and Data
        // untouched. On success a form with "Type" but no "Data" ends up with that type's default.
        if (!data.Reconstruct(type, Arguments()))
            return TriggerReader::Fail("Type", "\"" + type->GetName() + "\" has no default value");
        variable.Type = type;
        variable.Data = std::move(data);
    }
    if (const Object* data = TriggerReader::Member(source, "Data"))
    {
        // Data saved for a handle type is skipped without a failure, matching Serialize, which
        // does not write it.
        const bool isHandle = variable.Type.IsValid() && variable.Type->GetAttribute<HandleAttr>().IsValid();
        // The RefVariant points at the storage of variable.Data, so the conversion writes straight
        // into it.
        if (!isHandle && !FromObject(*data, RefVariant(variable.Data.GetDataType(), variable.Data.GetData(),
                                                       variable.Data.GetQualifier())))
            return TriggerReader::Fail("Data", "does not convert to a " +
                                                   (variable.Type.IsValid() ? variable.Type->GetName() : "value"));
    }
    return true;
}
} // namespace Vireo
