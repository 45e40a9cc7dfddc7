/*
 * Gives a field its name and completes the class template that attaches an attribute to a field
 * looked up by that name.
 */
#pragma once
#include "Reflection/Class.h"
#include "Reflection/Field.h"

#include <string>

namespace Vireo
{
// A field found by name: properties, collections, functions, enum constants.
class NamedField : public Field
{
public:
    NamedField(unsigned fieldType, unsigned ownerKind, const std::string& name, const Handle<Type>& declaringType)
        : Field(fieldType, ownerKind, declaringType), m_Name(name)
    {
    }

    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};

template <class A, class... Args>
bool Class::AddFieldAttribute(const std::string& fieldName, Args&&... args)
{
    // Passing false keeps the lookup to the class's own fields, so an attribute meant for one
    // class does not land on a base's field.
    Handle<NamedField> field = GetNamedField(fieldName, false);
    if (!field.IsValid())
        return false;
    return field->template AddAttribute<A>(std::forward<Args>(args)...);
}
} // namespace Vireo
