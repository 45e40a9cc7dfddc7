#pragma once

#include <unordered_map>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/AIMovementConfig.h"
#include "Game/AITargetConfig.h"
#include "Game/C_AIMovement.h"
#include "Game/C_AITargeting.h"
#include "Game/C_MasterTurret.h"
#include "Game/C_MasterTurretFlare.h"
#include "Game/C_PlayerState.h"
#include "Util/UniqueId.h"

namespace Vireo
{
using MasterTurretTuple = EntityComponentTuple<CTransform, CPointLight, CModel, CStateMachineManager, CMidiController,
                                               CSoundEmitter, CAIMovement, CAITargeting, CMasterTurret>;
using MasterTurretFlareTuple = EntityComponentTuple<CTransform, CSprite, CMasterTurretFlare>;
using MasterTurretPlayerTuple = EntityComponentTuple<CTransform, CPlayerState>;

// Runs machine 0 of every master turret. Dormant until its targeting finds
// someone, then for good Active: faces the target, and automations 0 and 1 of
// its own MIDI channel 0 drive its glow, light and bob. In every state
// automation 2 drives its flare and 3 slides the camera's focus from the
// player to the turret. A "Fire" marker while Active ends the level in the
// title screen.
class SMasterTurretState : public ISystem<10, MasterTurretTuple, MasterTurretFlareTuple, MasterTurretPlayerTuple>
{
public:
    static constexpr const char* k_TitleScene = "resources//scenes//Titlescreen.scene";
    static constexpr const char* k_GlowKey = "lambert21";
    static constexpr const char* k_FlareTexture = "Texture_LightHorizontalSmear_Red";

    using MasterTurretFlareTuple::TupleAdded;
    using MasterTurretPlayerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CPointLight>& light, Handle<CModel>& model, Handle<CStateMachineManager>& machines,
                    Handle<CMidiController>& midi, Handle<CSoundEmitter>& emitter, Handle<CAIMovement>& movement,
                    Handle<CAITargeting>& targeting, Handle<CMasterTurret>& turret) override;
    void UpdateSpace(Handle<Space> space, MasterTurretTuple::Range turrets, MasterTurretFlareTuple::Range flares,
                     MasterTurretPlayerTuple::Range players) override;
    Handle<Class> GetType() const override;

    AITargetConfig GetTargetConfig() const { return TargetConfig; }
    void SetTargetConfig(const AITargetConfig& config) { TargetConfig = config; }
    AIMovementConfig GetMovementConfig() const { return MovementConfig; }
    void SetMovementConfig(const AIMovementConfig& config) { MovementConfig = config; }

    // Handed to every turret's targeting and movement when Dormant begins.
    AITargetConfig TargetConfig;
    AIMovementConfig MovementConfig;
    // The flare made for each turret, by turret id; kept across scene loads.
    std::unordered_map<UniqueId, UniqueId, UniqueIdHasher> FlareIds;

private:
    void i_Activate(const MasterTurretTuple::Entry& entry, const MidiChannel& channel);
    void i_MakeFlare(const Handle<Space>& space, const MasterTurretTuple::Entry& entry);
};
}
