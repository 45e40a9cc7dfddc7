#pragma once

// Window creation flags; combine with '|'. Declared outside any namespace, as
// the registered type is. Values are SDL's window flags.
enum WindowCreationOptions : int
{
    wco_None = 0,
    wco_Fullscreen = 0x1,
    wco_Shown = 0x4,
    wco_Hidden = 0x8,
    wco_Borderless = 0x10,
    wco_Resizable = 0x20,
    wco_Minimized = 0x40,
    wco_Maximized = 0x80,
    wco_InputGrabbed = 0x100,
    wco_InputFocus = 0x200,
    wco_MouseFocus = 0x400,
    wco_FullscreenDesktop = 0x1001, // carries the bit of wco_Fullscreen
    wco_AllowHighDPI = 0x2000,
};

inline WindowCreationOptions operator|(WindowCreationOptions a, WindowCreationOptions b)
{
    return static_cast<WindowCreationOptions>(int(a) | int(b));
}
