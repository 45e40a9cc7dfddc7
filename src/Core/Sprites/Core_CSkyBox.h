/*
 * Holds a texture handle with a visibility flag and an alpha value, and offers the texture both as
 * a handle and by name.
 */
#pragma once

#include <string>

#include "Core/Core_Component.h"
#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Texture.h"
#include "Util/Object.h"

namespace Vireo
{
// Names the scene's sky texture; the first sky box also lights the scene.
// Needs no transform.
class CSkyBox : public Component
{
public:
    // The default argument lets this serve as the default constructor, while explicit stops a
    // texture handle from converting silently into a sky box.
    explicit CSkyBox(const Handle<Texture>& texture = Handle<Texture>());
    CSkyBox(const CSkyBox& other) = default;
    ~CSkyBox() override = default;

    const Handle<Texture>& GetTexture() const { return i_Texture; }
    void SetTexture(const Handle<Texture>& texture) { i_Texture = texture; }

    Handle<Class> GetType() const override;

    std::string i_GetTextureName() const;
    void i_SetTextureName(const std::string& name);
    Object i_SerializeTexture(const std::string& name) const;
    std::string i_DeserializeTexture(const Object& entry) const;

    bool Visible = true;
    float Alpha = 1.0f;

private:
    Handle<Texture> i_Texture;
};
}
