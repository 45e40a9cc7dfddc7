#pragma once

#include <string>

#include "Core/Resources/Core_Resource.h"

namespace Vireo
{
// An animation clip the renderer holds under the file's path.
class Animation : public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::Animation;

    explicit Animation(const std::string& file);

    const std::string& GetAnimationFile() const { return i_AnimationFile; }
    // Whether the renderer holds a clip under the animation file; loads nothing.
    bool IsLoaded() const;
    // Time of the clip's first and last key frame; -1.0 when the renderer holds
    // no such clip or the clip has no key frames.
    float GetStartPosition() const;
    float GetEndPosition() const;

    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

private:
    std::string i_AnimationFile;
};
}
