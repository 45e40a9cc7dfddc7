#pragma once
#include <string>
#include <unordered_map>

namespace Vireo
{
class FuncActionCreator;
class Trigger;
class TriggerAction;

// Makes function actions by name, for callers outside the core such as the editor.
class TriggerActionFactory
{
public:
    TriggerActionFactory() = default;
    TriggerActionFactory(const TriggerActionFactory&) = delete;
    TriggerActionFactory& operator=(const TriggerActionFactory&) = delete;
    ~TriggerActionFactory();

    // Takes a creator made with the engine allocator under name; false (and the
    // creator freed) when the name is taken.
    bool AddCreator(const std::string& name, FuncActionCreator* creator);
    // The action the creator under name makes, with CreatorName and OwnerTrigger
    // set; null when no creator has that name (exact, case-sensitive) or it makes none.
    TriggerAction* CreateAction(Trigger* trigger, const std::string& name);
    // Frees every creator.
    void ClearCreators();

    std::unordered_map<std::string, FuncActionCreator*> Creators;
};
} // namespace Vireo
