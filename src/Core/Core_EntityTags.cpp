/*
 * Exposes an entity's tag set to reflection as an editable collection, and defines the members
 * kept out of the header. The registered lambdas work on the live set through i_GetTagSet, so
 * edits made through reflection change the object directly.
 */
#include "Core/Core_EntityTags.h"

#include "Core/Core_Registration.h"

using Vireo::EntityTags;
using TagSet = std::unordered_set<unsigned>;

VIREO_REGISTER_TYPE(Vireo::EntityTags, "EntityTags")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    // Positions follow the set's own order; inserting ignores the position.
    AddCollection<unsigned>(
        "Tags", [](EntityTags& tags) { return tags.i_GetTagSet().begin(); },
        [](EntityTags& tags) { return tags.i_GetTagSet().end(); },
        [](EntityTags& tags, TagSet::iterator, const unsigned& tag) { return tags.i_GetTagSet().insert(tag).first; },
        [](EntityTags& tags, TagSet::iterator position) { return tags.i_GetTagSet().erase(position); });
}

namespace Vireo
{
EntityTags::EntityTags()
{
    i_Tags.max_load_factor(1.0f);
}

EntityTags::EntityTags(const EntityTags& other) : i_Tags(other.i_Tags)
{
    i_Tags.max_load_factor(1.0f);
}

void EntityTags::SetTags(const std::unordered_set<unsigned>& tags)
{
    // GetTags returns the member itself, so passing one object's GetTags() back to its own SetTags
    // arrives here.
    if (&tags == &i_Tags)
        return;
    i_Tags = tags;
}

Handle<Class> EntityTags::GetType() const
{
    return GetStaticType<EntityTags>();
}
}
