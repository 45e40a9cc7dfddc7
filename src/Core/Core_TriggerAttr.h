#pragma once
#include "Reflection/Attribute.h"

#include <string>

namespace Vireo
{
// Makes a member or static function callable from triggers, listed under
// Category with the sentence Text ("{0:label}" for argument 0, "{c:label}" for the object).
class TriggerAttr : public IAttribute<TriggerAttr, 0x280, true, false>
{
public:
    TriggerAttr(const std::string& category, const std::string& text) : Category(category), Text(text) {}

    std::string Category;
    std::string Text;
};
} // namespace Vireo
