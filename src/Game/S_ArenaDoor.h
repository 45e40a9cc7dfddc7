#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_ArenaDoor.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using ArenaDoorTuple = EntityComponentTuple<CArenaDoor, CTransform>;
using ArenaDoorOpenerTuple = EntityComponentTuple<TupleTags<tag_DoorOpener>, CTransform>;

// Slides each door open while an opener stands within its distance of the
// closed position and shut again once it leaves; each crossing restarts the
// movement from its beginning.
class SArenaDoor : public ISystem<100, ArenaDoorTuple, ArenaDoorOpenerTuple>
{
public:
    using ArenaDoorOpenerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CArenaDoor>& door,
                    Handle<CTransform>& transform) override;
    void UpdateSpace(Handle<Space> space, ArenaDoorTuple::Range doors, ArenaDoorOpenerTuple::Range openers) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaDoor>(); }
};
}
