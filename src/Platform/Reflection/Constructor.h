#pragma once
#include "Reflection/Field.h"

#include <vector>

namespace Vireo
{
class Arguments;

using TypeList = std::vector<Handle<Type>, New::StlAllocator<Handle<Type>>>;

// A registered constructor: builds a value in memory the caller supplies.
class Constructor : public Field
{
public:
    using Thunk = void (*)(const Arguments& arguments, void* place);

    Constructor(const Handle<Type>& declaringType, Thunk thunk, TypeList argumentTypes)
        : Field(ft_Constructor, ok_Constructor, declaringType), m_Thunk(thunk),
          m_ArgumentTypes(std::move(argumentTypes))
    {
    }

    // The parameter types in order; {void} for the default constructor.
    const TypeList& GetArgumentTypes() const { return m_ArgumentTypes; }
    bool IsDefault() const;
    // Constructs at memory; false (nothing built) when memory is null or the
    // number of arguments differs from the parameters.
    bool Construct(const Arguments& arguments, void* memory) const;

    void i_Clear() override
    {
        Field::i_Clear();
        m_ArgumentTypes.clear();
    }

private:
    Thunk m_Thunk;
    TypeList m_ArgumentTypes;
};
} // namespace Vireo
