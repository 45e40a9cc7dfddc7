#pragma once

#include <cstdint>
#include <string>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_TitlescreenSequence.h"

namespace Vireo
{
using TitlescreenSequenceTuple =
    EntityComponentTuple<CTransform, CSoundEmitter, CMidiController, CSprite, CText, CTitlescreenSequence>;

// The opening sequence, played by its music: each new press of note 1 on MIDI
// channel 0 shows one more letter of the title, automation 0 of that channel
// fades the logo and greys the text, and the music's markers swap the logo,
// hide it for good and finally hand over to the title screen. Music that ends
// without that marker, or that cannot play, hands over when its time is out.
class STitlescreenSequence : public ISystem<10, TitlescreenSequenceTuple>
{
public:
    static constexpr std::uint32_t k_PlayMusic = 0x2BB342DAu;
    static constexpr const char* k_FirstLogo = "Sprite_Titlescreen_Stonebrook_Logo";
    static constexpr const char* k_SecondLogo = "Sprite_Titlescreen_TeamWrenfield";
    static constexpr const char* k_TitleScene = "resources//scenes//TitleScreen.scene";
    static constexpr const char* k_SwapMarker = "Switch 1";
    static constexpr const char* k_HideMarker = "Switch 2";
    static constexpr const char* k_EndMarker = "Glitch";
    static constexpr int k_Note = 1;
    static constexpr const char* k_Font = "ROBO";
    static constexpr float k_TextSize = 50.0f;
    // The shipped opening's length (s): without a piece that plays, the title screen follows then.
    static constexpr float k_OwnLength = 9.5f;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CSoundEmitter>& emitter, Handle<CMidiController>& midi, Handle<CSprite>& sprite,
                    Handle<CText>& text, Handle<CTitlescreenSequence>& sequence) override;
    void UpdateSpace(Handle<Space> space, TitlescreenSequenceTuple::Range sequences) override;
    Handle<Class> GetType() const override;

    std::string Title = "BRIGHTVALE";
    int RevealedCount = 0;
    // Note 1 was down at the last look; kept across entities and scenes.
    bool NoteLatch = false;
    bool LogoHidden = false;
    // Seconds since the sequence entity entered.
    float Elapsed = 0.0f;
    // Some marker of the music arrived: its piece plays.
    bool PieceHeard = false;
    bool HandedOver = false;

private:
    // The title screen when the music cannot end the sequence itself.
    void i_HandOver(const char* why);
    void i_Update(const TitlescreenSequenceTuple::Entry& entry);
};
}
