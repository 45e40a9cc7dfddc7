/*
 * Cleans the dirty flags of all transforms each frame, and skips testing the handles in frames
 * where no transform was destroyed since the last pass that found them all valid.
 */
#include "Core/Core_STransform.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::STransform, "STransform")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_STransform");
}

namespace Vireo
{
void STransform::Update()
{
    // With i_CheckedAt at 5, a count of 5 skips the tests and a count of 6 turns them on. A pass
    // that meets an invalid handle leaves i_CheckedAt at 5, so the next frame tests again.
    const std::uint64_t destroyed = CTransform::i_GetDestroyedCount();
    i_TestHandles = destroyed != i_CheckedAt;
    i_AllValid = true;
    ISystem::Update();
    if (i_AllValid)
        i_CheckedAt = destroyed;
    // A direct call of UpdateSpace tests every handle.
    i_TestHandles = true;
}

void STransform::UpdateSpace(Handle<Space>, Tuple::Range transforms)
{
    for (const auto entry : transforms)
    {
        const Handle<CTransform>& transform = entry.Get<0>();
        if (i_TestHandles && !transform.IsValid())
        {
            i_AllValid = false;
            continue;
        }
        // Unchanged transforms are only read: their lines stay clean.
        if (transform->GetDirtyFlags() != 0)
            transform->Clean();
    }
}

void STransform::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>& transform)
{
    if (transform.IsValid())
        transform->Clean();
}

Handle<Class> STransform::GetType() const
{
    return GetStaticType<STransform>();
}
}
