#pragma once
#include "Reflection/Constructor.h"
#include "Reflection/NamedField.h"
#include "Reflection/ValVariant.h"

namespace Vireo
{
class Arguments;

// A callable field: a member or static function with its argument and result types.
class LogicField : public NamedField
{
public:
    LogicField(unsigned fieldType, unsigned ownerKind, const Handle<Type>& returnType, TypeList argumentTypes,
               const std::string& name, const Handle<Type>& declaringType)
        : NamedField(fieldType, ownerKind, name, declaringType), m_ReturnType(returnType),
          m_ArgumentTypes(std::move(argumentTypes))
    {
    }

    const Handle<Type>& GetReturnType() const { return m_ReturnType; }
    const TypeList& GetArgumentTypes() const { return m_ArgumentTypes; }

    // Calls the function (a member function on its bound object). The result is
    // empty for a function without one, and when the arguments do not match the
    // registered parameters in number or type (reported on stderr).
    virtual ValVariant Invoke(const Arguments& arguments) const = 0;
    ValVariant operator()(const Arguments& arguments) const { return Invoke(arguments); }

    // True when the arguments match the parameters in number and type.
    bool i_ArgumentsMatch(const Arguments& arguments) const;

    void i_Clear() override
    {
        NamedField::i_Clear();
        m_ReturnType.Reset();
        m_ArgumentTypes.clear();
    }

private:
    Handle<Type> m_ReturnType;
    TypeList m_ArgumentTypes;
};
} // namespace Vireo
