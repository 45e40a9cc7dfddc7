#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_Engine
{
class Renderable;
}

namespace ZRV_CORE
{
class Camera;
class Model;
class RenderDataManager;
class ResourceManager;

// The renderable under a screen position: a ray from the camera through the
// pixel, tested against models, sprites, billboards and emitters; the hit
// nearest to the camera in view space wins.
class RenderablePicker
{
public:
    RenderablePicker(RenderDataManager& data, const Camera& camera, ResourceManager& resources);

    // x and y in pixels of the projection store's size; null when nothing is hit.
    ZRV_Engine::Renderable* Pick(float x, float y);

private:
    // First hit triangle of `model` in mesh order for a model-space ray; false when none.
    static bool FirstTriangleHit(const Model& model, const Vector4& origin, const Vector4& direction,
                                 bool byIndex, bool faceTheRay, Vector3& outHit);
    // A model-space hit taken to world space by `world`, then to view space: its distance to the camera.
    float ViewDistance(const Matrix4& world, const Vector3& hit) const;
    void Offer(ZRV_Engine::Renderable* candidate, float distance);

    RenderDataManager& m_Data;
    const Camera& m_Camera;
    ResourceManager& m_Resources;
    Vector4 m_Origin;
    Vector4 m_Direction;
    float m_BestDistance = 0.0f;
    ZRV_Engine::Renderable* m_Best = nullptr;
};
}
