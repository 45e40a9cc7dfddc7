/*
 * Reads a binary model file into materials, subsets, vertices and indices, and releases the GPU
 * buffers a mesh holds. LoadModelFile parses into local containers and moves them into the mesh
 * only after the last check, so a refused file leaves the mesh as it was. It then derives two
 * things from the vertices: a copy cut down to the static layout when the stride is larger, and
 * the bounding box.
 */
#include "ZRV_Engine/Mesh.h"

#include "ZRV_Engine/Vertex.h"
#include "ZRV_Engine/ZrvFileReader.h"

#include "D3D11/D3D11.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ZRV_CORE
{
namespace
{
const char* k_DefaultRoughnessMap = ".\\resources\\textures\\default\\DefaultRoughnessMap.DDS";
const char* k_DefaultMetallicMap = ".\\resources\\textures\\default\\DefaultMetallicMap.DDS";

// 60 raw bytes before the names; the floats sit at these offsets.
constexpr size_t k_MaterialRecordSize = 60;

float FloatAt(const uint8_t* record, size_t offset)
{
    float value;
    // The record is a plain byte array with no alignment promised for a float, so the value is
    // copied out.
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

Vector3 Vector3At(const uint8_t* record, size_t offset)
{
    return {FloatAt(record, offset), FloatAt(record, offset + 4), FloatAt(record, offset + 8)};
}
}

Mesh::~Mesh() = default;

void Mesh::DestroyBuffers()
{
    if (VertexBuffer)
        VertexBuffer->Release();
    if (IndexBuffer)
        IndexBuffer->Release();
    // Nulling the pointers lets the call be repeated without a second release.
    VertexBuffer = nullptr;
    IndexBuffer = nullptr;
}

// The counts, the stride, the materials and the subsets keep their values.
void Mesh::DestroyGeometry()
{
    DestroyBuffers();
    Vertices = {};
    Indices = {};
    StaticVertices = {};
}

const void* Mesh::GetStaticVertexData() const
{
    // At this stride the loaded bytes already have the static layout, so LoadModelFile makes no
    // second copy. Null means there are no vertices.
    if (VertexStride == sizeof(Vertex))
        return Vertices.empty() ? nullptr : Vertices.data();
    return StaticVertices.empty() ? nullptr : StaticVertices.data();
}

// A question mark marks a name to be used without the model path: "a?b.dds" becomes "b.dds", while
// a plain "b.dds" is put behind the path and a backslash.
void Mesh::BuildTextureName(std::string& textureName, std::string modelPath)
{
    const size_t mark = textureName.find('?');
    if (mark != std::string::npos)
        textureName.erase(0, mark + 1);
    else
        textureName = modelPath + "\\" + textureName;
}

// The centre is the average of the positions, not the middle between the extremes, so the box can
// be larger than the tightest one. For x values 0, 0 and 3 the centre is 1 and the half extent 2,
// which covers -1 to 3.
void Mesh::ComputeBounds(const uint8_t* vertices)
{
    Center = Vector3();
    HalfExtents = Vector3();
    if (VertexCount == 0 || !vertices)
        return;
    // The position is the first three floats of a vertex at any stride.
    auto position = [&](uint32_t i) {
        Vector3 p;
        std::memcpy(&p, vertices + size_t(i) * VertexStride, sizeof p);
        return p;
    };
    Vector3 sum;
    for (uint32_t i = 0; i < VertexCount; ++i)
        sum += position(i);
    Center = sum / float(VertexCount);
    for (uint32_t i = 0; i < VertexCount; ++i)
    {
        const Vector3 d = position(i) - Center;
        HalfExtents.x = std::fmax(HalfExtents.x, std::fabs(d.x));
        HalfExtents.y = std::fmax(HalfExtents.y, std::fabs(d.y));
        HalfExtents.z = std::fmax(HalfExtents.z, std::fabs(d.z));
    }
}

// The sections are read in the order the file stores them, so no read can be moved. The stride
// comes from the caller, not the file, and must cover at least the three position floats.
bool Mesh::LoadModelFile(const char* filePath, const void* data, size_t size, uint32_t stride, bool withIndices)
{
    ZrvFileReader file;
    const std::string path = filePath ? filePath : "";
    auto failed = [&]() { return file.Refuse("Model", filePath); };
    // The comma operator records the bad count first, then returns the refusal.
    auto countFailed = [&](const char* what, int64_t count) { return file.FailCount(what, count), failed(); };
    if (!file.Begin(filePath, data, size))
        return failed();

    int64_t materialCount = 0;
    if (!file.ReadHeaderLine(materialCount))
        return failed();
    // Each material takes 60 bytes, a separator, five names and a line feed, and one subset record.
    if (!file.Fits(materialCount, k_MaterialRecordSize + 1 + sizeof(ModelSubset)))
        return countFailed("material", materialCount);

    std::vector<ZRV_Engine::Material3D> materials(static_cast<size_t>(materialCount));
    for (ZRV_Engine::Material3D& material : materials)
    {
        uint8_t record[k_MaterialRecordSize];
        std::string names[5];
        if (!file.ReadBytes(record, sizeof record))
            return failed();
        file.Skip(1);
        // The five names share one line; a line feed before the fifth means one is missing.
        for (int i = 0; i < 5; ++i)
            if (!file.ReadWord(names[i], i > 0))
                return failed();
        file.Skip(1);
        // Only the bytes from 12, 36, 48 and 56 are used; the rest of the record is read and
        // ignored.
        material.Diffuse = Vector3At(record, 12);
        material.Emissive = Vector3At(record, 36);
        material.Opacity = FloatAt(record, 48);
        material.EmissiveIntensity = FloatAt(record, 56);
        // Neither factor comes from the file; each material gets 1 and the default maps.
        material.Roughness = 1.0f;
        material.Metallic = 1.0f;
        // The fifth name is the material's key, not a texture, so it gets no path. The third is
        // read but not stored.
        for (int i = 0; i < 4; ++i)
            BuildTextureName(names[i], path);
        material.DiffuseMap = names[0];
        material.NormalMap = names[1];
        material.RoughnessMap = k_DefaultRoughnessMap;
        material.MetallicMap = k_DefaultMetallicMap;
        material.EmissiveMap = names[3];
        material.Name = names[4];
    }
    file.Skip(1);

    // The subset header's own count is not used: there is one subset per material.
    int64_t unusedSubsetCount = 0;
    if (!file.ReadHeaderLine(unusedSubsetCount))
        return failed();
    std::vector<ModelSubset> subsets(static_cast<size_t>(materialCount));
    if (!subsets.empty() && !file.ReadBytes(subsets.data(), subsets.size() * sizeof(ModelSubset)))
        return failed();
    file.Skip(1);

    int64_t vertexCount = 0;
    if (!file.ReadHeaderLine(vertexCount))
        return failed();
    // The count is checked before it sizes the allocation below.
    if (!file.Fits(vertexCount, stride))
        return countFailed("vertex", vertexCount);
    std::vector<uint8_t> vertices(size_t(vertexCount) * stride);
    if (!file.ReadBytes(vertices.data(), vertices.size()))
        return failed();
    file.Skip(1);
    // One NaN or infinite position makes the bounding box useless (never culled, a centre of NaN).
    for (int64_t i = 0; i < vertexCount; ++i)
    {
        float position[3];
        std::memcpy(position, vertices.data() + size_t(i) * stride, sizeof position);
        if (!std::isfinite(position[0]) || !std::isfinite(position[1]) || !std::isfinite(position[2]))
        {
            file.Fail("vertex " + std::to_string(i) + " has a position that is not a finite number");
            return failed();
        }
    }

    std::vector<uint32_t> indices;
    if (withIndices)
    {
        int64_t indexCount = 0;
        if (!file.ReadHeaderLine(indexCount))
            return failed();
        if (!file.Fits(indexCount, sizeof(uint32_t)))
            return countFailed("index", indexCount);
        indices.resize(static_cast<size_t>(indexCount));
        if (!file.ReadBytes(indices.data(), indices.size() * sizeof(uint32_t)))
            return failed();
        for (size_t i = 0; i < indices.size(); ++i)
            if (indices[i] >= uint64_t(vertexCount))
            {
                file.Fail("index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is past the " +
                          std::to_string(vertexCount) + " vertices");
                return failed();
            }
    }

    // A subset never reaches past the last vertex.
    const uint32_t vertexTotal = uint32_t(vertexCount);
    // Subsets are trimmed, not refused. The start is clamped first so that the unsigned
    // subtraction cannot wrap. With 100 vertices, start 90 and count 20 become 90 and 10, and a
    // start of 150 becomes 100 with count 0.
    for (ModelSubset& subset : subsets)
    {
        if (subset.VertexStart > vertexTotal)
            subset.VertexStart = vertexTotal;
        if (subset.VertexCount > vertexTotal - subset.VertexStart)
            subset.VertexCount = vertexTotal - subset.VertexStart;
    }

    Materials = std::move(materials);
    Subsets = std::move(subsets);
    MaterialCount = uint32_t(materialCount);
    VertexCount = vertexTotal;
    IndexCount = uint32_t(indices.size());
    VertexStride = stride;
    Vertices = std::move(vertices);
    Indices = std::move(indices);
    // Otherwise a reload at the static stride would keep the copy made for an earlier model.
    StaticVertices.clear();
    if (stride > sizeof(Vertex))
    {
        StaticVertices.resize(size_t(VertexCount) * sizeof(Vertex));
        // The static vertex is the leading part of the larger one, so the first bytes of each are
        // enough.
        for (size_t i = 0; i < VertexCount; ++i)
            std::memcpy(StaticVertices.data() + i * sizeof(Vertex), Vertices.data() + i * stride, sizeof(Vertex));
    }
    // Must come after the members are set, because ComputeBounds reads VertexCount and
    // VertexStride from the mesh.
    ComputeBounds(Vertices.data());
    return true;
}
}
