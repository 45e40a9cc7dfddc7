#pragma once
#include "Reflection/NamedField.h"
#include "Reflection/Qualifier.h"

namespace Vireo
{
// A named field that holds data of one registered type (a property's value
// type, a collection's element type).
class DataField : public NamedField
{
public:
    DataField(unsigned fieldType, unsigned ownerKind, const Handle<Type>& dataType, Qualifier qualifier,
              const std::string& name, const Handle<Type>& declaringType)
        : NamedField(fieldType, ownerKind, name, declaringType), m_DataType(dataType), m_Qualifier(qualifier)
    {
    }

    const Handle<Type>& GetDataType() const { return m_DataType; }
    const Qualifier& GetQualifier() const { return m_Qualifier; }

    void i_Clear() override
    {
        NamedField::i_Clear();
        m_DataType.Reset();
    }

private:
    Handle<Type> m_DataType;
    Qualifier m_Qualifier;
};
} // namespace Vireo
