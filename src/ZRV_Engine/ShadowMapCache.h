#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/MathTypes.h"

#include <cstdint>
#include <vector>

namespace ZRV_CORE
{
// Each shadow-casting light's depth of the casters that stood still, kept
// between frames, so that a frame draws only the casters that moved over a
// copy of it. Depth is written with a less-than test and no pixel shader, so
// the map does not depend on the order its casters are drawn in.
class ShadowMapCache
{
public:
    // What one caster draws into a light's map: equal records draw equal depth.
    struct Caster
    {
        ID3D11Buffer* VertexBuffer = nullptr;
        uint32_t VertexCount = 0;
        uint32_t VertexStride = 0;
        uint32_t VertexOffset = 0;
        // A dynamic vertex buffer may change under the same record: never kept.
        bool Dynamic = false;
        bool Skinned = false;
        Matrix4 World;
        // The skinned caster's palette entries (at most the palette's length).
        std::vector<Matrix4> Bones;
        uint64_t Hash = 0;

        // Fills Hash from the other fields.
        void Seal();
        bool operator==(const Caster& other) const;
    };

    // What else a light's map depends on: its transforms and the depth stages.
    struct Light
    {
        static constexpr unsigned k_Stages = 6;
        Matrix4 View;
        Matrix4 Projection;
        ID3D11DeviceChild* Stages[k_Stages] = {};

        bool operator==(const Light& other) const;
    };

    // This frame's work for one light. InKept[i] tells whether caster i's depth
    // is in the kept map (and is drawn there first when Redraw); the others are
    // drawn over the copy. Kept is null when nothing is kept: clear and draw all.
    struct Plan
    {
        bool Redraw = false;
        std::vector<char> InKept;
        ID3D11DepthStencilView* Kept = nullptr;
        ID3D11Resource* KeptTexture = nullptr;
    };

    ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;
    ~ShadowMapCache();

    // Plans light `slot`'s map for this frame's casters (in drawing order) and
    // remembers them as the last frame's. The kept map is made on first use at
    // size x size; when it cannot be made, nothing is kept. Takes the casters' contents.
    void Prepare(ID3D11Device* device, unsigned slot, unsigned size, const Light& light,
                 std::vector<Caster>& casters, Plan& outPlan);
    // Lights from `count` on are forgotten with their maps.
    void Trim(unsigned count);
    // Forgets every light; the next frame draws every caster.
    void Clear();

private:
    struct Entry
    {
        Light Key;
        bool HasKey = false;
        // Held by the entry: a released buffer or shader cannot come back at the same address.
        std::vector<Caster> Kept;
        std::vector<Caster> LastFrame;
        bool HasLastFrame = false;
        ID3D11Texture2D* Texture = nullptr;
        ID3D11DepthStencilView* View = nullptr;
        unsigned Size = 0;
    };

    // Marks the casters (never a dynamic one) equal to a distinct caster of the entry's last frame.
    static void Still(const Entry& entry, const std::vector<Caster>& casters, std::vector<char>& outStill);
    static bool MakeDepth(ID3D11Device* device, unsigned size, Entry& entry);
    static void ReleaseKept(Entry& entry);
    static void Release(Entry& entry);
    // Marks in `outUsed` a distinct caster of `casters` equal to each of `wanted`;
    // false when one of `wanted` has no match.
    static bool Match(const std::vector<Caster>& wanted, const std::vector<Caster>& casters,
                      std::vector<char>& outUsed);

    std::vector<Entry> m_Entries;
    ID3D11Device* m_Device = nullptr;
};
}
