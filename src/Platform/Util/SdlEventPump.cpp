/*
 * Drains SDL's event queue between Start and Stop, queueing window events on Window and offering
 * every event, those included, to the input backend if one was given.
 */
#include "Util/SdlEventPump.h"

#include "Util/SdlInputBackend.h"
#include "Util/Window.h"

#include <SDL2/SDL.h>

namespace Vireo::SdlEventPump
{
namespace
{
SdlInputBackend* g_Input = nullptr;
bool g_Running = false;
}

void Start(SdlInputBackend* input)
{
    g_Input = input;
    g_Running = true;
}

void Stop()
{
    g_Input = nullptr;
    g_Running = false;
}

bool Running()
{
    return g_Running;
}

void Pump()
{
    if (!g_Running)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // A quit request names no window, so it becomes a close event with id 0, which SDL gives
        // to no window.
        if (event.type == SDL_WINDOWEVENT)
            Window::i_QueueEvent(event.window.windowID, event.window.event);
        else if (event.type == SDL_QUIT)
            Window::i_QueueEvent(0, SDL_WINDOWEVENT_CLOSE);
        if (g_Input)
            g_Input->HandleEvent(&event);
    }
}
}
