#pragma once

#include <cstdint>
#include <string>

#include "Core/Core_Component.h"
#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Texture.h"
#include "Util/Object.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
enum SpriteRenderingType : int
{
    srt_World = 0,
    srt_Billboard = 1,
    srt_GUI = 2,
    srt_World_Chromatic_Abberation = 3,
    srt_World_Displacement = 4,
};

enum SpriteBlendType : int
{
    sbt_Alpha = 0,
    sbt_Additive = 1,
    sbt_NoAlpha = 2,
};

// One textured quad of its entity: in the world, as a billboard, as a
// distortion effect or on the screen. The dirty word tells the rendering
// system which of the costly choices changed since its last fill.
class CSprite : public Component
{
public:
    static constexpr std::uint32_t k_RenderingTypeDirty = 1;
    static constexpr std::uint32_t k_TextureDirty = 2;
    static constexpr std::uint32_t k_BlendTypeDirty = 4;
    static constexpr std::uint32_t k_AllDirty = 0xFFFFFFFFu;

    explicit CSprite(SpriteRenderingType renderingType = srt_World, SpriteBlendType blendType = sbt_NoAlpha,
                     const Handle<Texture>& texture = Handle<Texture>());
    CSprite(const CSprite& other);
    CSprite(CSprite&& other);
    // Both forms copy the texture reference: the source keeps its own.
    CSprite& operator=(const CSprite& other);
    CSprite& operator=(CSprite&& other);
    ~CSprite() override = default;

    SpriteRenderingType GetRenderingType() const { return i_RenderingType; }
    // Marks the renderable for replacement, also when the value is unchanged.
    void SetRenderingType(SpriteRenderingType type);
    SpriteBlendType GetBlendType() const { return i_BlendType; }
    void SetBlendType(SpriteBlendType type);
    const Handle<Texture>& GetTexture() const { return i_Texture; }
    void SetTexture(const Handle<Texture>& texture);
    std::uint32_t GetDirtyFlags() const { return i_DirtyFlags; }
    void Clean() { i_DirtyFlags = 0; }

    Handle<Class> GetType() const override;

    std::string i_GetTextureName() const;
    void i_SetTextureName(const std::string& name);
    Object i_SerializeTexture(const std::string& name) const;
    std::string i_DeserializeTexture(const Object& entry) const;

    float Opacity = 1.0f;
    bool Visible = true;
    bool OnTop = false;
    std::uint16_t Layer = 0;
    std::uint16_t LayerOrder = 0;
    ZRV_Math::Vector3 Color{1.0f, 1.0f, 1.0f};

private:
    void i_CopyFields(const CSprite& other);

    SpriteRenderingType i_RenderingType;
    SpriteBlendType i_BlendType;
    Handle<Texture> i_Texture;
    std::uint32_t i_DirtyFlags = k_AllDirty;
};
}
