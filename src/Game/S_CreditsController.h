#pragma once

#include <array>
#include <string_view>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_CreditsData.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using CreditLineTuple = EntityComponentTuple<TupleTags<tag_Credit>, CTransform, CText>;
using CreditsTuple = EntityComponentTuple<CTransform, CCreditsData>;

// Rolls the credits one line at a time: a controller entering makes the
// nine line entities off screen at the left; each line then slides in at
// one unit a second, rests at the right end and slides out, and the next
// takes over. The first line starts at its rest.
class SCreditsController : public ISystem<100, CreditLineTuple, CreditsTuple>
{
public:
    static constexpr std::string_view k_Font = "Robo";
    static constexpr float k_Size = 60.0f;
    static const std::array<std::string_view, 9> k_Lines;

    using CreditLineTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CCreditsData>& credits) override;
    void UpdateSpace(Handle<Space> space, CreditLineTuple::Range lines, CreditsTuple::Range controllers) override;
    Handle<Class> GetType() const override;

private:
    // False when this frame's update ends here for every controller of the space.
    bool i_Roll(CCreditsData& credits) const;
};
}
