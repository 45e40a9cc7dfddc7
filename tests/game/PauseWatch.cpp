/*
 * Appends a pair of space name and entity name to one process-wide list whenever an entity with a
 * transform joins the system, and answers Joined from that list. The list is not tied to a Core or
 * a test, so Clear must come before the steps to be measured. Entities and Live ignore it and read
 * the space as it is now.
 */
#include "PauseWatch.h"

#include "Core/Core_Registration.h"

#include <utility>

VIREO_REGISTER_TYPE(Vireo::Test::PauseWatch, "PauseWatch")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
}

namespace Vireo::Test
{
namespace
{
std::vector<std::pair<std::string, std::string>> g_Joined;
}

void PauseWatch::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&, Handle<const CTransform>&)
{
    const Handle<Entity> entity = space->GetEntity(id);
    // An id that no longer resolves is recorded with an empty name, so the joins keep their number
    // and order.
    g_Joined.emplace_back(space->GetName(), entity.IsValid() ? entity->GetName() : std::string());
}

Handle<Class> PauseWatch::GetType() const
{
    return GetStaticType<PauseWatch>();
}

std::vector<std::string> PauseWatch::Joined(const std::string& space)
{
    std::vector<std::string> names;
    for (const auto& [where, name] : g_Joined)
        if (where == space)
            names.push_back(name);
    return names;
}

void PauseWatch::Clear()
{
    g_Joined.clear();
}

std::vector<Handle<Entity>> PauseWatch::Entities(const Handle<Space>& space)
{
    std::vector<Handle<Entity>> live;
    if (!space.IsValid())
        return live;
    for (const Handle<Entity>& entity : space->GetEntities())
        if (entity.IsValid() && !entity->IsRemoved())
            live.push_back(entity);
    return live;
}
}
