#pragma once

#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_PromptVolume.h"

namespace Vireo
{
using PromptVolumeTuple = EntityComponentTuple<CCollider, CPromptVolume, CSprite>;

// Reads each prompt volume's contacts every fixed step and fades its sprite
// in or out every frame.
class SPromptVolume : public ISystem<100, PromptVolumeTuple>
{
public:
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CCollider>& collider,
                    Handle<CPromptVolume>& volume, Handle<CSprite>& sprite) override;
    void FixedUpdateSpace(Handle<Space> space, PromptVolumeTuple::Range volumes) override;
    void UpdateSpace(Handle<Space> space, PromptVolumeTuple::Range volumes) override;
    Handle<Class> GetType() const override { return GetStaticType<SPromptVolume>(); }

private:
    // One frame of the fade: the opacity moves a fixed step, the timer by deltaTime.
    static void i_Fade(CPromptVolume& volume, CSprite& sprite, float deltaTime);
};
}
