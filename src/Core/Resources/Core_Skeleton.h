#pragma once

#include <string>

#include "Core/Resources/Core_Resource.h"
#include "ZRV_Math/Matrix4.h"

namespace Vireo
{
// A skeleton the renderer holds under the file's path; bone queries ask it.
class Skeleton : public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::Skeleton;

    explicit Skeleton(const std::string& file);

    const std::string& GetSkeletonFile() const { return i_SkeletonFile; }
    // Whether the renderer holds a skeleton under the skeleton file.
    bool IsLoaded() const;
    // The bone's index; -1 for an unknown bone or a skeleton the renderer lacks.
    int GetBoneIndex(const std::string& bone);
    // The bone's pose at time in the named clip; identity for an unknown clip or skeleton.
    ZRV_Math::Matrix4 GetBoneLocalTransformation(const std::string& bone, const std::string& clip, float time);
    ZRV_Math::Matrix4 GetBoneLocalTransformation(int boneIndex, const std::string& clip, float time);

    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

private:
    std::string i_SkeletonFile;
};
}
