/*
 * Registers the top node of an action tree, which calls no function itself and only hands the
 * event to the inherited i_RunChildren. Its saved form is exactly the one TriggerAction writes and
 * reads.
 */
#include "Core/Triggers/Core_TriggerRootAction.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::TriggerRootAction, "TriggerRootAction")
{
    using Vireo::TriggerRootAction;
    AddValueLifetime();
    AddBase<Vireo::TriggerAction>();
    AddAttribute<Vireo::TypeSerializerAttr<TriggerRootAction, &TriggerRootAction::Serialize,
                                           &TriggerRootAction::Deserialize>>();
}

namespace Vireo
{
TriggerRootAction::TriggerRootAction() = default;

Handle<Class> TriggerRootAction::GetType() const { return KindOf<TriggerRootAction>(); }

TriggerAction* TriggerRootAction::i_Clone() const
{
    // The override names the derived type, so a copy made through a TriggerAction pointer stays a
    // root action.
    return New::Construct<TriggerRootAction>(New::EngineAllocator(), *this);
}

void TriggerRootAction::Run(Event* event) { i_RunChildren(event); }

Object TriggerRootAction::Serialize(const TriggerRootAction& action) { return TriggerAction::Serialize(action); }

bool TriggerRootAction::Deserialize(const Object& source, TriggerRootAction& action)
{
    return TriggerAction::Deserialize(source, action);
}
} // namespace Vireo
