#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"
#include "Core/Triggers/Core_TriggerAction.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Reflection/Class.h"
#include "Reflection/NamedField.h"
#include "Reflection/Reflection.h"
#include "TriggerTestTypes.h"

namespace Vireo::Test
{
// A running Core with one space "Test", and helpers to build triggers in code.
class TriggerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reflection::Initialize();
        Core::Initialize();
        TriggerTestFunctions::Reset();
        space = Core::AddSpace("Test", UniqueId::Generate());
        ASSERT_TRUE(space.IsValid());
    }

    void TearDown() override
    {
        TriggerTestFunctions::Reset();
        space = Handle<Space>();
        Core::Uninitialize();
    }

    // An entity with a transform and a trigger component.
    Handle<CTriggers> MakeHolder(const std::string& name)
    {
        Handle<Entity> entity = space->AddEntity(name, UniqueId::Generate());
        entity->AddComponent<CTransform>();
        return entity->AddComponent<CTriggers>();
    }

    static Handle<NamedField> FieldOf(const std::string& className, const std::string& fieldName)
    {
        return Reflection::GetType(className).DynamicCast<Class>()->GetNamedField(fieldName, true);
    }

    // An action (or other trigger object) bound to the named function, initialised.
    template <class T = TriggerAction>
    static T* Bound(const std::string& className, const std::string& fieldName)
    {
        T* object = New::Construct<T>(New::EngineAllocator());
        object->Field = FieldOf(className, fieldName);
        object->Initialize();
        return object;
    }

    // Makes entry hold the constant value.
    template <class V>
    static void SetConstant(TriggerEntry& entry, const V& value)
    {
        entry.UseValue = EntryEval::Value;
        entry.Value = ValVariant(value);
    }
    static void SetVariable(TriggerEntry& entry, const std::string& name)
    {
        entry.UseValue = EntryEval::Variable;
        entry.VariableName = name;
    }

    // Adds a user variable of type T to the component.
    template <class V>
    static TriggerVariable& AddVariable(CTriggers& holder, const std::string& name, const V& value)
    {
        TriggerVariable variable;
        variable.Name = name;
        variable.Type = TypeOf<V>();
        variable.Data = ValVariant(value);
        holder.GetVariables().push_back(variable);
        return holder.GetVariables().back();
    }

    template <class V>
    static V ValueOf(CTriggers& holder, const std::string& name)
    {
        return holder.GetVariable(name)->Data.GetValue<V>();
    }

    // Appends action (made with the engine allocator) to the trigger's top level.
    static void Append(Trigger& trigger, TriggerAction* action)
    {
        action->Parent = &trigger.RootAction;
        action->i_SetOwnerTrigger(&trigger);
        trigger.RootAction.Actions.push_back(action);
    }
    static void AppendChild(TriggerAction& parent, TriggerAction* action)
    {
        action->Parent = &parent;
        action->i_SetOwnerTrigger(parent.OwnerTrigger);
        parent.Actions.push_back(action);
    }

    Handle<Space> space;
};
} // namespace Vireo::Test
