// Records the order in which entities join the systems, per space name: a
// probe system with one transform tuple. A suite that links it registers it
// in every Core of its process.
#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"

#include <string>
#include <vector>

namespace Vireo::Test
{
class PauseWatch : public ISystem<2001, EntityComponentTuple<const CTransform>>
{
public:
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform) override;
    Handle<Class> GetType() const override;

    // Names of the entities that joined in spaces of that name, in order, since the last Clear.
    static std::vector<std::string> Joined(const std::string& space);
    static void Clear();
    // The space's entities not marked removed.
    static std::vector<Handle<Entity>> Entities(const Handle<Space>& space);
    static std::size_t Live(const Handle<Space>& space) { return Entities(space).size(); }
};
}
