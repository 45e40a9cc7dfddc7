#pragma once
#include "Core/Core_Component.h"
#include "Core/Triggers/Core_TriggerVariable.h"
#include "Util/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo
{
class CTransform;
class Trigger;

// Gives an entity authored logic: its trigger variables (the built-ins "This",
// "Owner", "Parent" and "Space" first) and its triggers, which it owns.
class CTriggers : public Component
{
public:
    CTriggers();
    // Copies the variables; the triggers are copied too, bound to the copy.
    CTriggers(const CTriggers& other);
    CTriggers& operator=(const CTriggers& other);
    ~CTriggers() override;

    Handle<Class> GetType() const override;
    // Binds the triggers to this component's handle, which exists once it is attached.
    void OnAttach() override;

    // The first variable whose name equals name exactly; null when none does.
    TriggerVariable* GetVariable(const std::string& name);

    // Where a caller that looks the same name up on every run last found it.
    struct VariableSlot
    {
        const CTriggers* Owner = nullptr;
        std::uint64_t Version = 0;
        std::size_t Index = 0;
    };
    // GetVariable for the run paths: the slot's position is taken while the list
    // has not been handed out for changes since and still holds that name there.
    TriggerVariable* i_FindVariable(const std::string& name, VariableSlot& slot);

    // The list, open to changes: remembered positions are looked up again.
    std::vector<TriggerVariable>& GetVariables()
    {
        i_Touch();
        return i_Variables;
    }
    const std::vector<TriggerVariable>& GetVariables() const { return i_Variables; }
    const std::vector<Trigger*>& GetTriggers() const { return i_Triggers; }
    // Takes a trigger made with the engine allocator; it is freed with the component.
    void AddTrigger(Trigger* trigger);
    // A new trigger held by this component (bound to its handle), appended.
    Trigger* CreateTrigger();
    // Frees every trigger.
    void ClearTriggers();

    static Object Serialize(const CTriggers& component);
    static bool Deserialize(const Object& source, CTriggers& component);

    // True when a variable of that name exists and is not read-only.
    bool i_CanWrite(const std::string& name);
    bool i_CanWrite(const std::string& name, VariableSlot& slot);
    // Stores value in the variable of that name (looked up again, as evaluating
    // the value may have changed the list); nothing happens when the variable is
    // gone, read-only, or of another type than the value.
    void i_Write(const std::string& name, ValVariant value);
    void i_Write(const std::string& name, ValVariant value, VariableSlot& slot);

    // The handle of this component as its entity holds it; empty without an entity.
    Handle<CTriggers> i_GetHandle() const;
    // entity.GetComponent<CTransform>(), remembered while that transform stays the
    // entity's first component (every run asks for it).
    Handle<CTransform> i_TransformOf(const Entity& entity);

    using VariableList = std::vector<TriggerVariable>;
    using TriggerList = std::vector<Trigger*>;
    VariableList::iterator i_InsertVariable(VariableList::iterator position, const TriggerVariable& variable);
    VariableList::iterator i_EraseVariable(VariableList::iterator position);
    TriggerList::iterator i_InsertTrigger(TriggerList::iterator position, const Trigger& trigger);
    TriggerList::iterator i_EraseTrigger(TriggerList::iterator position);
    TriggerList& i_GetTriggerList() { return i_Triggers; }
    // Frees the triggers erased while triggers were running (called once no run
    // is under way); does nothing while they are held.
    static void i_FreeRetiredTriggers();
    // While set, erased triggers are kept until it is cleared: the dispatch still
    // holds them in its list of runs.
    static void i_HoldRetiredTriggers(bool hold);
    // How many trigger holders exist, attached or not: while none does, the
    // dispatch need not look for one on every entity.
    static std::size_t i_LiveCount();

    // Slots of the built-ins "This", "Owner", "Parent" and "Space", refreshed by every run.
    VariableSlot i_BuiltInSlots[4];

private:
    void i_CopyTriggers(const CTriggers& other);
    // Marks the variable list as possibly changed.
    void i_Touch();
    TriggerVariable* i_Scan(const std::string& name);

    VariableList i_Variables;
    TriggerList i_Triggers;
    // Never copied: it belongs to this component's entity.
    Handle<CTransform> i_Transform;
    // Unique among all holders, renewed whenever the list may have changed.
    std::uint64_t i_Version = 0;
};
} // namespace Vireo
