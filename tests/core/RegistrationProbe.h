#pragma once
// Reads back what a registration recorded, for tests that compare it with a table.

#include <cstddef>
#include <vector>

#include "Reflection/Class.h"
#include "Reflection/Constructor.h"

namespace Vireo::Test
{
// The argument count of each registered constructor in order; the default one lists void.
inline std::vector<std::size_t> ConstructorArities(const Class& type)
{
    std::vector<std::size_t> arities;
    for (const auto& constructor : type.GetConstructors())
    {
        const auto& arguments = constructor->GetArgumentTypes();
        const bool none = arguments.size() == 1 && arguments[0]->GetName() == "void";
        arities.push_back(none ? 0 : arguments.size());
    }
    return arities;
}
}
