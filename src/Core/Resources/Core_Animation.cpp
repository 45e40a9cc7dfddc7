#include "Core/Resources/Core_Animation.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::Animation, "Animation")
{
    SetSize();
    AddBase<Vireo::Resource>();
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Animation, "Handle<Animation>")

namespace Vireo
{
Animation::Animation(const std::string& file) : Resource(ResourceType::Animation), i_AnimationFile(file) {}

bool Animation::Save(const char*) const
{
    return false;
}

Handle<Class> Animation::GetType() const
{
    return KindOf<Animation>();
}
}
