#pragma once

#include "Reflection/Arguments.h"
#include "Reflection/Attribute.h"
#include "Util/Object.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Vireo
{
// Editor attributes live on registered functions (function 0x80 and member
// function 0x200 owners), like trigger functions.
constexpr unsigned k_WidgetAttrTargets = 640;

// A member function the editor offers as a button.
class ActionToButtonWidgetAttr : public IAttribute<ActionToButtonWidgetAttr, k_WidgetAttrTargets, true, false>
{
};

// A function the editor calls with arguments it asks for by name.
class LogicFieldWidgetAttr : public Attribute
{
public:
    LogicFieldWidgetAttr(std::uint32_t typeHash, std::initializer_list<const char*> argumentNames);

    const std::vector<std::string>& GetArgumentNames() const { return m_ArgumentNames; }
    // The values collected for a call, in argument order (empty until asked).
    Arguments& GetArguments() { return m_Arguments; }
    const Arguments& GetArguments() const { return m_Arguments; }
    // {"Arguments": [names...]}.
    Object Serialize() const;

private:
    std::vector<std::string> m_ArgumentNames;
    Arguments m_Arguments;
};

class ModalFunctionWidgetAttr : public LogicFieldWidgetAttr
{
public:
    static constexpr unsigned k_TargetMask = k_WidgetAttrTargets;
    static constexpr bool k_AllowMultiple = false;
    static std::uint32_t i_AttributeHash() { return TypeInfoHash<ModalFunctionWidgetAttr>(); }

    ModalFunctionWidgetAttr(std::initializer_list<const char*> argumentNames)
        : LogicFieldWidgetAttr(i_AttributeHash(), argumentNames)
    {
    }
    ModalFunctionWidgetAttr(const char* first, const char* second) : ModalFunctionWidgetAttr({first, second}) {}
};
}
