/*
 * Looks a type up by name in the reflection store and checks its record column by column against a
 * TypeCase row. PropertiesOf flattens the registered fields into name and type-name pairs, so one
 * vector comparison covers content and order together. The checks on the type, the base count and
 * the file attribute are fatal because the lines after them use those results.
 */
#pragma once

// What the type store recorded for a game type, compared with a table row:
// name, base, constructors, properties, source file and class attributes.

#include "Core/Core_FileAttr.h"
#include "Core/Core_RenderUpdateAttr.h"
#include "Core/Core_UpdateWhilePausedAttr.h"
#include "Reflection/Class.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/NamedField.h"
#include "Reflection/Reflection.h"
#include "../core/RegistrationProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vireo::Test
{
using TypeMembers = std::vector<std::pair<std::string, std::string>>;

struct TypeCase
{
    const char* Name;
    const char* Base;
    // Compared as a whole with what ConstructorArities returns, so the order matters as well as
    // the numbers.
    std::vector<std::size_t> Constructors;
    TypeMembers Properties;
    const char* File;
    bool WhilePaused;
    bool RenderUpdate;
};

// Registered properties with their data type names, in registration order.
inline TypeMembers PropertiesOf(const Class& type)
{
    TypeMembers out;
    for (const Handle<NamedField>& field : type.GetNamedFields())
    {
        // A named field without a member property of the same name is left out of the list.
        const Handle<MemberProperty> property = type.GetMemberProperty(field->GetName());
        if (property.IsValid())
            out.emplace_back(field->GetName(), property->GetDataType()->GetName());
    }
    return out;
}

inline void ExpectTypeRecord(const TypeCase& c)
{
    SCOPED_TRACE(c.Name);
    const Handle<Class> type = Reflection::GetType(c.Name).DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid());
    const auto& bases = type->i_GetBaseEntries();
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ(std::string(c.Base), bases[0].Base->GetName());
    EXPECT_EQ(c.Constructors, ConstructorArities(*type));
    EXPECT_TRUE(type->GetDestructor().IsValid());
    EXPECT_EQ(c.Properties, PropertiesOf(*type));
    const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
    ASSERT_TRUE(file.IsValid());
    EXPECT_EQ(std::string("..\\..\\..\\..\\src\\Game\\") + c.File, file->GetFile());
    EXPECT_EQ(c.WhilePaused, type->HasAttribute<UpdateWhilePausedAttr>());
    EXPECT_EQ(c.RenderUpdate, type->HasAttribute<RenderUpdateAttr>());
    // No attributes beyond the expected ones: the file attribute counts 1 and each true flag adds
    // 1, so WhilePaused alone makes 2.
    EXPECT_EQ(1u + c.WhilePaused + c.RenderUpdate, type->GetAttributes().size());
}
}
