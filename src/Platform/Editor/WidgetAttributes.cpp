/*
 * Copies the argument names into the attribute and writes them out as one array, in the order they
 * were given.
 */
#include "Editor/WidgetAttributes.h"

namespace Vireo
{
LogicFieldWidgetAttr::LogicFieldWidgetAttr(std::uint32_t typeHash, std::initializer_list<const char*> argumentNames)
    : Attribute(typeHash, k_WidgetAttrTargets, true, false)
{
    // A null name is kept as an empty string, so later names hold their positions.
    for (const char* name : argumentNames)
        m_ArgumentNames.emplace_back(name ? name : "");
}

Object LogicFieldWidgetAttr::Serialize() const
{
    Object names(ot_Array);
    for (const std::string& name : m_ArgumentNames)
        names.AddElement(Object(CStrRef(name.c_str())));
    Object result(ot_Composition);
    result.AddChild(CStrRef("Arguments"), std::move(names));
    return result;
}
}
