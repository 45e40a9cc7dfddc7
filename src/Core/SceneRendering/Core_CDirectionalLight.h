#pragma once

#include "Core/SceneRendering/Core_CLight.h"

namespace Vireo
{
// A light without position shining along Direction, turned by its entity.
class CDirectionalLight : public CLight
{
public:
    CDirectionalLight(const Vector3& direction = Vector3(0, 0, -1), const Vector3& color = Vector3(1, 1, 1), float intensity = 1.0f);
    CDirectionalLight(const CDirectionalLight& other) = default;
    ~CDirectionalLight() override = default;

    Handle<Class> GetType() const override;

    // In the entity's local frame; not normalised.
    Vector3 Direction;
};
}
