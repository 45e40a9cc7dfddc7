// Scene and archetype members of the game's vocabulary: a composition whose
// members are named by registered type ("CAIMovement", "GameLightGroups",
// "TriggerEvent", ...), each read into a value of that type as a loader would.
#include "Core/Triggers/Core_TriggerEvent.h"
#include "Game/AIAllegiance.h"
#include "Game/AIRandomWindow.h"
#include "Game/AITargetConfig.h"
#include "Game/C_AIMovement.h"
#include "Game/C_DeathObject.h"
#include "Game/C_Exp.h"
#include "Game/C_TimedDeath.h"
#include "Game/C_TransitionOrb.h"
#include "Game/DeathEvent.h"
#include "Game/GameEntityTags.h"
#include "Game/GameLightGroups.h"
#include "Reflection/Enum.h"
#include "Reflection/Reflection.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <string_view>

namespace
{
using namespace Vireo;

// Looks the member up by name and does nothing if it is absent. Otherwise it reads the member into
// a new T and converts that back, dropping the result, so what counts is that both conversions
// finish.
template <class T>
void ReadMember(const Object& root, const char* name)
{
    const auto member = root.FindChild(CStrRef(name));
    if (member == root.ChildrenEnd())
        return;
    // Local to the call, so no input sees what an earlier one left behind.
    T value;
    FromObject(member->GetValue(), RefVariant(value));
    // What was read must write back.
    ToObject(RefVariant(value));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The types must be registered before ReadMember converts values through RefVariant.
    Reflection::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Object root;
    // The order matters: the root is asked for its kind only after a successful parse, and
    // ReadMember searches children, so an array or number at the top stops here.
    if (!JSONSerializer::DeserializeObjectFromString(
            root, std::string_view(reinterpret_cast<const char*>(data), size)) ||
        !root.IsComposition())
        return 0;
    // The reads are independent, so an input with only "CExp" and "DeathEvent" exercises those two
    // and the other ten return at the lookup.
    ReadMember<CAIMovement>(root, "CAIMovement");
    ReadMember<CTimedDeath>(root, "CTimedDeath");
    ReadMember<CDeathObject>(root, "CDeathObject");
    ReadMember<CExp>(root, "CExp");
    ReadMember<CTransitionOrb>(root, "CTransitionOrb");
    ReadMember<AITargetConfig>(root, "AITargetConfig");
    ReadMember<AIRandomWindow>(root, "AIRandomWindow");
    ReadMember<DeathEvent>(root, "DeathEvent");
    ReadMember<AIAllegiance>(root, "AIAllegiance");
    ReadMember<GameLightGroups>(root, "GameLightGroups");
    ReadMember<GameEntityTags>(root, "GameEntityTags");
    ReadMember<TriggerEvent>(root, "TriggerEvent");
    return 0;
}
