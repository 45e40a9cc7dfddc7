#pragma once
#include "Core/Core_Handle.h"

#include <string>

namespace Vireo
{
class Class;

// Names a trigger variable: the value of the "variable" placeholders of the For,
// Set and Set-on actions.
struct Variable
{
    Variable() = default;
    explicit Variable(std::string name) : Name(std::move(name)) {}
    Variable(const Variable&) = default;
    Variable& operator=(const Variable&) = default;
    virtual ~Variable() = default;

    virtual Handle<Class> GetType() const;

    std::string Name;
};
} // namespace Vireo
