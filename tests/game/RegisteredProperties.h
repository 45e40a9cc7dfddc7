#pragma once

// The names of a type's registered properties, in registration order.

#include "Reflection/Class.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/NamedField.h"

#include <string>
#include <vector>

namespace Vireo::Test
{
inline std::vector<std::string> RegisteredProperties(const Class& type)
{
    std::vector<std::string> names;
    for (const Handle<NamedField>& field : type.GetNamedFields())
        if (type.GetMemberProperty(field->GetName()).IsValid())
            names.push_back(field->GetName());
    return names;
}
}
