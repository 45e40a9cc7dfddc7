#pragma once
#include "Reflection/Binder.h"
#include "Reflection/LogicField.h"
#include "Reflection/ThunkContext.h"

namespace Vireo
{
// A member function of a class, called on the bound object or on one given.
class MemberFunction : public LogicField, public Binder
{
public:
    using Invoker = ValVariant (*)(const ThunkContext& context, const Arguments& arguments, const Variant& object);

    MemberFunction(Invoker invoker, const ThunkContext& context, bool isConst, const Handle<Type>& returnType,
                   TypeList argumentTypes, const std::string& name, const Handle<Type>& declaringType)
        : LogicField(ft_MemberFunction, ok_MemberFunction, returnType, std::move(argumentTypes), name, declaringType),
          m_Invoker(invoker), m_Context(context), m_IsConst(isConst)
    {
    }

    bool IsConst() const { return m_IsConst; }
    ValVariant Invoke(const Arguments& arguments) const override { return Invoke(arguments, GetBinding()); }
    // Calls the function on object; empty when object holds no data.
    ValVariant Invoke(const Arguments& arguments, const Variant& object) const;

private:
    Invoker m_Invoker;
    ThunkContext m_Context;
    bool m_IsConst;
};
} // namespace Vireo
