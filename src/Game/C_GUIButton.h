#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A selectable button of a menu space. SGUIButton moves one selection over the
// buttons and rewrites the state flags every frame; the menus read the flags.
class CGUIButton : public Component
{
public:
    CGUIButton() = default;
    CGUIButton(const CGUIButton& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CGUIButton>(); }

    // Extent of the button; kept with the component, the selection does not read it.
    float HalfWidth = 0.5f;
    float HalfHeight = 0.5f;
    // Place in its menu: selected while it equals the selected index.
    int Ordering = 0;

    // Confirm went down this frame while selected.
    bool Pressed = false;
    // Was held and no longer is (confirm let go or the selection left).
    bool Released = false;
    // Confirm is down while selected.
    bool Held = false;
    // Became selected this frame.
    bool HoverBegan = false;
    // Stopped being selected this frame.
    bool HoverEnded = false;
    // Is the selected button.
    bool Hovered = false;
};
}
