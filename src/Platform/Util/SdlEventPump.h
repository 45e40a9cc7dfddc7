#pragma once

namespace Vireo
{
class SdlInputBackend;

// The one place SDL events are read: input events go to the input feeder,
// window events to the window registry. Both Input::Update (through the
// feeder) and Window::Update drain it, whichever runs first in a frame.
namespace SdlEventPump
{
void Start(SdlInputBackend* input);
void Stop();
bool Running();
void Pump();
}
}
