/*
 * Serializes models, skeletons and animations into byte strings that mix text header lines with
 * raw binary records. Both model writers share WriteModel and differ in the leading digit and in
 * whether an index section follows. Records are copied straight from memory, so the struct layouts
 * and the machine's byte order are part of the format. The output string may already hold a
 * partial file when a function returns false, so callers must use it only after true.
 */
#include "ZrvFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Vireo::AssetGenerator
{
namespace
{
// T must be plain data without pointers, since its memory is copied as it stands. Passing an array
// appends the whole array, which is how the 15-float material record becomes 60 bytes.
template <class T>
void Append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <class T>
void AppendAll(std::string& out, const std::vector<T>& values)
{
    if (!values.empty())
        out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// The five names share one line separated by single spaces, so an empty name or one with white
// space would shift every name after it. The lambda takes unsigned char because std::isspace is
// undefined for negative values.
bool ValidName(const std::string& name)
{
    return !name.empty() &&
           std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) || c == 0; });
}

// 60 bytes: diffuse at 12, emissive at 36, opacity at 48, intensity at 56.
void AppendMaterialRecord(std::string& out, const Material& material)
{
    float record[15] = {};
    std::memcpy(record + 3, material.diffuse.data(), 12);
    std::memcpy(record + 9, material.emissive.data(), 12);
    record[12] = material.opacity;
    record[14] = material.emissiveIntensity;
    Append(out, record);
}

template <class Vertex>
bool WriteModel(char typeDigit, const Model<Vertex>& model, bool withIndices, std::string& out, std::string& error)
{
    if (model.subsets.size() != model.materials.size())
    {
        error = "a model needs one subset per material (" + std::to_string(model.materials.size()) +
                " materials, " + std::to_string(model.subsets.size()) + " subsets)";
        return false;
    }
    // The sum is widened to 64 bits because it could wrap in 32: a start of 4294967295 with a
    // count of 2 would become 1 and pass.
    for (const Subset& subset : model.subsets)
        if (uint64_t(subset.vertexStart) + subset.vertexCount > model.vertices.size())
        {
            error = "a subset reaches past the last vertex";
            return false;
        }
    // The checks above leave the caller's string untouched, while a bad name found below leaves it
    // partly written.
    out.clear();
    out += typeDigit;
    out += ' ';
    out += HeaderLine("Materials", model.materials.size());
    for (const Material& material : model.materials)
    {
        for (const std::string* name :
             {&material.diffuseMap, &material.normalMap, &material.unusedMap, &material.emissiveMap, &material.name})
            if (!ValidName(*name))
            {
                error = "material name '" + *name + "' is empty or holds white space";
                return false;
            }
        AppendMaterialRecord(out, material);
        out += '\n';
        out += material.diffuseMap + ' ' + material.normalMap + ' ' + material.unusedMap + ' ' +
               material.emissiveMap + ' ' + material.name;
        out += '\n';
    }
    out += '\n';
    out += HeaderLine("Subsets", model.subsets.size());
    AppendAll(out, model.subsets);
    out += '\n';
    out += HeaderLine("Vertices", model.vertices.size());
    AppendAll(out, model.vertices);
    out += '\n';
    // Skinned files end after the vertices, and any indices in such a model are ignored.
    if (withIndices)
    {
        out += HeaderLine("Indices", model.indices.size());
        AppendAll(out, model.indices);
    }
    return true;
}
}

std::string HeaderLine(const std::string& label, uint64_t count)
{
    return label + "= " + std::to_string(count) + "\n";
}

bool WriteStaticModel(const StaticModel& model, std::string& outBytes, std::string& error)
{
    return WriteModel('0', model, true, outBytes, error);
}

bool WriteSkinnedModel(const SkinnedModel& model, std::string& outBytes, std::string& error)
{
    return WriteModel('1', model, false, outBytes, error);
}

bool WriteSkeleton(const std::vector<Bone>& bones, std::string& outBytes, std::string& error)
{
    outBytes = HeaderLine("Bones", bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const Bone& bone = bones[i];
        if (bone.name.size() > 255)
        {
            error = "bone name longer than 255 bytes: " + bone.name;
            return false;
        }
        // Requiring parents to come first lets a reader build the bones in one pass. Bone 0 must
        // therefore have a negative parent, and bone 3 may name 0, 1 or 2 but not itself.
        if (bone.parent >= static_cast<int32_t>(i))
        {
            error = "bone " + std::to_string(i) + " names a parent that does not come before it";
            return false;
        }
        // The zero fill pads the name and ends it: 255 bytes starting at offset 4 reach offset
        // 258, leaving byte 259 as the terminator before the translation at 260. The last rotation
        // fills 300 to 315, which completes the 316 bytes.
        char record[k_BoneBytes] = {};
        std::memcpy(record, &bone.parent, 4);
        std::memcpy(record + 4, bone.name.data(), bone.name.size());
        std::memcpy(record + 260, bone.localTranslation.data(), 12);
        std::memcpy(record + 272, bone.localRotation.data(), 16);
        std::memcpy(record + 288, bone.offsetTranslation.data(), 12);
        std::memcpy(record + 300, bone.offsetRotation.data(), 16);
        outBytes.append(record, sizeof(record));
    }
    outBytes += '\n';
    return true;
}

bool WriteAnimation(const std::vector<Track>& tracks, std::string& outBytes, std::string& error)
{
    outBytes = HeaderLine("Tracks", tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        const Track& track = tracks[i];
        for (size_t k = 1; k < track.size(); ++k)
            if (!(track[k - 1].time < track[k].time))
            {
                error = "track " + std::to_string(i) + " has keys out of time order";
                return false;
            }
        // The count is written even for an empty track, so that track i still lines up with bone
        // i.
        outBytes += HeaderLine("Keys", track.size());
        AppendAll(outBytes, track);
        outBytes += '\n';
    }
    return true;
}
}
