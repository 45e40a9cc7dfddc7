#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks a spider bot's blast in archetype and scene files; no system reads it.
class CSpiderBotExplosion : public Component
{
public:
    CSpiderBotExplosion() = default;
    CSpiderBotExplosion(const CSpiderBotExplosion& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CSpiderBotExplosion>(); }
};
}
