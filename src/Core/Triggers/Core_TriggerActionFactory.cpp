/*
 * Keeps creators by name, owns them until they are cleared, and turns a name into an action tied
 * to a trigger.
 */
#include "Core/Triggers/Core_TriggerActionFactory.h"

#include "Core/Core_IAllocator.h"
#include "Core/Triggers/Core_FuncActionCreator.h"
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
TriggerActionFactory::~TriggerActionFactory() { ClearCreators(); }

bool TriggerActionFactory::AddCreator(const std::string& name, FuncActionCreator* creator)
{
    if (creator == nullptr)
        return false;
    // When the name is taken, the first creator stays and the new one is destroyed, so the caller
    // must not use its pointer after false.
    if (!Creators.emplace(name, creator).second)
    {
        New::Destroy(creator);
        return false;
    }
    return true;
}

TriggerAction* TriggerActionFactory::CreateAction(Trigger* trigger, const std::string& name)
{
    const auto found = Creators.find(name);
    if (found == Creators.end() || found->second == nullptr)
        return nullptr;
    TriggerAction* action = found->second->CreateAction();
    if (action == nullptr)
        return nullptr;
    action->CreatorName = name;
    action->i_SetOwnerTrigger(trigger);
    return action;
}

void TriggerActionFactory::ClearCreators()
{
    for (auto& entry : Creators)
        New::Destroy(entry.second);
    // Emptied so that the destructor, or a second call, does not destroy the same creators again.
    Creators.clear();
}
} // namespace Vireo
