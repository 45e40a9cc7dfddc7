/*
 * Polls the window's focus and the pause state once per game manager and pushes at most one sound
 * event into that manager's emitter. m_CheckFocusGained picks which two of the four events a visit
 * may send, and flips after it.
 */
#include "Game/S_GameFocus.h"

#include "Core/Core_Registration.h"
#include "Game/GameState.h"
#include "Util/Window.h"

VIREO_REGISTER_TYPE(Vireo::SGameFocus, "SGameFocus")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GameFocus", false);
}

namespace Vireo
{
void SGameFocus::UpdateSpace(Handle<Space>, GameFocusTuple::Range managers)
{
    for (const GameFocusTuple::Entry entry : managers)
    {
        CSoundEmitter& emitter = *entry.Get<CSoundEmitter>();
        const bool focused = Window::GetActiveWindow().IsValid();
        if (!m_CheckFocusGained)
        {
            // Focus is tested first, so k_PauseAll needs a focused window with the game paused.
            if (!focused)
                emitter.PushEvent(k_FocusLost);
            else if (IsGamePaused())
                emitter.PushEvent(k_PauseAll);
        }
        else
        {
            if (focused)
                emitter.PushEvent(k_FocusGained);
            else if (!IsGamePaused())
                emitter.PushEvent(k_ResumeAll);
        }
        m_CheckFocusGained = !m_CheckFocusGained;
    }
}
}
