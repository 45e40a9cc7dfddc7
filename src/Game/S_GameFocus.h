#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Game/C_GameManager.h"

namespace Vireo
{
using GameFocusTuple = EntityComponentTuple<CGameManager, CSoundEmitter>;

// Tells the sound engine whether the game window has the focus, through the
// sound emitter of each game manager. Visits alternate between looking for a
// lost focus and for a regained one.
class SGameFocus : public ISystem<100, GameFocusTuple>
{
public:
    static constexpr std::uint32_t k_FocusLost = 0xB8E93B8E;
    static constexpr std::uint32_t k_PauseAll = 0xA53E13A8;
    static constexpr std::uint32_t k_FocusGained = 0x161EC020;
    static constexpr std::uint32_t k_ResumeAll = 0x57574143;

    void UpdateSpace(Handle<Space> space, GameFocusTuple::Range managers) override;
    Handle<Class> GetType() const override { return GetStaticType<SGameFocus>(); }

private:
    // The next visit looks for a regained focus; flips on every visit.
    bool m_CheckFocusGained = false;
};
}
