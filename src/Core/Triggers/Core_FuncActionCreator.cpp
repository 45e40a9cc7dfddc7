/*
 * Builds an action in engine memory and sets its bound function before Initialize runs; the caller
 * then owns it.
 */
#include "Core/Triggers/Core_FuncActionCreator.h"

#include "Core/Core_IAllocator.h"
#include "Core/Triggers/Core_TriggerAction.h"
#include "Reflection/NamedField.h"

namespace Vireo
{
TriggerAction* FuncActionCreator::CreateAction() const
{
    auto* action = New::Construct<TriggerAction>(New::EngineAllocator());
    action->Field = BoundFunction;
    action->Initialize();
    return action;
}
} // namespace Vireo
