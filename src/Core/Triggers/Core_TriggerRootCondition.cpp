/*
 * Registers the node that holds a trigger's conditions and combines the results of its children
 * with a logical and. Saving and loading are passed on to TriggerCondition unchanged.
 */
#include "Core/Triggers/Core_TriggerRootCondition.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::TriggerRootCondition, "TriggerRootCondition")
{
    using Vireo::TriggerRootCondition;
    AddValueLifetime();
    AddBase<Vireo::TriggerCondition>();
    AddAttribute<Vireo::TypeSerializerAttr<TriggerRootCondition, &TriggerRootCondition::Serialize,
                                           &TriggerRootCondition::Deserialize>>();
}

namespace Vireo
{
Handle<Class> TriggerRootCondition::GetType() const { return KindOf<TriggerRootCondition>(); }

TriggerCondition* TriggerRootCondition::i_Clone() const
{
    return New::Construct<TriggerRootCondition>(New::EngineAllocator(), *this);
}

bool TriggerRootCondition::Evaluate(Event* event)
{
    bool holds = true;
    // Evaluate stands left of &&, so a false result does not skip later children: false then true
    // still evaluates both and gives false.
    for (std::size_t i = 0; i < Children.size(); ++i)
        holds = Children[i]->Evaluate(event) && holds;
    return holds;
}

Object TriggerRootCondition::Serialize(const TriggerRootCondition& condition)
{
    return TriggerCondition::Serialize(condition);
}

bool TriggerRootCondition::Deserialize(const Object& source, TriggerRootCondition& condition)
{
    return TriggerCondition::Deserialize(source, condition);
}
} // namespace Vireo
