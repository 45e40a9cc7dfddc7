/*
 * Decides for each light slot which casters' shadow depth can be reused from the previous frame,
 * and owns the textures that hold it. Prepare compares this frame's light and casters with what
 * the slot's entry remembers, keeps, rebuilds or drops the kept depth, and returns the outcome as
 * a Plan; it issues no draw or copy itself. The comparisons rely on Caster::Seal having been
 * called once a caster's other fields were final. A new light takes three frames to settle:
 * everything drawn, then the still casters redrawn into the kept map, then only the rest drawn
 * over a copy.
 */
#include "ZRV_Engine/ShadowMapCache.h"

#include "ZRV_Engine/SafeRelease.h"

#include <algorithm>
#include <cstring>

namespace ZRV_CORE
{
namespace
{
constexpr uint64_t k_FnvOffset = 14695981039346656037ull;
constexpr uint64_t k_FnvPrime = 1099511628211ull;

// FNV-1a: xor a byte, then multiply, with unsigned wrap-around. Passing the previous result as
// `hash` chains several fields into one value.
uint64_t Mix(uint64_t hash, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * k_FnvPrime;
    return hash;
}

// Bit for bit: a matrix that changed in any way draws other depth.
bool SameMatrix(const Matrix4& a, const Matrix4& b)
{
    // Stricter than comparing floats: 0.0 and -0.0 count as different, which costs at most a
    // redraw.
    return std::memcmp(a.Elements, b.Elements, sizeof a.Elements) == 0;
}
}

void ShadowMapCache::Caster::Seal()
{
    uint64_t hash = k_FnvOffset;
    const uintptr_t buffer = reinterpret_cast<uintptr_t>(VertexBuffer);
    hash = Mix(hash, &buffer, sizeof buffer);
    // Widened to four equal 32-bit values so that no padding bytes enter the hash.
    const uint32_t counts[] = {VertexCount, VertexStride, VertexOffset, Skinned ? 1u : 0u};
    hash = Mix(hash, counts, sizeof counts);
    hash = Mix(hash, World.Elements, sizeof World.Elements);
    for (const Matrix4& bone : Bones)
        hash = Mix(hash, bone.Elements, sizeof bone.Elements);
    Hash = hash;
}

bool ShadowMapCache::Caster::operator==(const Caster& other) const
{
    // The hash comes first as a cheap reject; the fields are still compared, so a collision cannot
    // pass for equality. Dynamic is not part of the hash and is told apart only here.
    if (Hash != other.Hash || VertexBuffer != other.VertexBuffer || VertexCount != other.VertexCount ||
        VertexStride != other.VertexStride || VertexOffset != other.VertexOffset || Dynamic != other.Dynamic ||
        Skinned != other.Skinned || !SameMatrix(World, other.World) || Bones.size() != other.Bones.size())
        return false;
    for (size_t i = 0; i < Bones.size(); ++i)
        if (!SameMatrix(Bones[i], other.Bones[i]))
            return false;
    return true;
}

bool ShadowMapCache::Light::operator==(const Light& other) const
{
    if (!SameMatrix(View, other.View) || !SameMatrix(Projection, other.Projection))
        return false;
    for (unsigned i = 0; i < k_Stages; ++i)
        if (Stages[i] != other.Stages[i])
            return false;
    return true;
}

ShadowMapCache::~ShadowMapCache()
{
    Clear();
}

bool ShadowMapCache::Match(const std::vector<Caster>& wanted, const std::vector<Caster>& casters,
                           std::vector<char>& outUsed)
{
    outUsed.assign(casters.size(), 0);
    // With wanted {A, C} and casters {A, B, C}, A matches in place, C fails against B and the scan
    // finds it at 2, giving {1, 0, 1}. Marked casters are skipped, so two equal wanted records
    // need two equal casters. After a failure the marks are only partial.
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        // Casters that stood still mostly keep their place in the list.
        size_t found = casters.size();
        if (i < casters.size() && !outUsed[i] && casters[i] == wanted[i])
            found = i;
        for (size_t j = 0; found == casters.size() && j < casters.size(); ++j)
            if (!outUsed[j] && casters[j] == wanted[i])
                found = j;
        if (found == casters.size())
            return false;
        outUsed[found] = 1;
    }
    return true;
}

void ShadowMapCache::Still(const Entry& entry, const std::vector<Caster>& casters, std::vector<char>& outStill)
{
    outStill.assign(casters.size(), 0);
    if (!entry.HasLastFrame)
        return;
    std::vector<char> taken(entry.LastFrame.size(), 0);
    for (size_t j = 0; j < casters.size(); ++j)
    {
        // Skipping null buffers here is what lets Prepare and ReleaseKept call through
        // VertexBuffer unchecked, since Kept is filled only from these marks.
        if (casters[j].Dynamic || !casters[j].VertexBuffer)
            continue;
        size_t found = entry.LastFrame.size();
        if (j < taken.size() && !taken[j] && entry.LastFrame[j] == casters[j])
            found = j;
        for (size_t i = 0; found == taken.size() && i < taken.size(); ++i)
            if (!taken[i] && entry.LastFrame[i] == casters[j])
                found = i;
        if (found == taken.size())
            continue;
        taken[found] = 1;
        outStill[j] = 1;
    }
}

void ShadowMapCache::Prepare(ID3D11Device* device, unsigned slot, unsigned size, const Light& light,
                             std::vector<Caster>& casters, Plan& outPlan)
{
    outPlan = Plan();
    outPlan.InKept.assign(casters.size(), 0);
    if (device != m_Device)
    {
        Clear();
        m_Device = device;
    }
    if (slot >= m_Entries.size())
        m_Entries.resize(slot + 1);
    Entry& entry = m_Entries[slot];

    // A changed light leaves `still` empty and nothing kept this frame, as depth from the old
    // transforms is useless.
    const bool sameLight = entry.HasKey && entry.Key == light;
    std::vector<char> used;
    bool keptValid = sameLight && !entry.Kept.empty() && entry.Size == size && Match(entry.Kept, casters, used);
    std::vector<char> still;
    if (sameLight)
        Still(entry, casters, still);
    if (keptValid)
    {
        // Once every caster drawn over the copy stands still, they join the kept depth.
        bool drawnOver = false;
        bool allStill = true;
        for (size_t j = 0; j < casters.size(); ++j)
            if (!used[j] && !casters[j].Dynamic && casters[j].VertexBuffer)
            {
                drawnOver = true;
                allStill = allStill && still[j];
            }
        // If A and B are kept and C has just stopped, the map is rebuilt with all three. While
        // another drawable, non-dynamic caster D still moves, the old map stays, which avoids a
        // rebuild each time one of several stops.
        keptValid = !(drawnOver && allStill);
    }
    if (!keptValid)
    {
        ReleaseKept(entry);
        // Kept from now on: the casters that have not changed since the last frame.
        if (sameLight)
        {
            used = still;
            for (size_t j = 0; j < casters.size(); ++j)
                if (used[j])
                    entry.Kept.push_back(casters[j]);
        }
        // MakeDepth runs only when the size differs. References are taken after it succeeds, so
        // the failure branch clears the list without releasing anything.
        if (!entry.Kept.empty() && (entry.Size == size || MakeDepth(device, size, entry)))
        {
            for (Caster& kept : entry.Kept)
                kept.VertexBuffer->AddRef();
            outPlan.Redraw = true;
            keptValid = true;
        }
        else
            entry.Kept.clear();
        if (!sameLight)
        {
            for (ID3D11DeviceChild*& stage : entry.Key.Stages)
                SafeRelease(stage);
            entry.Key = light;
            for (ID3D11DeviceChild* stage : entry.Key.Stages)
                if (stage)
                    stage->AddRef();
            entry.HasKey = true;
        }
    }
    if (keptValid)
    {
        // These pointers are borrowed without a reference; a later Prepare, Trim or Clear may
        // release them.
        outPlan.InKept = used;
        outPlan.Kept = entry.View;
        outPlan.KeptTexture = entry.Texture;
    }
    // Must come last, because the steps above still read `casters`. The caller gets back the older
    // list.
    entry.LastFrame.swap(casters);
    entry.HasLastFrame = true;
}

bool ShadowMapCache::MakeDepth(ID3D11Device* device, unsigned size, Entry& entry)
{
    SafeRelease(entry.View);
    SafeRelease(entry.Texture);
    // Stays 0 on failure, so the next attempt does not mistake the entry for one with a usable
    // map.
    entry.Size = 0;
    if (!device)
        return false;
    // The shadow map's own layout, so that a copy moves it texel for texel.
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = size;
    desc.Height = size;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    // Typeless storage allows the D32_FLOAT depth view below and a differently typed shader view
    // on the same texture.
    desc.Format = DXGI_FORMAT_R32_TYPELESS;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &entry.Texture)))
    {
        entry.Texture = nullptr;
        return false;
    }
    D3D11_DEPTH_STENCIL_VIEW_DESC view = {};
    view.Format = DXGI_FORMAT_D32_FLOAT;
    view.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    if (FAILED(device->CreateDepthStencilView(entry.Texture, &view, &entry.View)))
    {
        entry.View = nullptr;
        SafeRelease(entry.Texture);
        return false;
    }
    entry.Size = size;
    return true;
}

void ShadowMapCache::ReleaseKept(Entry& entry)
{
    for (Caster& kept : entry.Kept)
        kept.VertexBuffer->Release();
    entry.Kept.clear();
}

void ShadowMapCache::Release(Entry& entry)
{
    ReleaseKept(entry);
    for (ID3D11DeviceChild*& stage : entry.Key.Stages)
        SafeRelease(stage);
    entry.HasKey = false;
    entry.LastFrame.clear();
    entry.HasLastFrame = false;
    SafeRelease(entry.View);
    SafeRelease(entry.Texture);
    entry.Size = 0;
}

void ShadowMapCache::Trim(unsigned count)
{
    while (m_Entries.size() > count)
    {
        // Entry has no destructor, so its references must be released before it is popped.
        Release(m_Entries.back());
        m_Entries.pop_back();
    }
}

void ShadowMapCache::Clear()
{
    Trim(0);
    m_Device = nullptr;
}
}
