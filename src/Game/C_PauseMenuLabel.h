#pragma once

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// Ties a menu text to the button it names, so the text can follow the
// button's selection. Set by the code that builds the menu; nothing is
// stored in files.
class CPauseMenuLabel : public Component
{
public:
    CPauseMenuLabel() = default;
    CPauseMenuLabel(const CPauseMenuLabel& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPauseMenuLabel>(); }

    // The button entity's id; all sixteen bytes 0 for a text of no button.
    UniqueId ButtonId;
};
}
