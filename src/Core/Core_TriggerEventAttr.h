#pragma once
#include "Core/Core_Handle.h"
#include "Reflection/Attribute.h"

#include <string>

namespace Vireo
{
class Class;

// Marks an event enum constant as an event that can start triggers.
class TriggerEventAttr : public IAttribute<TriggerEventAttr, 0x400, true, false>
{
public:
    TriggerEventAttr(Handle<Class> eventClass, const std::string& category, const std::string& text)
        : EventClass(std::move(eventClass)), Category(category), Text(text)
    {
    }

    Handle<Class> EventClass;
    std::string Category;
    std::string Text;
};
} // namespace Vireo
