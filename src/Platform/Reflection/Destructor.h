#pragma once
#include "Reflection/Field.h"

namespace Vireo
{
class Variant;

// A registered destructor: destroys the value a variant holds, in place.
class Destructor : public Field
{
public:
    using Thunk = void (*)(const Variant& value);

    Destructor(const Handle<Type>& declaringType, Thunk thunk)
        : Field(ft_Destructor, ok_Destructor, declaringType), m_Thunk(thunk)
    {
    }

    void Destroy(const Variant& value) const { m_Thunk(value); }

private:
    Thunk m_Thunk;
};
} // namespace Vireo
