/*
 * Registers the skeleton resource with reflection and answers bone queries by forwarding them to
 * the renderer. The class's own field is just the file path, so each query looks up a view under
 * that path, tests it for ResourceError and then puts the question to it. A skeleton that arrives
 * in the renderer after this object was built is therefore found by the next query.
 */
#include "Core/Resources/Core_Skeleton.h"

#include "Core/Core_Registration.h"
#include "ZRV_Engine/ResourceAPI.h"

VIREO_REGISTER_TYPE(Vireo::Skeleton, "Skeleton")
{
    SetSize();
    AddBase<Vireo::Resource>();
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Skeleton, "Handle<Skeleton>")

namespace Vireo
{
namespace
{
// Each query takes a fresh view: the renderer may have replaced the skeleton since.
ZRV_Engine::SkeletonView ViewOf(const std::string& file)
{
    ZRV_Engine::ResourceAPI api;
    return api.GetSkeletonView(file.c_str());
}
}

Skeleton::Skeleton(const std::string& file) : Resource(ResourceType::Skeleton), i_SkeletonFile(file) {}

bool Skeleton::IsLoaded() const
{
    return ViewOf(i_SkeletonFile).GetResourceError() != ZRV_Engine::ResourceError;
}

int Skeleton::GetBoneIndex(const std::string& bone)
{
    const ZRV_Engine::SkeletonView view = ViewOf(i_SkeletonFile);
    // Tested before the bone name is looked up, since a failed view has no bones to search.
    if (view.GetResourceError() == ZRV_Engine::ResourceError)
        return -1;
    return view.GetBoneIndex(bone.c_str());
}

ZRV_Math::Matrix4 Skeleton::GetBoneLocalTransformation(const std::string& bone, const std::string& clip, float time)
{
    const ZRV_Engine::SkeletonView view = ViewOf(i_SkeletonFile);
    // The fallback matrix looks the same as a real identity pose; a caller that must tell them
    // apart asks IsLoaded first.
    if (view.GetResourceError() == ZRV_Engine::ResourceError)
        return ZRV_Math::Matrix4();
    return view.GetBoneLocalTransformation(bone.c_str(), clip.c_str(), time);
}

ZRV_Math::Matrix4 Skeleton::GetBoneLocalTransformation(int boneIndex, const std::string& clip, float time)
{
    const ZRV_Engine::SkeletonView view = ViewOf(i_SkeletonFile);
    if (view.GetResourceError() == ZRV_Engine::ResourceError)
        return ZRV_Math::Matrix4();
    // boneIndex goes to the view unchecked, including a -1 that came from GetBoneIndex.
    return view.GetBoneLocalTransformation(boneIndex, clip.c_str(), time);
}

bool Skeleton::Save(const char*) const
{
    return false;
}

Handle<Class> Skeleton::GetType() const
{
    return KindOf<Skeleton>();
}
}
