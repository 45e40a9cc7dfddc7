#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_GUIButton.h"

namespace Vireo
{
using GUIButtonTuple = EntityComponentTuple<const CTransform, CGUIButton>;

// Moves one selection over the buttons of a menu space with the arrow keys,
// the D-pad or either stick of gamepad 0, and rewrites every button's hover
// and confirm flags each frame, also while the scene is paused. The selected
// index is shared by every space and survives from one menu to the next.
class SGUIButton : public ISystem<0, GUIButtonTuple>
{
public:
    void UpdateSpace(Handle<Space> space, GUIButtonTuple::Range buttons) override;
    Handle<Class> GetType() const override { return GetStaticType<SGUIButton>(); }

    int GetSelectedIndex() const { return m_SelectedIndex; }

private:
    // -1 one step back, +1 one step forward, 0 none; reads the latches before they move.
    int i_Step(float leftY, float rightY) const;
    void i_Latch(float leftY, float rightY);
    static void i_Visit(CGUIButton& button, bool selected);

    int m_SelectedIndex = 0;
    // A stick that stepped must come back below the release threshold first.
    bool m_LeftStickLatched = false;
    bool m_RightStickLatched = false;
};
}
