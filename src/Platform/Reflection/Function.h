/*
 * Pairs an invoker with the context it is called with, so a static function runs without any
 * object.
 */
#pragma once
#include "Reflection/LogicField.h"
#include "Reflection/ThunkContext.h"

namespace Vireo
{
// A static function of a class (trigger function libraries, facades).
class Function : public LogicField
{
public:
    using Invoker = ValVariant (*)(const ThunkContext& context, const Arguments& arguments);

    Function(Invoker invoker, const ThunkContext& context, const Handle<Type>& returnType, TypeList argumentTypes,
             const std::string& name, const Handle<Type>& declaringType)
        : LogicField(ft_Function, ok_Function, returnType, std::move(argumentTypes), name, declaringType),
          m_Invoker(invoker), m_Context(context)
    {
    }

    // Shares the argument check with member functions; a mismatch returns an empty variant and the
    // invoker is not called.
    ValVariant Invoke(const Arguments& arguments) const override;

private:
    Invoker m_Invoker;
    ThunkContext m_Context;
};
} // namespace Vireo
