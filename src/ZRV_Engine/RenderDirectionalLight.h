/*
 * Keeps one direction per light and a single set of scene settings in static members, so a write
 * through any light, or through the class name, changes what all later reads in that module
 * return. The setters store values as they come, with no clamping or normalising, and the vector
 * getters return references to the stored values. Settings that are not set keep the initial
 * values given at the bottom of the class.
 */
#pragma once

#include "ZRV_Engine/RenderLightModel.h"

namespace ZRV_Engine
{
// A directional light; it also carries the scene-wide lighting, fog, SSAO,
// god-ray and bloom settings as static values shared by every light.
class RenderDirectionalLight : public RenderLightModel
{
public:
    const Vector3& GetLightDirection() const { return m_Direction; }
    // Stored unchanged, not normalised: setting (0, -2, 0) gives back a vector of length 2, so a
    // caller that needs a unit direction must pass one.
    void SetLightDirection(const Vector3& direction) { m_Direction = direction; }

    // The reference names the static itself, so a held one shows every later SetAmbientUp; copy
    // the value to compare old with new. The other vector getters behave the same way.
    static const Vector3& GetAmbientUp() { return s_AmbientUp; }
    static void SetAmbientUp(const Vector3& value) { s_AmbientUp = value; }
    static const Vector3& GetAmbientDown() { return s_AmbientDown; }
    static void SetAmbientDown(const Vector3& value) { s_AmbientDown = value; }
    static const Vector3& GetFogColor() { return s_FogColor; }
    static void SetFogColor(const Vector3& value) { s_FogColor = value; }
    static float GetFogStartDistance() { return s_FogStartDistance; }
    static void SetFogStartDistance(float value) { s_FogStartDistance = value; }
    static const Vector3& GetFogHighlightColor() { return s_FogHighlightColor; }
    static void SetFogHighlightColor(const Vector3& value) { s_FogHighlightColor = value; }
    static float GetFogGlobalDensity() { return s_FogGlobalDensity; }
    static void SetFogGlobalDensity(float value) { s_FogGlobalDensity = value; }
    static const Vector3& GetFogSunDir() { return s_FogSunDir; }
    static void SetFogSunDir(const Vector3& value) { s_FogSunDir = value; }
    static float GetFogHeightFalloff() { return s_FogHeightFalloff; }
    static void SetFogHeightFalloff(float value) { s_FogHeightFalloff = value; }
    static float GetSSAOPower() { return s_SSAOPower; }
    static void SetSSAOPower(float value) { s_SSAOPower = value; }
    static float GetSSAORadius() { return s_SSAORadius; }
    static void SetSSAORadius(float value) { s_SSAORadius = value; }
    static unsigned GetSSAOKernelSize() { return s_SSAOKernelSize; }
    // Accepts any unsigned value, 0 included; code that loops over the kernel or divides by its
    // size has to limit it itself.
    static void SetSSAOKernelSize(unsigned value) { s_SSAOKernelSize = value; }
    // Out of line: the game module keeps its own copies of inline statics, so
    // its writes must land in the renderer's library.
    static const Vector3& GetGodRayPosition();
    static void SetGodRayPosition(const Vector3& value);
    static const Vector3& GetGodRayColor() { return s_GodRayColor; }
    static void SetGodRayColor(const Vector3& value) { s_GodRayColor = value; }
    static float GetGodRaySize() { return s_GodRaySize; }
    static void SetGodRaySize(float value) { s_GodRaySize = value; }
    static float GetGodRayDensity() { return s_GodRayDensity; }
    static void SetGodRayDensity(float value) { s_GodRayDensity = value; }
    static float GetGodRayWeight() { return s_GodRayWeight; }
    static void SetGodRayWeight(float value) { s_GodRayWeight = value; }
    static float GetGodRayDecay() { return s_GodRayDecay; }
    static void SetGodRayDecay(float value) { s_GodRayDecay = value; }
    static float GetGodRayExposure() { return s_GodRayExposure; }
    static void SetGodRayExposure(float value) { s_GodRayExposure = value; }
    static unsigned GetGodRaySampleCount() { return s_GodRaySampleCount; }
    // Not limited here either, so the value goes to its readers exactly as set.
    static void SetGodRaySampleCount(unsigned value) { s_GodRaySampleCount = value; }
    static float GetBloomSaturation() { return s_BloomSaturation; }
    static void SetBloomSaturation(float value) { s_BloomSaturation = value; }
    static float GetBloomIntensity() { return s_BloomIntensity; }
    static void SetBloomIntensity(float value) { s_BloomIntensity = value; }
    static float GetBloomThreshold() { return s_BloomThreshold; }
    static void SetBloomThreshold(float value) { s_BloomThreshold = value; }

private:
    // Has no initial value in this class, so it holds what Vector3's default constructor leaves
    // until SetLightDirection runs.
    Vector3 m_Direction;

    // Being static inline, these are defined here and need no definition in a .cpp file. Ambient
    // and fog values start at zero, so a scene has to set them to get anything but zeros.
    static inline Vector3 s_AmbientUp = Vector3(0, 0, 0);
    static inline Vector3 s_AmbientDown = Vector3(0, 0, 0);
    static inline Vector3 s_FogColor = Vector3(0, 0, 0);
    static inline float s_FogStartDistance = 0.0f;
    static inline Vector3 s_FogHighlightColor = Vector3(0, 0, 0);
    static inline float s_FogGlobalDensity = 0.0f;
    static inline Vector3 s_FogSunDir = Vector3(0, 0, 0);
    static inline float s_FogHeightFalloff = 0.0f;
    // The SSAO values start non-zero, unlike the fog ones, and so can be read meaningfully before
    // any setter has run.
    static inline float s_SSAOPower = 3.0f;
    static inline float s_SSAORadius = 1.5f;
    static inline unsigned s_SSAOKernelSize = 16u;
    static inline Vector3 s_GodRayPosition = Vector3(0, 0, 0);
    // Position and colour start at zero while the numeric god-ray settings below have non-zero
    // defaults, so a scene must supply at least these two.
    static inline Vector3 s_GodRayColor = Vector3(0, 0, 0);
    static inline float s_GodRaySize = 100.0f;
    static inline float s_GodRayDensity = 2.5f;
    static inline float s_GodRayWeight = 0.6f;
    static inline float s_GodRayDecay = 0.8f;
    static inline float s_GodRayExposure = 0.4f;
    static inline unsigned s_GodRaySampleCount = 100u;
    static inline float s_BloomSaturation = 1.75f;
    static inline float s_BloomIntensity = 1.2f;
    static inline float s_BloomThreshold = 0.75f;
};
}
