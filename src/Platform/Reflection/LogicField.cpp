/*
 * Checks arguments against the registered parameters before a static or member function is
 * invoked. Both Invoke methods go through i_ArgumentsMatch, so the invokers receive only lists
 * that passed it.
 */
#include "Reflection/LogicField.h"

#include "Reflection/Arguments.h"
#include "Reflection/Function.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/Primitive.h"

#include <cstdio>

namespace Vireo
{
namespace
{
// Its result is false in every case, so the check can report and fail in one return statement.
bool RefuseArgument(const LogicField& field, std::size_t i)
{
    const Handle<Type>& wanted = field.GetArgumentTypes()[i];
    std::fprintf(stderr, "Reflection: argument %zu of '%s' must be a '%s'\n", i, field.GetName().c_str(),
                 wanted.IsValid() ? wanted->GetName().c_str() : "?");
    return false;
}
} // namespace

bool LogicField::i_ArgumentsMatch(const Arguments& arguments) const
{
    // Equal counts let the loop index both lists with i. A function without parameters needs an
    // empty type list here; {void}, as constructors use, would demand one argument.
    if (arguments.Size() != m_ArgumentTypes.size())
    {
        std::fprintf(stderr, "Reflection: '%s' takes %zu arguments, %zu given\n", GetName().c_str(),
                     m_ArgumentTypes.size(), arguments.Size());
        return false;
    }
    for (std::size_t i = 0; i < arguments.Size(); ++i)
    {
        const Variant& argument = arguments[i].GetVariant();
        const Handle<Primitive>& given = argument.GetDataType();
        // A null value or an unknown type on either side is refused before the types are compared.
        if (argument.GetData() == nullptr || !given.IsValid() || !m_ArgumentTypes[i].IsValid())
            return RefuseArgument(*this, i);
        // The usual case, the parameter's own type, needs no walk of the class tree.
        if (static_cast<const Type*>(given.Get()) != m_ArgumentTypes[i].Get() &&
            !given->IsAssignableTo(*m_ArgumentTypes[i]))
            return RefuseArgument(*this, i);
    }
    return true;
}

ValVariant Function::Invoke(const Arguments& arguments) const
{
    if (!i_ArgumentsMatch(arguments))
        return {};
    return m_Invoker(m_Context, arguments);
}

ValVariant MemberFunction::Invoke(const Arguments& arguments, const Variant& object) const
{
    // The object is tested first, so a null one gives an empty result without any argument report.
    if (object.GetObject() == nullptr || !i_ArgumentsMatch(arguments))
        return {};
    return m_Invoker(m_Context, arguments, object);
}
} // namespace Vireo
