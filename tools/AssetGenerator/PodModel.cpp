/*
 * Builds the player pod by stacking three scaled shapes into one vertex list and hands it over as
 * the bytes of one asset file. The list is gathered first; the subset and indices are written once
 * at the end, so a new part has to be appended before them.
 */
#include "PodModel.h"

#include "Rig.h"
#include "Shapes.h"

#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
// Copies vertices alone; the part's own materials, subsets and indices are left behind.
void Append(StaticModel& into, const StaticModel& part)
{
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
}
}

StaticModel PlayerPodModel()
{
    Material material = DefaultMaterial("PlayerPod");
    material.diffuse = {0.55f, 0.6f, 0.75f};
    material.emissive = {0.1f, 0.15f, 0.4f};
    const StaticModel cube = MakeCube(1.0f, material);
    StaticModel pod;
    pod.materials.push_back(material);
    Append(pod, ScaledAt(cube, {1.6f, 0.3f, 1.6f}, {0.0f, 0.15f, 0.0f}));
    Append(pod, ScaledAt(MakeCapsule(0.7f, 0.05f, 8, 20, material), {1.0f, 0.9f, 1.0f}, {0.0f, 0.35f, 0.0f}));
    Append(pod, ScaledAt(MakeSphere(0.85f, 4, 24, material), {1.0f, 0.08f, 1.0f}, {0.0f, 0.32f, 0.0f}));
    pod.subsets.push_back({0, 0, uint32_t(pod.vertices.size())});
    pod.indices.resize(pod.vertices.size());
    for (uint32_t i = 0; i < pod.indices.size(); ++i)
        pod.indices[i] = i;
    return pod;
}

std::vector<GeneratedFile> PodFiles()
{
    std::string bytes, error;
    if (!WriteStaticModel(PlayerPodModel(), bytes, error))
        throw std::logic_error("player pod: " + error);
    return {{"models/PlayerPod.zrv", bytes}};
}
}
