#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// What a pause-menu button does when pressed, as a sum of the action bits.
// Set by the code that builds the button; nothing is stored in files.
class CPauseMenuItem : public Component
{
public:
    static constexpr int k_Resume = 0x1;
    static constexpr int k_HowToPlay = 0x2;
    static constexpr int k_Quit = 0x4;
    static constexpr int k_Restart = 0x8;
    // Answers and the way back, added to the action they belong to.
    static constexpr int k_Yes = 0x10;
    static constexpr int k_No = 0x20;
    static constexpr int k_Back = 0x40;

    CPauseMenuItem() = default;
    CPauseMenuItem(const CPauseMenuItem& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPauseMenuItem>(); }

    int ActionFlags = 0;
};
}
