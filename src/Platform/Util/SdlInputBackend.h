#pragma once

#include "Util/InputBackend.h"

namespace Vireo
{
// Feeds keyboard, mouse and game-controller events from SDL into Input. Key
// values are USB HID usage ids, which SDL scancodes are; gamepad buttons and
// axes come in SDL's game-controller order, as Button and GamepadAxis list.
class SdlInputBackend final : public InputBackend
{
public:
    void Poll() override;
    void SetMousePosition(int x, int y) override;
    void SetCursorVisibility(bool visible) override;
    void Vibrate(unsigned index, double seconds, float speed) override;

    // Opens controllers already plugged in; closes them all.
    void Open();
    void Close();
    // Handles one SDL event that concerns input; false for other events.
    bool HandleEvent(const void* sdlEvent);
};
}
