#pragma once
#include "Reflection/AttributeOwner.h"

namespace Vireo
{
class Type;

// A part of a type: a constructor, destructor, constant, property, collection or function.
class Field : public AttributeOwner
{
public:
    enum FieldType : unsigned
    {
        ft_Constructor = 1,
        ft_Destructor = 2,
        ft_EnumConstant = 3,
        ft_MemberProperty = 4,
        ft_DataField = 5,
        ft_MemberCollection = 6,
        ft_Function = 7,
        ft_MemberFunction = 8,
    };

    Field(unsigned fieldType, unsigned ownerKind, const Handle<Type>& declaringType)
        : AttributeOwner(ownerKind), m_FieldType(fieldType), m_DeclaringType(declaringType)
    {
    }

    unsigned GetFieldType() const { return m_FieldType; }
    const Handle<Type>& GetDeclaringType() const { return m_DeclaringType; }

    // Drops the links to other records (shutdown).
    virtual void i_Clear()
    {
        i_ClearAttributes();
        m_DeclaringType.Reset();
    }

private:
    unsigned m_FieldType;
    Handle<Type> m_DeclaringType;
};
} // namespace Vireo
