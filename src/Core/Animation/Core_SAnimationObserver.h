#pragma once

#include <unordered_map>

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_RenderableKey.h"

namespace Vireo
{
// Once a frame, lists on each observer the marks that its entity's animation
// position has reached. A mark is reported once, then not again until an
// update sees the position strictly on its near side. Runs with the render
// updates, so game systems read the marks of the previous frame, and keeps
// running while paused.
class SAnimationObserver
    : public ISystem<-101, EntityComponentTuple<const CAnimationController, CAnimationObserver>>
{
public:
    using Tuple = EntityComponentTuple<const CAnimationController, CAnimationObserver>;
    // Mark id -> direction it was last reported in.
    using ReportedMarks = std::unordered_map<int, int>;

    SAnimationObserver() = default;
    ~SAnimationObserver() override = default;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    // Drops the entity's reports, so the table does not grow with every spawn.
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CAnimationController>& controller, Handle<CAnimationObserver>& observer) override;
    Handle<Class> GetType() const override;

    // Whether the entity of that space has an entry in the reported-mark table.
    bool HasReports(const UniqueId& space, const UniqueId& id) const { return i_Reported.count({space, id}) != 0; }

private:
    // By space and entity: entity ids are unique within a space only, and an
    // entity of the same id in another space has marks of its own.
    std::unordered_map<RenderableKey, ReportedMarks, RenderableKey::Hasher> i_Reported;
};
}
