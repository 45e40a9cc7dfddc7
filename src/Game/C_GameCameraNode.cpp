/*
 * Registers the framing record and the camera node that holds one. The node exposes the record as
 * a single nested property, so the framing is described once and stored as part of the node. The
 * game camera's framing properties have the same type, so a change to the record's list reaches
 * both components.
 */
#include "Game/C_GameCameraNode.h"

#include "Core/Core_Registration.h"

// The framing record is registered here, beside its main holder.
VIREO_REGISTER_TYPE(Vireo::CGameCameraData, "CGameCameraData")
{
    using Vireo::CGameCameraData;
    // No base is added here: the record is a plain value inside components, not a component
    // itself.
    AddValueLifetime();
    AddProperty("DistFromFocus", &CGameCameraData::DistFromFocus);
    AddProperty("AreaofInfluence", &CGameCameraData::AreaofInfluence);
    AddProperty("AngleWithGround", &CGameCameraData::AngleWithGround);
    AddProperty("ViewDirection", &CGameCameraData::ViewDirection);
    AddProperty("HeightOffset", &CGameCameraData::HeightOffset);
    AddProperty("TweenTime", &CGameCameraData::TweenTime);
    AddProperty("shakeSpeed", &CGameCameraData::shakeSpeed);
    AddProperty("shakeStr", &CGameCameraData::shakeStr);
    AddProperty("shakeLength", &CGameCameraData::shakeLength);
    AddProperty("currentShader", &CGameCameraData::currentShader);
    AddProperty("padding1", &CGameCameraData::padding1);
}

VIREO_REGISTER_TYPE(Vireo::CGameCameraNode, "CGameCameraNode")
{
    using Vireo::CGameCameraNode;
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_GameCameraNode", true);
    // Relies on the record's registration above for the fields within it.
    AddProperty("data", &CGameCameraNode::data);
    AddProperty("nodeType", &CGameCameraNode::nodeType);
    AddProperty("weight", &CGameCameraNode::weight);
    AddProperty("overridePrecidence", &CGameCameraNode::overridePrecidence);
    AddProperty("editorOverride", &CGameCameraNode::editorOverride);
}
