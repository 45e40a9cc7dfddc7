// A trigger holder's saved form is read into the component of a live entity,
// which must refuse what does not fit and keep the rest. What was kept is saved,
// copied with its entity and read into a fresh component, whose saved form must
// be the same again.
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Core_TriggerSystem.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
Vireo::Handle<Vireo::Space> g_Space;

std::string Text(const Vireo::Object& object)
{
    std::string text;
    Vireo::JSONSerializer::SerializeObjectToString(object, text, true);
    return text;
}

Vireo::Handle<Vireo::CTriggers> Holder(const char* name)
{
    using namespace Vireo;
    const Handle<Entity> entity = g_Space->AddEntity(name, UniqueId::Generate());
    return entity->AddComponent<CTriggers>();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace Vireo;
    Reflection::Initialize();
    Frametime::SetManualDeltaTime(1.0 / 60.0);
    Frametime::Initialize();
    Core::Initialize();
    // Reading is under test, not what a read trigger would compute.
    TriggerSystem::Enabled = false;
    g_Space = Core::AddSpace("Fuzz", UniqueId::Generate());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    Object form;
    if (!JSONSerializer::DeserializeObjectFromString(form, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    const Handle<CTriggers> read = Holder("Read");
    CTriggers::Deserialize(form, *read);
    const std::string saved = Text(CTriggers::Serialize(*read));

    const Handle<Entity> copy = g_Space->AddEntity(*read->GetOwner(), "Copy", UniqueId::Generate());
    const Handle<CTriggers> reread = Holder("Reread");
    Object savedForm;
    JSONSerializer::DeserializeObjectFromString(savedForm, saved);
    CTriggers::Deserialize(savedForm, *reread);
    if (Text(CTriggers::Serialize(*reread)) != saved ||
        (copy.IsValid() && Text(CTriggers::Serialize(*copy->GetComponent<CTriggers>())) != saved))
    {
        std::fprintf(stderr, "a saved trigger holder did not read back the same\n");
        __builtin_trap();
    }

    for (const Handle<Entity>& entity : {read->GetEntity(), copy, reread->GetEntity()})
        if (entity.IsValid())
            g_Space->RemoveEntity(entity->GetId());
    Frametime::Measure();
    Core::Update();
    return 0;
}
