#pragma once
#include "Reflection/Primitive.h"

namespace Vireo
{
class NamedField;
class MemberProperty;
class MemberCollection;
class MemberFunction;
class Function;
class LogicField;

// A registered class or structure: named fields in registration order, and its
// direct base classes with the offset of each base part.
class Class : public Primitive
{
public:
    struct BaseEntry
    {
        std::uint32_t TypeHash;
        Handle<Class> Base;
        int Offset;
    };

    Class(std::uint32_t typeHash, const std::string& name);
    ~Class() override;

    // The named field, searched in this class, then (with searchBases) in its
    // bases in declaration order; empty when absent.
    Handle<NamedField> GetNamedField(const std::string& name, bool searchBases = false) const;
    Handle<MemberProperty> GetMemberProperty(const std::string& name, bool searchBases = false) const;
    Handle<MemberCollection> GetMemberCollection(const std::string& name, bool searchBases = false) const;
    Handle<MemberFunction> GetMemberFunction(const std::string& name, bool searchBases = false) const;
    Handle<Function> GetFunction(const std::string& name, bool searchBases = false) const;
    // A member or static function by name.
    Handle<LogicField> GetLogicField(const std::string& name, bool searchBases = false) const;

    const std::vector<Handle<NamedField>, New::StlAllocator<Handle<NamedField>>>& GetNamedFields() const
    {
        return m_NamedFields;
    }
    // Direct base classes in declaration order.
    std::vector<Handle<Class>> GetBaseClasses() const;
    const std::vector<BaseEntry, New::StlAllocator<BaseEntry>>& i_GetBaseEntries() const { return m_Bases; }

    // Records a direct base at an offset; false when that base is recorded already.
    bool i_AddBase(const Handle<Class>& base, int offset);
    // True when the class derives, directly or not, from the type id (never for itself).
    bool i_IsDerivedFrom(std::uint32_t typeHash) const;
    // The offset of the part with the type id (0 for the class itself); false when not derived.
    bool i_GetOffsetTo(std::uint32_t typeHash, int& offset) const;
    template <class B>
    bool GetOffsetTo(int& offset) const;

    bool IsAssignableTo(const Type& other) const override;

    // Adds a field the class takes ownership of (member and static functions).
    bool i_AddNamedField(NamedField* field);
    // Adds a field by handle; false when the name is taken.
    bool i_AddNamedFieldHandle(const Handle<NamedField>& field);
    bool i_HasNamedField(const std::string& name) const;

    // Attaches A to the named field of this class; false when absent or refused.
    template <class A, class... Args>
    bool AddFieldAttribute(const std::string& fieldName, Args&&... args);

    // Adds the static function F under name; false when the name is taken.
    template <auto F>
    bool AddFunction(const std::string& name);

    // Moves on whenever any class gains a field or a base, or a class comes or
    // goes: answers remembered about a class's members hold while it stays.
    static std::uint32_t i_GetShapeGeneration();

    // This class's own handle, from the type store.
    Handle<Class> i_GetSelf() const;

    void i_Clear() override;

    static void i_Handle_NamedField_Deleter(void* field);

private:
    // The base walk behind i_GetOffsetTo, which remembers its answers.
    bool i_FindOffsetTo(std::uint32_t typeHash, int& offset) const;

    std::vector<Handle<NamedField>, New::StlAllocator<Handle<NamedField>>> m_NamedFields;
    std::vector<BaseEntry, New::StlAllocator<BaseEntry>> m_Bases;
};
} // namespace Vireo
