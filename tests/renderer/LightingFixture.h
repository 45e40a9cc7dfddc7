#pragma once

// Scenes built in code from the generated cube for the lighting passes: the
// floor is a flat scaled cube, the camera a plain look-at.

#include "RendererFixture.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Engine/RenderPointLight.h"
#include "ZRV_Engine/RenderSpotLight.h"
#include "ZRV_Engine/TextureTargetsEnum.h"

namespace RendererTest
{
inline const char* k_Cube = "resources\\models\\default\\Cube.zrv";

// Four floats a texel, rows from the top.
struct FloatImage
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<float> values;
    Vector4 At(unsigned x, unsigned y) const
    {
        const float* p = &values[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class LightingFixture : public RendererFixture
{
protected:
    static constexpr unsigned k_W = 160;
    static constexpr unsigned k_H = 120;
    unsigned Width() const override { return k_W; }
    unsigned Height() const override { return k_H; }

    void SetUp() override;

    ZRV_CORE::Camera& Camera() { return *ZRV_CORE::RenderSystem::GetCamera(); }
    ZRV_CORE::ProcessManager& Processes() { return *ZRV_CORE::RenderSystem::GetProcessManager(); }
    void LookFrom(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3(0, 1, 0));

    // A cube renderable under `world` with a plain material; returns its handle.
    int AddCube(const Matrix4& world, const Vector3& diffuse = Vector3(1, 1, 1), float roughness = 1.0f);
    ZRV_Engine::RenderModel3D& Model(int handle);
    // A 20 x 20 floor whose top lies at y = 0.
    int AddFloor();
    ZRV_Engine::RenderDirectionalLight& AddDirectional(const Vector3& direction, float strength = 1.0f);
    ZRV_Engine::RenderPointLight& AddPoint(ZRV_Engine::RenderableType type, const Vector3& position, float range,
                                          float strength);
    int AddSpot(const Vector3& position, const Vector3& direction, float range, float outer, float inner,
                float strength, bool shadow);
    ZRV_Engine::RenderSpotLight& Spot(int handle);

    static FloatImage TargetFloats(int target);
    static FloatImage SceneDepthValues();
    static float Luminance(const Rgba& c) { return float(c.r + c.g + c.b) / 3.0f; }
};
}

namespace RendererTest
{
// The pixel (column, row) where a world point lands in this frame.
inline std::pair<float, float> ScreenOf(const Vector3& world, unsigned width, unsigned height)
{
    const Matrix4 viewProjection = ZRV_CORE::RenderSystem::GetRenderDataManager()->GetProjectionMatrix() *
                                   ZRV_CORE::RenderSystem::GetCamera()->GetViewMatrix();
    const Vector4 clip = viewProjection * Vector4(world.x, world.y, world.z, 1.0f);
    return {(clip.x / clip.w * 0.5f + 0.5f) * float(width), (0.5f - clip.y / clip.w * 0.5f) * float(height)};
}
}
