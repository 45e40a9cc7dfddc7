#include "Core/Resources/Core_Animation.h"

#include "Core/Core_Registration.h"
#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"

VIREO_REGISTER_TYPE(Vireo::Animation, "Animation")
{
    SetSize();
    AddBase<Vireo::Resource>();
    AddReadOnlyProperty("StartPosition", &Vireo::Animation::GetStartPosition);
    AddReadOnlyProperty("EndPosition", &Vireo::Animation::GetEndPosition);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Animation, "Handle<Animation>")

namespace Vireo
{
Animation::Animation(const std::string& file) : Resource(ResourceType::Animation), i_AnimationFile(file) {}

namespace
{
constexpr float k_NoClip = -1.0f;

// The renderer's clip, or null when there is none or it has no key frame to read.
const ZRV_CORE::AnimationClip* ClipOf(const std::string& file)
{
    ZRV_CORE::ResourceManager* manager = ZRV_CORE::RenderSystem::GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    const ZRV_CORE::AnimationClip* clip = manager->GetAnimation(file.c_str());
    if (clip == nullptr || clip->GetTrackCount() == 0 || clip->GetTracks().front().GetKeys().empty())
        return nullptr;
    return clip;
}
}

bool Animation::IsLoaded() const
{
    // The question the renderer's registration answers, asked without a load
    // attempt, so an absent clip prints no failed read.
    ZRV_CORE::ResourceManager* manager = ZRV_CORE::RenderSystem::GetResourceManager();
    return manager != nullptr && manager->GetAnimation(i_AnimationFile.c_str()) != nullptr;
}

float Animation::GetStartPosition() const
{
    const ZRV_CORE::AnimationClip* clip = ClipOf(i_AnimationFile);
    return clip != nullptr ? clip->GetStartTime() : k_NoClip;
}

float Animation::GetEndPosition() const
{
    const ZRV_CORE::AnimationClip* clip = ClipOf(i_AnimationFile);
    return clip != nullptr ? clip->GetEndTime() : k_NoClip;
}

bool Animation::Save(const char*) const
{
    return false;
}

Handle<Class> Animation::GetType() const
{
    return KindOf<Animation>();
}
}
